/*
 * Turns the bytes of an inflated elevation tile into 16-bit words, for the whole 481 x 481 grid or
 * for one block of it. Each word is read low byte first, and any word that the bytes do not reach
 * stays void.
 */
#include "tiles/tile_elevation.h"

#include <algorithm>
#include <stdexcept>

namespace tiles {

std::vector<std::int16_t> DecodeElevationTile(QByteArrayView bytes)
{
    std::vector<std::int16_t> words(DemWords, VoidWord);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // An odd trailing byte is dropped: 5 bytes give 2 words, and the rest of the grid stays
    // VoidWord.
    const auto available = static_cast<std::size_t>(std::min<qsizetype>(bytes.size() / 2, DemWords));
    for (std::size_t i = 0; i < available; ++i)
        words[i] = static_cast<std::int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    return words;
}

std::vector<std::int16_t> CutElevationBlock(QByteArrayView bytes, const ElevationBlock& block)
{
    if (!block.IsInTile())
        throw std::invalid_argument("CutElevationBlock: the block does not lie in a tile");
    std::vector<std::int16_t> words(static_cast<std::size_t>(block.Rows) * block.Cols, VoidWord);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto available = static_cast<std::size_t>(std::min<qsizetype>(bytes.size() / 2, DemWords));
    auto* out = words.data();
    for (int r = 0; r < block.Rows; ++r) {
        // The tile index of the block's row r at its first column: FirstRow 2 and FirstCol 3 give
        // 2 * 481 + 3 = 965 when r is 0.
        const std::size_t first = static_cast<std::size_t>(block.FirstRow + r) * DemSide + block.FirstCol;
        for (int c = 0; c < block.Cols; ++c, ++out) {
            const std::size_t i = first + c;
            if (i < available)
                *out = static_cast<std::int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        }
    }
    return words;
}

}  // namespace tiles
