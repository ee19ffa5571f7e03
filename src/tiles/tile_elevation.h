#pragma once
// Elevation tiles ("DEM"): 481 x 481 little-endian 16-bit words covering
// 2 x 2 degrees at 15 arc seconds, rows from the north edge, columns from the
// west edge. The last row and column repeat the first ones of the
// neighbouring tiles.
#include <QByteArrayView>
#include <cstdint>
#include <vector>

namespace tiles {

inline constexpr int DemSide = 481;
inline constexpr int DemWords = DemSide * DemSide;
inline constexpr int DemBytes = DemWords * 2;  // 462,722
inline constexpr std::int16_t VoidWord = static_cast<std::int16_t>(0x8000);
inline constexpr int DemHeightOffset = 1000;  // stored value = height + 1000
inline constexpr int DemHeightMask = 0x3FFF;
inline constexpr int DemFilledBit = 0x4000;

enum class SampleKind { Void, Filled, Accurate };

struct ElevationSample {
    int Height = 0;  // metres
    bool Accurate = false;
};

// A negative word is void (height 0, not accurate); otherwise bits 0-13 hold
// height + 1000 and bit 14 marks a filled (not accurate) value.
constexpr SampleKind KindOfWord(std::int16_t word)
{
    if (word < 0)
        return SampleKind::Void;
    return (word & DemFilledBit) ? SampleKind::Filled : SampleKind::Accurate;
}

constexpr ElevationSample DecodeElevationWord(std::int16_t word)
{
    if (word < 0)
        return {0, false};
    return {(word & DemHeightMask) - DemHeightOffset, (word & DemFilledBit) == 0};
}

// The 481 x 481 words of an inflated tile. Words missing from a short tile
// are void; bytes beyond the tile's size are ignored.
std::vector<std::int16_t> DecodeElevationTile(QByteArrayView bytes);

// A block of an elevation tile's samples: `Rows` x `Cols` samples from
// sample (FirstRow, FirstCol), counted from the tile's north-west corner.
struct ElevationBlock {
    int FirstRow = 0;
    int FirstCol = 0;
    int Rows = DemSide;
    int Cols = DemSide;

    bool IsInTile() const
    {
        return FirstRow >= 0 && FirstCol >= 0 && Rows >= 0 && Cols >= 0 && FirstRow + Rows <= DemSide &&
               FirstCol + Cols <= DemSide;
    }
};

// The words of a block of an inflated tile, row by row; words missing from
// a short tile are void. Throws std::invalid_argument for a block that does
// not lie in a tile.
std::vector<std::int16_t> CutElevationBlock(QByteArrayView bytes, const ElevationBlock& block);

}  // namespace tiles
