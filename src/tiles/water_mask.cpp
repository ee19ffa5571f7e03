/*
 * Parses the mask's layout: a 16-byte header, signed 16-bit lake levels, Rows + 1 byte offsets,
 * then LEB128 pairs of run length and class for each row. FromBytes checks every part, so the
 * readers below decode without checks. MarkSeeks then records every 32nd run of each row;
 * ClassesOfRow uses these to start near the wanted column, while RunsOfRow and LakeLevel read the
 * tables directly.
 */
#include "tiles/water_mask.h"

#include <algorithm>
#include <cstring>

#include "tiles/tile_inflate.h"

namespace tiles {
namespace {

std::uint32_t Word32(const std::uint8_t* at)
{
    // Little-endian; the top byte is widened to unsigned before the shift, so that bit 31 does not
    // land in a signed int.
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// One LEB128 number; false when it runs past `end` or overflows.
bool ReadVarint(const std::uint8_t*& at, const std::uint8_t* end, std::uint32_t& value)
{
    value = 0;
    // Reads at most five bytes (shifts 0 to 28); for example, 0x96 0x01 gives 0x16 + (1 << 7) =
    // 150.
    for (int shift = 0; shift < 35 && at < end; shift += 7) {
        const std::uint8_t byte = *at++;
        value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

// Whether the runs of every row are whole and cover exactly one row.
bool RowsAreWhole(const std::vector<std::uint32_t>& offsets, const std::vector<std::uint8_t>& runs,
                  std::uint32_t lakeCount)
{
    for (int r = 0; r < WaterMask::Rows; ++r) {
        const std::uint8_t* at = runs.data() + offsets[r];
        const std::uint8_t* end = runs.data() + offsets[r + 1];
        // 64 bits, so the sum of many lengths cannot wrap before it is compared.
        std::uint64_t covered = 0;
        while (at < end) {
            std::uint32_t length, cls;
            // A class must be land, sea or one of the lakes: with 3 lakes, 0 to 4.
            if (!ReadVarint(at, end, length) || !ReadVarint(at, end, cls) ||
                cls >= FirstLakePixel + lakeCount)
                return false;
            covered += length;
        }
        if (covered != WaterMask::Cols)
            return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<const WaterMask> WaterMask::FromZlib(QByteArrayView stream)
{
    // The built-in mask inflates to about 15 MB; anything past 256 MB is not one.
    const InflateResult inflated = InflateZlib(stream, 1 << 24, 1 << 28);
    if (!inflated.Complete)
        return nullptr;
    return FromBytes(inflated.Data);
}

std::shared_ptr<const WaterMask> WaterMask::FromBytes(QByteArrayView bytes)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t size = static_cast<std::size_t>(bytes.size());
    constexpr std::size_t header = 16;
    if (size < header || std::memcmp(data, "VWM1", 4) != 0 || Word32(data + 4) != Rows ||
        Word32(data + 8) != Cols)
        return nullptr;
    const std::uint32_t lakes = Word32(data + 12);
    // With 100 lakes, the runs start at 16 + 200 + 4 * 43201 = 173020 bytes.
    const std::size_t tables =
        header + 2 * static_cast<std::size_t>(lakes) + 4 * (static_cast<std::size_t>(Rows) + 1);
    // The lake count is bounded before it sizes the lake table.
    if (lakes > (1u << 28) || size < tables)
        return nullptr;
    auto mask = std::make_shared<WaterMask>();
    mask->lakeLevels_.resize(lakes);
    const std::uint8_t* at = data + header;
    // The cast makes the two bytes signed, so 0xFFFF is -1 metres.
    for (std::uint32_t i = 0; i < lakes; ++i, at += 2)
        mask->lakeLevels_[i] = static_cast<std::int16_t>(at[0] | (at[1] << 8));
    mask->rowOffsets_.resize(Rows + 1);
    for (int r = 0; r <= Rows; ++r, at += 4)
        mask->rowOffsets_[r] = Word32(at);
    // Row offsets count from the start of these run bytes.
    mask->runs_.assign(data + tables, data + size);
    // Offsets must not decrease and must span exactly the run bytes before RowsAreWhole forms
    // pointers from them; the short-circuit order of the test below keeps that order.
    for (int r = 0; r < Rows; ++r) {
        if (mask->rowOffsets_[r] > mask->rowOffsets_[r + 1])
            return nullptr;
    }
    if (mask->rowOffsets_[0] != 0 || mask->rowOffsets_[Rows] != mask->runs_.size() ||
        !RowsAreWhole(mask->rowOffsets_, mask->runs_, lakes))
        return nullptr;
    // Done only after validation, since MarkSeeks ignores the results of ReadVarint.
    mask->MarkSeeks();
    return mask;
}

void WaterMask::MarkSeeks()
{
    constexpr int SeekStep = 32;
    rowSeeks_.assign(Rows + 1, 0);
    seeks_.clear();
    for (int r = 0; r < Rows; ++r) {
        // rowSeeks_[r] is the first seek of row r, and rowSeeks_[Rows] closes the last row's
        // range. A row of 100 runs gets seeks at runs 0, 32, 64 and 96.
        rowSeeks_[r] = static_cast<std::uint32_t>(seeks_.size());
        const std::uint8_t* begin = runs_.data();
        const std::uint8_t* at = begin + rowOffsets_[r];
        const std::uint8_t* end = begin + rowOffsets_[r + 1];
        std::int32_t col = 0;
        for (int n = 0; at < end; ++n) {
            if (n % SeekStep == 0)
                seeks_.push_back({static_cast<std::uint32_t>(at - begin), col});
            std::uint32_t length = 0, cls = LandPixel;
            ReadVarint(at, end, length);
            ReadVarint(at, end, cls);
            col += static_cast<std::int32_t>(length);
        }
    }
    rowSeeks_[Rows] = static_cast<std::uint32_t>(seeks_.size());
}

void WaterMask::ClassesOfRow(int row, int firstCol, int count, std::uint32_t* out) const
{
    row = std::clamp(row, 0, Rows - 1);
    // Wraps the column, so -1 becomes 86399 and 86405 becomes 5.
    int col = ((firstCol % Cols) + Cols) % Cols;
    const std::uint8_t* begin = runs_.data() + rowOffsets_[row];
    const std::uint8_t* end = runs_.data() + rowOffsets_[row + 1];
    // Start at the last marked run that begins at or before the column.
    const Seek* firstSeek = seeks_.data() + rowSeeks_[row];
    // upper_bound on Col returns the first seek beyond the column, hence the step back by one.
    const Seek* seek = std::upper_bound(firstSeek, seeks_.data() + rowSeeks_[row + 1], col,
                                        [](int c, const Seek& s) { return c < s.Col; });
    const std::uint8_t* at = begin;
    int runStart = 0;
    if (seek != firstSeek) {
        at = runs_.data() + (seek - 1)->Offset;
        runStart = (seek - 1)->Col;
    }
    while (count > 0) {
        std::uint32_t length = 0, cls = LandPixel;
        // With firstCol 86398 and count 5, this yields columns 86398, 86399, 0, 1 and 2.
        if (at >= end) {  // past the east end: start the row again
            at = begin;
            runStart = 0;
            col = 0;
            continue;
        }
        ReadVarint(at, end, length);
        ReadVarint(at, end, cls);
        const int runEnd = runStart + static_cast<int>(length);
        // Runs that end at or before the column are only passed over.
        if (col < runEnd) {
            const int n = std::min(count, runEnd - col);
            std::fill_n(out, n, cls);
            out += n;
            count -= n;
            col += n;
        }
        runStart = runEnd;
    }
}

std::vector<WaterMask::Run> WaterMask::RunsOfRow(int row) const
{
    row = std::clamp(row, 0, Rows - 1);
    const std::uint8_t* at = runs_.data() + rowOffsets_[row];
    const std::uint8_t* end = runs_.data() + rowOffsets_[row + 1];
    std::vector<Run> runs;
    int begin = 0;
    while (at < end) {
        std::uint32_t length = 0, cls = LandPixel;
        ReadVarint(at, end, length);
        ReadVarint(at, end, cls);
        // Begin and End are half-open; each End is the next run's Begin.
        runs.push_back({begin, begin + static_cast<int>(length), cls});
        begin += static_cast<int>(length);
    }
    return runs;
}

int WaterMask::LakeLevel(std::uint32_t pixelClass) const
{
    // The first test keeps the unsigned subtraction from wrapping; classes past the lake table
    // also give 0.
    if (pixelClass < FirstLakePixel || pixelClass - FirstLakePixel >= lakeLevels_.size())
        return 0;
    return lakeLevels_[pixelClass - FirstLakePixel];
}

}  // namespace tiles
