/*
 * Decodes a place tile by reading each record field after field through RecordReader, a cursor
 * that sets a lasting failure flag on any read past the end. DecodePlaceTile checks that flag
 * once, after a record's last field, and keeps only records read whole.
 */
#include "tiles/tile_places.h"

#include <bit>
#include <cstdint>
#include <string_view>
#include <utility>

#include "util/cp1252.h"

namespace tiles {
namespace {

// Reads the fields of one record in turn; any read past the end of the data
// leaves the reader failed.
class RecordReader {
public:
    explicit RecordReader(QByteArrayView bytes)
        : data_(reinterpret_cast<const unsigned char*>(bytes.data())),
          size_(static_cast<std::size_t>(bytes.size()))
    {
    }

    bool AtEnd() const { return pos_ >= size_; }
    bool Failed() const { return failed_; }

    // Take has already moved pos_ past the field, so its bytes start at pos_ - length.
    std::string Text(std::size_t length)
    {
        if (!Take(length))
            return {};
        return util::Cp1252ToUtf8(
            std::string_view(reinterpret_cast<const char*>(data_ + pos_ - length), length));
    }

    // A single length byte, 0 to 255, followed by that many text bytes.
    std::string CountedText()
    {
        if (!Take(1))
            return {};
        return Text(data_[pos_ - 1]);
    }

    // Little-endian: bytes 01 00 00 00 give 1.
    std::uint32_t Word32()
    {
        if (!Take(4))
            return 0;
        const unsigned char* p = data_ + pos_ - 4;
        return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
               static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    }

    double Float32() { return std::bit_cast<float>(Word32()); }
    std::int32_t Int32() { return static_cast<std::int32_t>(Word32()); }

private:
    // Comparing the bytes left avoids the overflow pos_ + count could reach, as pos_ never passes
    // size_; once failed, every later read returns empty or zero.
    bool Take(std::size_t count)
    {
        if (failed_ || size_ - pos_ < count) {
            failed_ = true;
            return false;
        }
        pos_ += count;
        return true;
    }

    const unsigned char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace

std::vector<CityData> DecodePlaceTile(QByteArrayView bytes)
{
    std::vector<CityData> records;
    RecordReader in(bytes);
    // Ends cleanly only when the last record ends exactly at the data's end.
    while (!in.AtEnd()) {
        CityData record;
        record.Country = in.Text(2);
        record.Region = in.CountedText();
        record.Name = in.CountedText();
        record.Lat = in.Float32();
        record.Lon = in.Float32();
        record.FeatureClass = in.CountedText();
        record.FeatureCode = in.CountedText();
        record.Population = in.Int32();
        record.Elevation = in.Int32();
        record.TimeZone = in.Float32();
        // A record cut short leaves the flag set, so it is dropped and reading stops.
        if (in.Failed())
            break;
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace tiles
