/*
 * Assembles ZIP archives in memory as byte strings. Entries are collected with Add. Build then
 * writes, for each entry, a local header, a 4-byte extra field, the body and, if asked, a
 * descriptor into the output, while writing the matching central directory record into a second
 * buffer. The directory and an end record follow the last entry. Every multi-byte field goes
 * through Put16 or Put32 in little-endian order.
 */
#pragma once
// Writes small ZIP archives for the KMZ tests and fuzz seeds: stored or
// deflated entries, optionally with a trailing data descriptor.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testzip {

// Negative window bits ask zlib for a raw deflate stream with no zlib header or checksum, the form
// ZIP entries hold. The output is sized by deflateBound so that one deflate call with Z_FINISH can
// end the stream, and it is then cut to total_out.
inline std::string RawDeflate(std::string_view data, int level = Z_DEFAULT_COMPRESSION)
{
    z_stream s{};
    deflateInit2(&s, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&s, static_cast<uLong>(data.size())), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// One archive member. name goes to the central directory and, unless localName is set, to the
// local header as well, so a mismatch between the two can be built.
struct Entry {
    std::string name;
    std::string data;
    std::uint16_t method = 8;     // 8 deflate, 0 stored
    bool dataDescriptor = false;  // sizes and CRC after the data, zero in the header
    std::string localName = {};   // name in the local header when it differs
};

class Builder {
public:
    // Returns the builder so that calls can be chained, as in Builder().Add(...).Add(...).Build().
    Builder& Add(Entry e)
    {
        entries_.push_back(std::move(e));
        return *this;
    }

    std::string Build() const
    {
        std::string out, central;
        for (const Entry& e : entries_) {
            // The CRC covers the uncompressed data, while the compressed size written below is
            // that of body.
            const std::uint32_t crc = static_cast<std::uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
            const std::string body = e.method == 8 ? RawDeflate(e.data) : e.data;
            // Position of this entry's local header, later stored in its central record so that a
            // reader can find the entry.
            const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
            const std::string& localName = e.localName.empty() ? e.name : e.localName;
            const bool dd = e.dataDescriptor;
            Put32(out, 0x04034B50);
            Put16(out, 20);
            // Flag value 8, which is bit 3, marks a trailing descriptor; the CRC and size fields
            // of the header are then written as zero.
            Put16(out, dd ? 8 : 0);
            Put16(out, e.method);
            Put16(out, 0x6000);  // 12:00:00
            Put16(out, 0x394B);  // 2008-10-11
            Put32(out, dd ? 0 : crc);
            Put32(out, dd ? 0 : static_cast<std::uint32_t>(body.size()));
            Put32(out, dd ? 0 : static_cast<std::uint32_t>(e.data.size()));
            // Name length, then an extra field length of 4 to match the four bytes appended after
            // the name.
            Put16(out, static_cast<std::uint16_t>(localName.size()));
            Put16(out, 4);
            out += localName;
            out += std::string("\xFE\xCA\0\0", 4);  // an extra field to skip
            out += body;
            // The descriptor repeats the CRC, the compressed size and the uncompressed size after
            // the body, behind its own signature.
            if (dd) {
                Put32(out, 0x08074B50);
                Put32(out, crc);
                Put32(out, static_cast<std::uint32_t>(body.size()));
                Put32(out, static_cast<std::uint32_t>(e.data.size()));
            }
            Put32(central, 0x02014B50);
            Put16(central, 20);
            Put16(central, 20);
            Put16(central, dd ? 8 : 0);
            Put16(central, e.method);
            Put16(central, 0x6000);
            Put16(central, 0x394B);
            Put32(central, crc);
            Put32(central, static_cast<std::uint32_t>(body.size()));
            Put32(central, static_cast<std::uint32_t>(e.data.size()));
            // Name length, extra field length 0 and comment length 3 for the "abc" appended after
            // the name, then disk number and internal attributes, both zero.
            Put16(central, static_cast<std::uint16_t>(e.name.size()));
            Put16(central, 0);
            Put16(central, 3);
            Put16(central, 0);
            Put16(central, 0);
            // External attributes 0x20, then the local header offset recorded above.
            Put32(central, 0x20);
            Put32(central, offset);
            central += e.name;
            central += "abc";  // file comment
        }
        // The directory starts right after the last local entry; the end record gives its size and
        // this offset.
        const std::uint32_t centralOffset = static_cast<std::uint32_t>(out.size());
        out += central;
        Put32(out, 0x06054B50);
        Put16(out, 0);
        Put16(out, 0);
        // The entry count is written twice, for this disk and in total; the final zero is the
        // archive comment length.
        Put16(out, static_cast<std::uint16_t>(entries_.size()));
        Put16(out, static_cast<std::uint16_t>(entries_.size()));
        Put32(out, static_cast<std::uint32_t>(central.size()));
        Put32(out, centralOffset);
        Put16(out, 0);
        return out;
    }

private:
    // Low byte first: 0x394B is written as 4B then 39.
    static void Put16(std::string& s, std::uint16_t v)
    {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>(v >> 8));
    }
    // Low 16 bits first, so 0x04034B50 becomes the bytes 50 4B 03 04, which are "PK" followed by 3
    // and 4.
    static void Put32(std::string& s, std::uint32_t v)
    {
        Put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
        Put16(s, static_cast<std::uint16_t>(v >> 16));
    }

    std::vector<Entry> entries_;
};

}  // namespace testzip
