/*
 * Reads a ZIP archive by walking its records one after another from the start of the stream.
 * ListZipEntries collects the central directory entries as ZipFileInfo, ExtractZipEntry finds a
 * named entry's local header and copies its compressed bytes, and InflateRawDeflate and Crc32Of
 * unpack and check those bytes. UnpackKmz chains them: it lists the entries, picks the first
 * top-level ".kml" entry, rewinds, extracts, inflates within a size limit and compares the CRC.
 * The stream must be seekable, because the listing reads it to the end before the second pass
 * starts over.
 */
#include "formats/zip_reader.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <ctime>
#include <fstream>

namespace formats {
namespace {

// Record signatures, compared with the first four bytes of each record read little-endian by Le32.
constexpr std::uint32_t LocalHeaderSig = 0x04034B50;
constexpr std::uint32_t CentralHeaderSig = 0x02014B50;
constexpr std::uint32_t EndRecordSig = 0x06054B50;

// Fixed-size parts of the three records, after the 4-byte signature.
constexpr std::size_t LocalFixed = 26;
constexpr std::size_t CentralFixed = 42;
constexpr std::size_t EndFixed = 18;

// Assembles a little-endian value with p[0] as the lowest byte; p must have two readable bytes
// (four for Le32).
std::uint16_t Le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Le32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool ReadExact(std::istream& in, void* buffer, std::size_t size)
{
    in.read(static_cast<char*>(buffer), static_cast<std::streamsize>(size));
    // A short read leaves gcount below size and sets failbit, so every later read on the stream
    // also fails until Rewind clears it.
    return static_cast<std::size_t>(in.gcount()) == size;
}

bool ReadText(std::istream& in, std::size_t size, std::string& text)
{
    text.resize(size);
    return ReadExact(in, text.data(), size);
}

// Skips `size` bytes; false when the stream ends first.
bool Skip(std::istream& in, std::uint64_t size)
{
    // gcount counts what ignore really discarded, so a stream that ends early yields false.
    in.ignore(static_cast<std::streamsize>(size));
    return static_cast<std::uint64_t>(in.gcount()) == size;
}

// Copies `size` bytes in bounded steps, so that a forged size field cannot
// make us reserve more memory than the archive really holds.
bool CopyBytes(std::istream& in, std::uint64_t size, std::string& out)
{
    // The string grows by at most 1 MiB per step, so memory follows the bytes actually present: a
    // claimed 4 GiB entry in a 10 KiB file stops in the first step with got below step.
    constexpr std::size_t Step = std::size_t{1} << 20;
    out.clear();
    while (size > 0) {
        const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(size, Step));
        const std::size_t old = out.size();
        out.resize(old + step);
        in.read(out.data() + old, static_cast<std::streamsize>(step));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got != step) {
            // Keeps the bytes that did arrive, so the caller gets a shortened copy rather than an
            // empty one.
            out.resize(old + got);
            return false;
        }
        size -= step;
    }
    return true;
}

// EndOfFile is a clean end before any signature byte; Unknown covers both an unrecognised
// signature and a partial one with one to three bytes left.
enum class Record { Local, Central, End, Unknown, EndOfFile };

Record ReadSignature(std::istream& in)
{
    unsigned char sig[4];
    if (in.peek() == std::char_traits<char>::eof())
        return Record::EndOfFile;
    if (!ReadExact(in, sig, sizeof sig))
        return Record::Unknown;
    switch (Le32(sig)) {
        case LocalHeaderSig:
            return Record::Local;
        case CentralHeaderSig:
            return Record::Central;
        case EndRecordSig:
            return Record::End;
        default:
            return Record::Unknown;
    }
}

struct LocalHeader {
    std::uint16_t method = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::string name;
};

// Reads a local header up to its data (the extra field is skipped).
bool ReadLocalHeader(std::istream& in, LocalHeader& header)
{
    // Offsets are counted from after the signature; the name is read and the extra field skipped,
    // which leaves the stream at the entry's data.
    unsigned char fixed[LocalFixed];
    if (!ReadExact(in, fixed, sizeof fixed))
        return false;
    header.method = Le16(fixed + 4);
    header.crc32 = Le32(fixed + 10);
    header.compressedSize = Le32(fixed + 14);
    const std::uint16_t nameLength = Le16(fixed + 22);
    const std::uint16_t extraLength = Le16(fixed + 24);
    return ReadText(in, nameLength, header.name) && Skip(in, extraLength);
}

struct CentralHeader {
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint32_t externalAttributes = 0;
    std::string name;
};

bool ReadCentralHeader(std::istream& in, CentralHeader& header)
{
    // The local header offset is not read: entries are found again by walking the local headers in
    // order.
    unsigned char fixed[CentralFixed];
    if (!ReadExact(in, fixed, sizeof fixed))
        return false;
    header.dosTime = Le16(fixed + 8);
    header.dosDate = Le16(fixed + 10);
    header.crc32 = Le32(fixed + 12);
    header.compressedSize = Le32(fixed + 16);
    header.uncompressedSize = Le32(fixed + 20);
    const std::uint16_t nameLength = Le16(fixed + 24);
    const std::uint16_t extraLength = Le16(fixed + 26);
    const std::uint16_t commentLength = Le16(fixed + 28);
    header.externalAttributes = Le32(fixed + 34);
    return ReadText(in, nameLength, header.name) && Skip(in, extraLength) && Skip(in, commentLength);
}

bool SkipEndRecord(std::istream& in)
{
    unsigned char fixed[EndFixed];
    if (!ReadExact(in, fixed, sizeof fixed))
        return false;
    // The last field of the fixed part is the archive comment's length; the comment is skipped.
    return Skip(in, Le16(fixed + 16));
}

// Days since 1899-12-30 of a civil date (proleptic Gregorian).
double DaysOf(int year, unsigned month, unsigned day)
{
    using namespace std::chrono;
    // Example: 1899-12-30 gives 0, 1900-01-01 gives 2, and 1980-01-01 gives 29221.
    const sys_days date =
        year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    const sys_days epoch = 1899y / December / 30d;
    return static_cast<double>((date - epoch).count());
}

double LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // POSIX localtime_r fills the caller's tm, so no shared static buffer is involved.
    localtime_r(&now, &local);
    return DaysOf(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                  static_cast<unsigned>(local.tm_mday)) +
           (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec) / 86400.0;
}

// The DOS stamp as a local date-time; now when the date is 0 or not a date.
double DosDateTime(std::uint16_t dosDate, std::uint16_t dosTime)
{
    // Bits 9 to 15 hold years since 1980, bits 5 to 8 the month, bits 0 to 4 the day; 0x282F
    // decodes to 2000-01-15.
    const int year = 1980 + (dosDate >> 9);
    const unsigned month = (dosDate >> 5) & 0x0F;
    const unsigned day = dosDate & 0x1F;
    const std::chrono::year_month_day ymd{std::chrono::year{year}, std::chrono::month{month},
                                          std::chrono::day{day}};
    // A month or day of 0, or a day past the month's end, fails ok(), and the current local time
    // is used instead.
    if (dosDate == 0 || !ymd.ok())
        return LocalNow();
    // The low five bits count two-second units; 0x6000 is 12:00:00, which adds 43200 / 86400 = 0.5
    // day.
    const int seconds = (dosTime >> 11) * 3600 + ((dosTime >> 5) & 0x3F) * 60 + (dosTime & 0x1F) * 2;
    return DaysOf(year, month, day) + seconds / 86400.0;
}

ZipFileInfo MakeFileInfo(const CentralHeader& header)
{
    ZipFileInfo info;
    // Example: "docs/a/doc.kml" gives name "doc.kml" and folder "\docs\a\", "doc.kml" gives folder
    // "\", and a leading slash as in "/x.kml" is not doubled, which also gives "\".
    std::string path = header.name;
    std::replace(path.begin(), path.end(), '/', '\\');
    // The folder starts with a backslash; the top of the archive is just "\".
    std::string folder(1, '\\');
    const auto slash = path.rfind('\\');
    if (slash == std::string::npos) {
        info.name = std::move(path);
    } else {
        info.name = path.substr(slash + 1);
        const std::size_t from = path.front() == '\\' ? 1 : 0;
        folder.append(path, from, slash + 1 - from);
    }
    info.folder = std::move(folder);
    info.compressedSize = header.compressedSize;
    info.uncompressedSize = header.uncompressedSize;
    info.date = DosDateTime(header.dosDate, header.dosTime);
    info.externalAttributes = header.externalAttributes;
    info.crc32 = header.crc32;
    return info;
}

bool EndsWithKmlExtension(std::string_view name)
{
    // Only the name side is lowered, so the lower-case extension matches "DOC.KML" as well as
    // "doc.kml".
    constexpr std::string_view Ext = ".kml";
    if (name.size() < Ext.size())
        return false;
    const auto tail = name.substr(name.size() - Ext.size());
    return std::equal(tail.begin(), tail.end(), Ext.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

void Rewind(std::istream& in)
{
    // clear must come first: the listing ran to the end and left failbit set, and seekg does
    // nothing while failbit is set.
    in.clear();
    in.seekg(0);
}

}  // namespace

// Returns 1 when no central entry was read and 0 otherwise; any unreadable or unknown record ends
// the walk quietly, and the entries gathered so far are kept.
int ListZipEntries(std::istream& zip, std::vector<ZipFileInfo>& entries)
{
    entries.clear();
    for (;;) {
        const Record record = ReadSignature(zip);
        if (record == Record::EndOfFile || record == Record::Unknown)
            break;
        if (record == Record::Local) {
            LocalHeader header;
            if (!ReadLocalHeader(zip, header) || !Skip(zip, header.compressedSize))
                break;
        } else if (record == Record::Central) {
            CentralHeader header;
            if (!ReadCentralHeader(zip, header))
                break;
            entries.push_back(MakeFileInfo(header));
        } else if (!SkipEndRecord(zip)) {
            break;
        }
    }
    return entries.empty() ? 1 : 0;
}

// Backslashes in the wanted name are turned back into slashes so that a path built by MakeFileInfo
// matches the stored name; the match is exact and case-sensitive, and the first matching local
// header wins.
int ExtractZipEntry(std::istream& zip, std::string_view wanted, std::string& compressed, std::uint32_t& crc)
{
    std::string name(wanted);
    std::replace(name.begin(), name.end(), '\\', '/');
    compressed.clear();
    for (;;) {
        const Record record = ReadSignature(zip);
        if (record == Record::EndOfFile)
            return ZipNotFound;
        if (record == Record::Unknown)
            return ZipUnknownSignature;
        if (record == Record::Local) {
            LocalHeader header;
            if (!ReadLocalHeader(zip, header))
                return ZipNotFound;
            if (header.name == name) {
                if (header.method != Z_DEFLATED)
                    return ZipBadMethod;
                // The expected CRC is taken from the local header, not from the central entry that
                // was listed.
                crc = header.crc32;
                // A short copy leaves a truncated deflate stream, which inflating
                // then rejects.
                CopyBytes(zip, header.compressedSize, compressed);
                return ZipCopied;
            }
            if (!Skip(zip, header.compressedSize))
                return ZipNotFound;
        } else if (record == Record::Central) {
            CentralHeader header;
            if (!ReadCentralHeader(zip, header))
                return ZipNotFound;
        } else if (!SkipEndRecord(zip)) {
            return ZipNotFound;
        }
    }
}

// Negative window bits select raw deflate with no zlib header, which is the form ZIP stores. On
// any failure out is cleared, and overLimit, when given, tells a size overrun apart from bad data.
bool InflateRawDeflate(std::string_view compressed, std::string& out, std::size_t limit, bool* overLimit)
{
    out.clear();
    if (overLimit)
        *overLimit = false;
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::array<char, 64 * 1024> chunk;
    int status = Z_OK;
    bool ok = true;
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = chunk.size() - stream.avail_out;
        if (status != Z_OK && status != Z_STREAM_END) {
            ok = false;  // corrupt data, or input ended before the last block
            break;
        }
        // out never exceeds limit, so the subtraction cannot wrap; with limit 100, 90 bytes
        // already kept and 20 produced, 20 > 10 stops the inflation.
        if (produced > limit - out.size()) {
            ok = false;
            if (overLimit)
                *overLimit = true;
            break;
        }
        out.append(chunk.data(), produced);
    }
    inflateEnd(&stream);
    if (!ok)
        out.clear();
    return ok;
}

std::uint32_t Crc32Of(std::string_view bytes)
{
    // Chaining crc32 across blocks gives the same value as a single pass over all the bytes.
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB per call.
    constexpr std::size_t Block = std::size_t{1} << 30;
    for (std::size_t at = 0; at < bytes.size(); at += Block) {
        const std::size_t n = std::min(Block, bytes.size() - at);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + at), static_cast<uInt>(n));
    }
    return static_cast<std::uint32_t>(crc);
}

// Returns KmzOk with the inflated document in kml, or one of the Kmz codes with kml empty. Only
// the first top-level ".kml" in central directory order is taken.
int UnpackKmz(std::istream& zip, std::string& kml, std::size_t limit)
{
    kml.clear();
    std::string wanted;
    {
        std::vector<ZipFileInfo> entries;
        if (ListZipEntries(zip, entries) != 0)
            return KmzNoEntries;
        // Documents in sub-folders are never taken, even when the top has none.
        const auto it = std::find_if(entries.begin(), entries.end(), [](const ZipFileInfo& e) {
            return e.folder == "\\" && EndsWithKmlExtension(e.name);
        });
        if (it == entries.end())
            return KmzNoKml;
        wanted = it->name;
    }

    // The listing has consumed the stream, so extraction must start over from the first byte.
    Rewind(zip);
    std::string compressed;
    std::uint32_t expectedCrc = 0;
    switch (ExtractZipEntry(zip, wanted, compressed, expectedCrc)) {
        case ZipCopied:
            break;
        case ZipUnknownSignature:
            return KmzUnknownHeader;
        case ZipBadMethod:
            return KmzBadMethod;
        default:
            return KmzNoLocalHeader;
    }

    bool overLimit = false;
    if (!InflateRawDeflate(compressed, kml, limit, &overLimit))
        return overLimit ? KmzTooLarge : KmzDataError;
    // A mismatch clears the document, so a caller never keeps data that failed the check.
    if (Crc32Of(kml) != expectedCrc) {
        kml.clear();
        return KmzCrcError;
    }
    return KmzOk;
}

int UnpackKmz(const std::string& path, std::string& kml, std::size_t limit)
{
    // A file that cannot be opened is reported as KmzNoEntries, the same as an archive without
    // entries.
    std::ifstream zip(path, std::ios::binary);
    if (!zip) {
        kml.clear();
        return KmzNoEntries;
    }
    return UnpackKmz(zip, kml, limit);
}

}  // namespace formats
