/*
 * Recognises SRTM height files by name and size and unpacks the packed ones. ExamineSrtmFile
 * parses the name, checks that the path is a regular readable file, and learns the side of the
 * heights it holds. A plain file gives its side from its own size. A zip file gives it from the
 * archive listing of its single .hgt, and a gzip file from its trailer, so nothing is inflated at
 * this stage. UnpackSrtmFile relies on the Side, and for zip the Entry, that ExamineSrtmFile
 * filled in. It refuses any output that differs from that exact size and only then writes the
 * target.
 */
#include "tiles/srtm_files.h"

#include <zlib.h>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <fstream>
#include <string>
#include <vector>

#include "formats/zip_reader.h"

namespace tiles {
namespace {

// Accepts only digits, building the value left to right, so "05" gives 5. Callers pass fixed
// widths of two or three characters.
bool TwoOrThreeDigits(QStringView text, int& value)
{
    value = 0;
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
        value = value * 10 + (ch.unicode() - '0');
    }
    return true;
}

QString Bytes(qint64 count)
{
    return QStringLiteral("%1 bytes").arg(count);
}

QString SizeReason(qint64 bytes, const QString& what)
{
    // Quotes both accepted sizes, 2884802 bytes for SRTM3 (1201 × 1201 × 2) and 25934402 for SRTM1
    // (3601 × 3601 × 2).
    return QStringLiteral("%1 has %2, neither SRTM3 (%3) nor SRTM1 (%4)")
        .arg(what, Bytes(bytes), Bytes(SrtmBytesOfSide(Srtm3Side)), Bytes(SrtmBytesOfSide(Srtm1Side)));
}

std::variant<SrtmFile, QString> ExamineZip(SrtmFile file)
{
    std::ifstream zip(QFile::encodeName(file.Path).toStdString(), std::ios::binary);
    if (!zip)
        return QStringLiteral("cannot be read");
    std::vector<formats::ZipFileInfo> entries;
    if (formats::ListZipEntries(zip, entries) != 0)
        return QStringLiteral("is no zip archive, or a damaged one");
    // An archive with no .hgt, or with several, is refused, so the square a file stands for is
    // never ambiguous.
    std::vector<const formats::ZipFileInfo*> heights;
    for (const auto& entry : entries) {
        if (QString::fromStdString(entry.name).endsWith(QLatin1String(".hgt"), Qt::CaseInsensitive))
            heights.push_back(&entry);
    }
    if (heights.size() != 1)
        return QStringLiteral("holds %1 .hgt files instead of one").arg(heights.size());
    const formats::ZipFileInfo& entry = *heights.front();
    file.Side = SrtmSideOfSize(entry.uncompressedSize);
    if (file.Side == 0)
        return SizeReason(entry.uncompressedSize, QStringLiteral("the .hgt inside"));
    // The listing gives the folder as "\dir\" (or "\" at the top); the
    // archive's own name uses forward slashes without the leading one.
    std::string name = entry.folder.substr(1) + entry.name;
    for (char& ch : name) {
        if (ch == '\\')
            ch = '/';
    }
    file.Entry = QString::fromStdString(name);
    return file;
}

std::variant<SrtmFile, QString> ExamineGzip(SrtmFile file)
{
    QFile in(file.Path);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read: %1").arg(in.errorString());
    const QByteArray magic = in.read(2);
    // A file shorter than 18 bytes cannot hold a gzip header and trailer together.
    if (magic != QByteArray("\x1f\x8b", 2) || in.size() < 18)
        return QStringLiteral("is no gzip file");
    // The last four bytes hold the unpacked size; unpacking checks it again.
    in.seek(in.size() - 4);
    const QByteArray tail = in.read(4);
    if (tail.size() != 4)
        return QStringLiteral("cannot be read: %1").arg(in.errorString());
    const auto* b = reinterpret_cast<const uchar*>(tail.constData());
    // The trailer stores the size little-endian. The top byte is widened to 64 bits before the
    // shift, so a set high bit cannot turn the value negative.
    const qint64 unpacked = b[0] | (b[1] << 8) | (b[2] << 16) | (qint64{b[3]} << 24);
    file.Side = SrtmSideOfSize(unpacked);
    if (file.Side == 0)
        return SizeReason(unpacked, QStringLiteral("the .hgt inside"));
    return file;
}

QString UnpackZip(const SrtmFile& file, QByteArray& out)
{
    std::ifstream zip(QFile::encodeName(file.Path).toStdString(), std::ios::binary);
    if (!zip)
        return QStringLiteral("cannot be read");
    std::string compressed;
    std::uint32_t crc = 0;
    // Anything but ZipCopied, including an entry stored without compression, counts as a failure.
    if (formats::ExtractZipEntry(zip, file.Entry.toStdString(), compressed, crc) != formats::ZipCopied)
        return QStringLiteral("its .hgt cannot be found in the archive, or is not deflated");
    const std::size_t exact = static_cast<std::size_t>(SrtmBytesOfSide(file.Side));
    std::string data;
    // Inflating stops at the exact size, so an archive that would inflate to more never produces
    // more than that. The size check then refuses one that came out short.
    if (!formats::InflateRawDeflate(compressed, data, exact) || data.size() != exact)
        return QStringLiteral("its .hgt does not unpack to the %1 it announces").arg(Bytes(qint64(exact)));
    if (formats::Crc32Of(data) != crc)
        return QStringLiteral("its .hgt fails the check sum");
    out = QByteArray(data.data(), static_cast<qsizetype>(data.size()));
    return {};
}

QString UnpackGzip(const SrtmFile& file, QByteArray& out)
{
    gzFile gz = gzopen(QFile::encodeName(file.Path).constData(), "rb");
    if (!gz)
        return QStringLiteral("cannot be read");
    const qint64 exact = SrtmBytesOfSide(file.Side);
    out.resize(exact);
    // One byte more than expected is asked for, so a longer stream shows
    // without ever producing more than that.
    QByteArray spare(1, '\0');
    const int got = gzread(gz, out.data(), static_cast<unsigned>(exact));
    // After a full read one more byte is asked for. Getting one means the stream is longer, and -1
    // means a read error, and both are refused.
    const int more = got == exact ? gzread(gz, spare.data(), 1) : 0;
    int status = Z_OK;
    gzerror(gz, &status);
    // gzdirect is queried before the handle closes. A non-zero answer means zlib read the file as
    // plain bytes, not as a gzip stream.
    const bool direct = gzdirect(gz) != 0;
    gzclose(gz);
    if (direct)
        return QStringLiteral("is no gzip file");
    if (got != exact || more != 0 || status != Z_OK)
        return QStringLiteral("does not unpack to the %1 it announces, or is damaged").arg(Bytes(exact));
    return {};
}

}  // namespace

std::optional<SrtmName> ParseSrtmName(QStringView fileName)
{
    SrtmName name;
    QStringView rest;
    // The length check pins the name to the 7 characters before the suffix, so "n57e011.hgt.gz"
    // (14 characters) passes and "N5E011.hgt" does not.
    if (fileName.size() == 11 && fileName.endsWith(QLatin1String(".hgt"), Qt::CaseInsensitive))
        name.Packing = SrtmPacking::Plain;
    else if (fileName.size() == 15 && fileName.endsWith(QLatin1String(".hgt.zip"), Qt::CaseInsensitive))
        name.Packing = SrtmPacking::Zip;
    else if (fileName.size() == 14 && fileName.endsWith(QLatin1String(".hgt.gz"), Qt::CaseInsensitive))
        name.Packing = SrtmPacking::Gzip;
    else
        return std::nullopt;
    const QChar ns = fileName[0].toUpper();
    const QChar ew = fileName[3].toUpper();
    int lat = 0;
    int lon = 0;
    if ((ns != QLatin1Char('N') && ns != QLatin1Char('S')) ||
        (ew != QLatin1Char('E') && ew != QLatin1Char('W')) || !TwoOrThreeDigits(fileName.mid(1, 2), lat) ||
        !TwoOrThreeDigits(fileName.mid(4, 3), lon))
        return std::nullopt;
    name.Square.Lat = ns == QLatin1Char('N') ? lat : -lat;
    name.Square.Lon = ew == QLatin1Char('E') ? lon : -lon;
    // "N90E000.hgt" and "N00E180.hgt" are refused, while "S90W180.hgt" gives the square at -90,
    // -180.
    if (name.Square.Lat < -90 || name.Square.Lat > 89 || name.Square.Lon < -180 || name.Square.Lon > 179)
        return std::nullopt;
    return name;
}

int SrtmSideOfSize(qint64 bytes)
{
    if (bytes == SrtmBytesOfSide(Srtm3Side))
        return Srtm3Side;
    if (bytes == SrtmBytesOfSide(Srtm1Side))
        return Srtm1Side;
    return 0;
}

QString SrtmKindName(int side)
{
    // Any side other than SRTM1, 0 included, is named SRTM3.
    return side == Srtm1Side ? QStringLiteral("SRTM1") : QStringLiteral("SRTM3");
}

std::variant<SrtmFile, QString> ExamineSrtmFile(const QFileInfo& info)
{
    const auto name = ParseSrtmName(info.fileName());
    if (!name)
        return QStringLiteral("the name is no SRTM name (such as N57E011.hgt, .hgt.zip or .hgt.gz)");
    // QFileInfo follows links, so a link whose target is gone does not exist.
    if (!info.exists())
        return QStringLiteral("cannot be read: it is a link that leads nowhere");
    if (!info.isFile())
        return QStringLiteral("is no regular file");
    SrtmFile file;
    file.Path = info.filePath();
    file.Square = name->Square;
    file.Packing = name->Packing;
    file.Size = info.size();
    file.Modified = info.lastModified();
    switch (file.Packing) {
        case SrtmPacking::Zip:
            return ExamineZip(std::move(file));
        case SrtmPacking::Gzip:
            return ExamineGzip(std::move(file));
        case SrtmPacking::Plain:
            break;
    }
    file.Side = SrtmSideOfSize(file.Size);
    if (file.Side == 0)
        return SizeReason(file.Size, QStringLiteral("the file"));
    // Opening the file proves it can be read; it closes again when `in` goes out of scope.
    QFile in(file.Path);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read: %1").arg(in.errorString());
    return file;
}

QString UnpackSrtmFile(const SrtmFile& file, const QString& target)
{
    QByteArray data;
    // Any packing but Zip goes to the gzip unpacker, so only packed files from ExamineSrtmFile
    // belong here.
    const QString failure = file.Packing == SrtmPacking::Zip ? UnpackZip(file, data) : UnpackGzip(file, data);
    if (!failure.isEmpty())
        return failure;
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // unpack leaves any earlier target untouched.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
        return QStringLiteral("cannot be unpacked into %1: %2").arg(target, out.errorString());
    return {};
}

}  // namespace tiles
