/*
 * Copies raw tile bytes into a buffer of exactly SatBytes and cuts one sub-cell's pixel block out
 * of such a buffer. DecodeImageryTile pads or truncates its input, so its output always meets the
 * size check SubCellPixels makes.
 */
#include "tiles/tile_imagery.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tiles {

std::vector<std::uint8_t> DecodeImageryTile(QByteArrayView bytes)
{
    std::vector<std::uint8_t> pixels(SatBytes, 0);
    // Taking the smaller size keeps an over-long input from writing past the buffer; a short one
    // leaves the rest zero.
    const auto available = static_cast<std::size_t>(std::min<qsizetype>(bytes.size(), SatBytes));
    if (available > 0)
        std::memcpy(pixels.data(), bytes.data(), available);
    return pixels;
}

std::vector<std::uint8_t> SubCellPixels(const std::vector<std::uint8_t>& tile, int k, int l)
{
    if (k < 0 || k > 2 || l < 0 || l > 2 || tile.size() != static_cast<std::size_t>(SatBytes))
        throw std::invalid_argument("SubCellPixels: no such sub-cell of an imagery tile");
    // One sub-cell row in bytes: CellPixels pixels of three bytes each.
    constexpr int blockRowBytes = CellPixels * 3;
    std::vector<std::uint8_t> pixels(CellPixelBytes);
    // Stored rows run from the south, so the northernmost cell row (k = 0)
    // holds the last third of the tile.
    const std::uint8_t* from = tile.data() + (2 - k) * SatCellRowBlockBytes + l * blockRowBytes;
    // Source rows step by a whole tile row, copied rows pack tightly; for k = 0, l = 1 the first
    // row starts at 2 * SatCellRowBlockBytes + blockRowBytes.
    for (int row = 0; row < CellPixels; ++row)
        std::memcpy(&pixels[static_cast<std::size_t>(row) * blockRowBytes], from + row * SatRowBytes,
                    blockRowBytes);
    return pixels;
}

}  // namespace tiles
