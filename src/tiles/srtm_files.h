#pragma once
// SRTM height files: 1 x 1 degree squares of big-endian 16-bit heights in
// metres, rows from the north edge, named after their south-west corner
// ("N57E011.hgt"), plain or packed as ".hgt.zip" or ".hgt.gz". Both the
// north and south edge rows and the west and east edge columns are stored,
// so neighbouring files share their edges.
#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <variant>

namespace tiles {

inline constexpr int Srtm3Side = 1201;  // 3 arc seconds
inline constexpr int Srtm1Side = 3601;  // 1 arc second
inline constexpr std::int16_t SrtmNoData = -32768;

// The south-west corner of a square, whole degrees.
struct SrtmSquare {
    int Lat = 0;
    int Lon = 0;
    friend bool operator==(const SrtmSquare&, const SrtmSquare&) = default;
};

enum class SrtmPacking { Plain, Zip, Gzip };

struct SrtmName {
    SrtmSquare Square;
    SrtmPacking Packing = SrtmPacking::Plain;
};

// The square and packing a file name stands for: [NS]dd[EW]ddd followed by
// ".hgt", ".hgt.zip" or ".hgt.gz", letters in either case, inside the
// latitudes -90..89 and longitudes -180..179.
std::optional<SrtmName> ParseSrtmName(QStringView fileName);

// The side (samples per row) of an unpacked file of `bytes` bytes, or 0.
int SrtmSideOfSize(qint64 bytes);
inline constexpr qint64 SrtmBytesOfSide(int side)
{
    return qint64{side} * side * 2;
}

// "SRTM3" or "SRTM1".
QString SrtmKindName(int side);

// A usable file of the folder. For a packed file, Side is that of the .hgt
// inside, and Entry its name in a zip archive.
struct SrtmFile {
    QString Path;
    SrtmSquare Square;
    SrtmPacking Packing = SrtmPacking::Plain;
    int Side = 0;
    qint64 Size = 0;  // of the file in the folder
    QDateTime Modified;
    QString Entry;
};

// Looks at one file without unpacking it: its name, its size, and for a
// packed file the header that tells what it holds. Gives the file, or the
// reason it cannot be used.
std::variant<SrtmFile, QString> ExamineSrtmFile(const QFileInfo& info);

// Unpacks a packed file into `target`, producing no more than the exact size
// of the .hgt it announced: an archive that inflates to more or less, or
// whose check sum fails, is refused. Writes atomically. Gives an empty
// string on success, else the reason.
QString UnpackSrtmFile(const SrtmFile& file, const QString& target);

}  // namespace tiles
