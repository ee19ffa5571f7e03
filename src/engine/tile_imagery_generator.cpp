#include "engine/tile_imagery_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/tile_imagery.h"

namespace engine {
namespace {

constexpr int TilePixels = SatSide;              // pixels along a 3-degree tile side
constexpr double WorldPixelsAcross = 360 * 240;  // tile pixels around the world
constexpr double WorldPixelsDown = 180 * 240;    // tile pixels from pole to pole
constexpr int WeightOne = 256;                   // bilinear weights in 1/256

// Two neighbouring source indices and the weight of the second.
struct Pair {
    int First;
    int Second;
    int Weight;
};

// Source position of a tile pixel's centre, as neighbours and weight; the
// centre of source pixel i lies at i + 0.5.
Pair PairAt(double centre, int count, bool wrap)
{
    const double position = centre - 0.5;
    const double base = std::floor(position);
    const int weight = static_cast<int>(std::lround((position - base) * WeightOne));
    int first = static_cast<int>(base);
    int second = first + 1;
    if (wrap) {
        first = (first % count + count) % count;
        second = (second % count + count) % count;
    } else {
        first = std::clamp(first, 0, count - 1);
        second = std::clamp(second, 0, count - 1);
    }
    return {first, second, weight};
}

}  // namespace

std::shared_ptr<const QImage> WorldImageFromData(QByteArrayView encoded)
{
    QImage image;
    if (encoded.isEmpty() || !image.loadFromData(encoded) || image.isNull())
        return nullptr;
    return std::make_shared<const QImage>(image.convertToFormat(QImage::Format_RGB888));
}

QByteArray GenerateImageryTile(const QImage& world, int row, int col)
{
    if (world.isNull())
        throw std::invalid_argument("GenerateImageryTile: no world image");
    if (row < 1 || row > 60 || col < 1 || col > 120)
        throw std::invalid_argument("GenerateImageryTile: no such imagery tile");
    const QImage rgb =
        world.format() == QImage::Format_RGB888 ? world : world.convertToFormat(QImage::Format_RGB888);
    const int width = rgb.width();
    const int height = rgb.height();

    std::array<Pair, TilePixels> across{};
    for (int c = 0; c < TilePixels; ++c) {
        const double gc = static_cast<double>(col - 1) * TilePixels + c + 0.5;
        across[c] = PairAt(gc * width / WorldPixelsAcross, width, true);
    }

    // Blend along the few source rows the tile touches once, then blend
    // those rows for each tile row: the same integer arithmetic as sampling
    // each pixel's four neighbours, with half the work.
    std::array<Pair, TilePixels> down{};
    int firstSource = height;
    int lastSource = -1;
    for (int s = 0; s < TilePixels; ++s) {
        // Stored row s counts from the tile's south edge.
        const double gr = static_cast<double>(row - 1) * TilePixels + (TilePixels - 1 - s) + 0.5;
        down[s] = PairAt(gr * height / WorldPixelsDown, height, false);
        firstSource = std::min(firstSource, down[s].First);
        lastSource = std::max(lastSource, down[s].Second);
    }
    std::vector<int> across3(static_cast<std::size_t>(lastSource - firstSource + 1) * SatRowBytes);
    for (int y = firstSource; y <= lastSource; ++y) {
        const std::uint8_t* line = rgb.constScanLine(y);
        int* out = &across3[static_cast<std::size_t>(y - firstSource) * SatRowBytes];
        for (int c = 0; c < TilePixels; ++c) {
            const Pair& x = across[c];
            const std::uint8_t* west = line + 3 * x.First;
            const std::uint8_t* east = line + 3 * x.Second;
            for (int ch = 0; ch < 3; ++ch)
                out[3 * c + ch] = west[ch] * (WeightOne - x.Weight) + east[ch] * x.Weight;
        }
    }

    QByteArray tile(SatBytes, Qt::Uninitialized);
    auto* out = reinterpret_cast<std::uint8_t*>(tile.data());
    for (int s = 0; s < TilePixels; ++s) {
        const Pair& y = down[s];
        const int* north = &across3[static_cast<std::size_t>(y.First - firstSource) * SatRowBytes];
        const int* south = &across3[static_cast<std::size_t>(y.Second - firstSource) * SatRowBytes];
        for (int i = 0; i < SatRowBytes; ++i)
            *out++ = static_cast<std::uint8_t>(
                (north[i] * (WeightOne - y.Weight) + south[i] * y.Weight + WeightOne * WeightOne / 2) /
                (WeightOne * WeightOne));
    }
    return tile;
}

}  // namespace engine
