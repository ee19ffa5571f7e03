/*
 * Builds a ZIP archive in memory from named byte blocks, deflating each at the best compression
 * level. Every entry gets a local header followed by its packed data. The matching
 * central-directory record is collected in a second buffer and appended after the last entry, then
 * the end record that points back to it. Timestamps are constants, so identical input gives
 * identical archive bytes. No ZIP64 fields are written, which sets the 16-bit and 32-bit limits
 * checked in ZipArchive.
 */
#include "zip_writer.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>

namespace databuild {
namespace {

constexpr std::uint16_t DosTime = 0;                                    // 00:00:00
// MS-DOS date layout: years since 1980 in bits 9 to 15, month in bits 5 to 8 and day in bits 0 to
// 4.
constexpr std::uint16_t DosDate = ((2024 - 1980) << 9) | (1 << 5) | 1;  // 2024-01-01
constexpr std::uint16_t Version = 20;                                   // 2.0: deflate
constexpr std::uint16_t Deflate = 8;

void Put16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, std::uint32_t v)
{
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Raw deflate (no zlib header or trailer), as ZIP stores it.
std::string RawDeflate(const std::string& data)
{
    z_stream zs{};
    // Window bits of -15 select a 32 KiB window with no zlib header or Adler-32 trailer; memory
    // level 8 is zlib's default.
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib deflateInit2 failed");
    // deflateBound sizes the buffer so that a single Z_FINISH call can complete the stream.
    std::string out(deflateBound(&zs, static_cast<uLong>(data.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    // The output is trimmed to what was written. deflateEnd runs before the check, so the stream
    // is freed on failure too.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("zlib deflate failed");
    return out;
}

}  // namespace

std::string ZipArchive(const std::vector<ZipEntry>& entries)
{
    // The entry counts in the end record are 16-bit.
    if (entries.size() > 0xFFFF)
        throw std::runtime_error("too many ZIP entries");
    std::string archive;
    std::string directory;
    for (const ZipEntry& entry : entries) {
        // The name length field is 16-bit, and a size of 0xFFFFFFFF would be read as the ZIP64
        // marker, so 0xFFFFFFFE is the largest size stored.
        if (entry.Name.empty() || entry.Name.size() > 0xFFFF || entry.Data.size() > 0xFFFFFFFEu)
            throw std::runtime_error("ZIP entry \"" + entry.Name + "\" cannot be stored");
        const std::string packed = RawDeflate(entry.Data);
        // The CRC covers the uncompressed bytes, starting from crc32's initial value 0.
        const auto crc = static_cast<std::uint32_t>(crc32(
            0, reinterpret_cast<const Bytef*>(entry.Data.data()), static_cast<uInt>(entry.Data.size())));
        // Where this local header starts; the central record stores it so readers can locate the
        // entry.
        const auto offset = static_cast<std::uint32_t>(archive.size());
        const auto nameLength = static_cast<std::uint16_t>(entry.Name.size());

        Put32(archive, 0x04034B50);
        Put16(archive, Version);
        // No data-descriptor flag is needed, since the CRC and sizes are known before the header
        // is written.
        Put16(archive, 0);  // flags
        Put16(archive, Deflate);
        Put16(archive, DosTime);
        Put16(archive, DosDate);
        Put32(archive, crc);
        Put32(archive, static_cast<std::uint32_t>(packed.size()));
        Put32(archive, static_cast<std::uint32_t>(entry.Data.size()));
        Put16(archive, nameLength);
        Put16(archive, 0);  // extra field length
        archive += entry.Name;
        archive += packed;

        Put32(directory, 0x02014B50);
        Put16(directory, Version);  // made by: MS-DOS/FAT attributes
        Put16(directory, Version);
        Put16(directory, 0);
        Put16(directory, Deflate);
        Put16(directory, DosTime);
        Put16(directory, DosDate);
        Put32(directory, crc);
        Put32(directory, static_cast<std::uint32_t>(packed.size()));
        Put32(directory, static_cast<std::uint32_t>(entry.Data.size()));
        Put16(directory, nameLength);
        Put16(directory, 0);  // extra field length
        Put16(directory, 0);  // comment length
        Put16(directory, 0);  // disk number
        Put16(directory, 0);  // internal attributes
        Put32(directory, 0);  // external attributes
        Put32(directory, offset);
        directory += entry.Name;
    }
    // The directory begins right after the last entry's data.
    const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    Put32(archive, 0x06054B50);
    // This disk and the directory's start disk are both 0 for a single-part archive.
    Put16(archive, 0);
    Put16(archive, 0);
    // Entries on this disk and in total, which are the same here.
    Put16(archive, static_cast<std::uint16_t>(entries.size()));
    Put16(archive, static_cast<std::uint16_t>(entries.size()));
    Put32(archive, static_cast<std::uint32_t>(directory.size()));
    Put32(archive, directoryOffset);
    Put16(archive, 0);  // comment length
    return archive;
}

}  // namespace databuild
