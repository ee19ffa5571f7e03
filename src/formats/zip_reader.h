#pragma once
// A small sequential ZIP reader: lists an archive's entries, copies one
// entry's data and inflates it with zlib. The KML reader opens KMZ archives
// (a ZIP file that carries one KML document) with it, the SRTM folder
// zipped height files.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

// Result codes of UnpackKmz. The KML reader reports code - 20 (-21 .. -27).
enum KmzResult : int {
    KmzOk = 1,
    KmzNoEntries = -1,      // "Invalid ZIP file"
    KmzNoKml = -2,          // no KML document at the top of the archive
    KmzBadMethod = -3,      // compression method not 8 (deflate)
    KmzNoLocalHeader = -4,  // the selected entry has no local header
    KmzUnknownHeader = -5,  // unknown record signature before the entry
    KmzDataError = -6,      // inflating failed, or the document is too large
    KmzCrcError = -7,
    KmzTooLarge = -8,  // the document would pass the given size limit
};

// Inflated KML documents larger than this are refused as corrupt, so that a
// small archive cannot exhaust memory.
inline constexpr std::size_t MaxKmlBytes = std::size_t{1} << 30;

// One entry of the archive listing, made from a central directory header.
struct ZipFileInfo {
    std::string name;    // name part, forward slashes turned into backslashes
    std::string folder;  // "\" at the top of the archive, else "\dir\sub\"
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    double date = 0;  // local date-time, days since 1899-12-30
    std::uint32_t externalAttributes = 0;
    std::uint32_t crc32 = 0;
};

// Results of ExtractZipEntry.
enum ZipExtractResult : int {
    ZipCopied = 0,
    ZipUnknownSignature = 1,
    ZipNotFound = 2,
    ZipBadMethod = 3,
};

// Lists every central directory header met by a sequential scan from the
// start. An unknown signature ends the scan; what was listed before counts.
// 0 when at least one entry was listed, otherwise 1.
int ListZipEntries(std::istream& zip, std::vector<ZipFileInfo>& entries);

// Scans from the start for the first local header named exactly `wanted`
// (backslashes taken as forward slashes) and copies its compressed data.
int ExtractZipEntry(std::istream& zip, std::string_view wanted, std::string& compressed, std::uint32_t& crc);

// Inflates raw deflate data (no zlib header or trailer). Fails on corrupt or
// truncated data and when the output would exceed `limit` bytes; then
// `overLimit`, when given, tells the second from the first.
bool InflateRawDeflate(std::string_view compressed, std::string& out, std::size_t limit = MaxKmlBytes,
                       bool* overLimit = nullptr);

// ZIP/zlib CRC-32.
std::uint32_t Crc32Of(std::string_view bytes);

// Finds the first KML document at the top of the archive, inflates it and
// checks its CRC-32. On KmzOk `kml` holds the document's bytes.
// A document larger than `limit` gives KmzTooLarge.
int UnpackKmz(std::istream& zip, std::string& kml, std::size_t limit = MaxKmlBytes);
int UnpackKmz(const std::string& path, std::string& kml, std::size_t limit = MaxKmlBytes);

}  // namespace formats
