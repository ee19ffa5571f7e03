#include "engine/tile_imagery_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "engine/tile_imagery.h"

namespace engine {
namespace {

constexpr int TilePixels = SatSide;               // pixels along a 3-degree tile side
constexpr double WorldPixelsAcross = 360 * 240;   // tile pixels around the world
constexpr double WorldPixelsDown = 180 * 240;     // tile pixels from pole to pole
constexpr int WeightOne = 256;                    // bilinear weights in 1/256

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
    const QImage rgb = world.format() == QImage::Format_RGB888 ? world : world.convertToFormat(QImage::Format_RGB888);
    const int width = rgb.width();
    const int height = rgb.height();

    std::array<Pair, TilePixels> across{};
    for (int c = 0; c < TilePixels; ++c) {
        const double gc = static_cast<double>(col - 1) * TilePixels + c + 0.5;
        across[c] = PairAt(gc * width / WorldPixelsAcross, width, true);
    }

    QByteArray tile(SatBytes, Qt::Uninitialized);
    auto* out = reinterpret_cast<std::uint8_t*>(tile.data());
    for (int s = 0; s < TilePixels; ++s) {
        // Stored row s counts from the tile's south edge.
        const double gr = static_cast<double>(row - 1) * TilePixels + (TilePixels - 1 - s) + 0.5;
        const Pair down = PairAt(gr * height / WorldPixelsDown, height, false);
        const std::uint8_t* north = rgb.constScanLine(down.First);
        const std::uint8_t* south = rgb.constScanLine(down.Second);
        const int wy = down.Weight;
        for (int c = 0; c < TilePixels; ++c) {
            const Pair& x = across[c];
            const int wx = x.Weight;
            const std::uint8_t* nw = north + 3 * x.First;
            const std::uint8_t* ne = north + 3 * x.Second;
            const std::uint8_t* sw = south + 3 * x.First;
            const std::uint8_t* se = south + 3 * x.Second;
            for (int ch = 0; ch < 3; ++ch) {
                const int top = nw[ch] * (WeightOne - wx) + ne[ch] * wx;
                const int bottom = sw[ch] * (WeightOne - wx) + se[ch] * wx;
                *out++ = static_cast<std::uint8_t>((top * (WeightOne - wy) + bottom * wy + WeightOne * WeightOne / 2)
                                                   / (WeightOne * WeightOne));
            }
        }
    }
    return tile;
}

}  // namespace engine
