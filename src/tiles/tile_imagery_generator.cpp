#include "tiles/tile_imagery_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "tiles/tile_imagery.h"
#include "tiles/world_colours.h"

namespace tiles {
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

// The world image bilinearly at the centre of each pixel of a tile.
QByteArray SampleWorld(const QImage& world, int row, int col)
{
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
    return SampleWorld(world, row, col);
}

std::shared_ptr<const ImageryInputs> PrepareImageryInputs(const QImage& world,
                                                          std::shared_ptr<const WaterMask> mask)
{
    auto inputs = std::make_shared<ImageryInputs>();
    if (mask) {
        WorldColours colours = SplitWorldColours(world, *mask);
        inputs->LandColours = std::move(colours.Land);
        inputs->WaterColours = std::move(colours.Water);
    } else {
        inputs->LandColours = world.convertToFormat(QImage::Format_RGB888);
        inputs->WaterColours = inputs->LandColours;
    }
    inputs->Mask = std::move(mask);
    return inputs;
}

namespace {

// The water pixels of a tile and of the ring of pixels around it, rows from
// the north; also whether it holds any water, and whether nothing but water.
struct TileWater {
    static constexpr int Side = TilePixels + 2;
    std::vector<std::uint8_t> Wet;
    bool Any = false;
    bool All = true;
};

TileWater WaterAround(const WaterMask& mask, int row, int col)
{
    TileWater water;
    water.Wet.resize(static_cast<std::size_t>(TileWater::Side) * TileWater::Side);
    std::vector<std::uint32_t> classes(TileWater::Side);
    const int firstRow = (row - 1) * TilePixels - 1;
    const int firstCol = (col - 1) * TilePixels - 1;
    for (int i = 0; i < TileWater::Side; ++i) {
        mask.ClassesOfRow(firstRow + i, firstCol, TileWater::Side, classes.data());
        std::uint8_t* out = &water.Wet[static_cast<std::size_t>(i) * TileWater::Side];
        for (int j = 0; j < TileWater::Side; ++j) {
            out[j] = classes[j] != LandPixel;
            water.Any |= out[j] != 0;
            water.All &= out[j] != 0;
        }
    }
    return water;
}

}  // namespace

QByteArray GenerateImageryTile(const ImageryInputs& inputs, int row, int col,
                               const ElevationTileReader& elevation)
{
    return GenerateImageryTile(inputs, row, col,
                               elevation ? BlocksOfTiles(elevation) : ElevationBlockReader());
}

QByteArray GenerateImageryTile(const ImageryInputs& inputs, int row, int col,
                               const ElevationBlockReader& elevation)
{
    std::optional<TileWater> water;
    if (inputs.Mask) {
        water = WaterAround(*inputs.Mask, row, col);
        // Open water is not shaded: no land colour and no relief to fetch.
        if (water->All)
            return GenerateImageryTile(inputs.WaterColours, row, col);
    }

    QByteArray tile = GenerateImageryTile(inputs.LandColours, row, col);
    auto* out = reinterpret_cast<std::uint8_t*>(tile.data());
    if (elevation) {
        const std::vector<float> light = ShadeImageryTile(row, col, elevation);
        for (std::size_t i = 0; i < light.size(); ++i) {
            if (light[i] == 1.0f)
                continue;
            for (int ch = 0; ch < 3; ++ch) {
                const float lit = out[3 * i + ch] * light[i];
                out[3 * i + ch] = static_cast<std::uint8_t>(std::min(255.0f, lit + 0.5f));
            }
        }
    }
    if (!water || !water->Any)
        return tile;

    // Water share of each pixel in sixteenths: the 1-2-1 weighted mean of
    // the water pixels of the 3 x 3 around it, which softens shores over a
    // pixel and keeps every pixel whose neighbours agree as it is.
    constexpr int side = TileWater::Side;
    const QByteArray waterColours = GenerateImageryTile(inputs.WaterColours, row, col);
    const auto* wet = reinterpret_cast<const std::uint8_t*>(waterColours.constData());
    for (int r = 0; r < TilePixels; ++r) {
        const std::uint8_t* above = &water->Wet[static_cast<std::size_t>(r) * side];
        const std::uint8_t* here = above + side;
        const std::uint8_t* below = here + side;
        const std::size_t stored = static_cast<std::size_t>(TilePixels - 1 - r) * SatRowBytes;
        for (int c = 0; c < TilePixels; ++c) {
            const int share = above[c] + 2 * above[c + 1] + above[c + 2] +
                              2 * (here[c] + 2 * here[c + 1] + here[c + 2]) + below[c] + 2 * below[c + 1] +
                              below[c + 2];
            if (share == 0)
                continue;
            std::uint8_t* pixel = out + stored + 3 * c;
            const std::uint8_t* sea = wet + stored + 3 * c;
            for (int ch = 0; ch < 3; ++ch)
                pixel[ch] = static_cast<std::uint8_t>((pixel[ch] * (16 - share) + sea[ch] * share + 8) / 16);
        }
    }
    return tile;
}

}  // namespace tiles
