#include "tiles/tile_elevation_generator.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "tiles/tile_elevation.h"
#include "tiles/tile_inflate.h"

namespace tiles {
namespace {

constexpr int SamplesPerDegreeOut = 240;
constexpr int TileSamples = 480;  // sample steps along a 2-degree tile side

// Four grid indices and their Catmull-Rom weights for one output position.
struct Taps {
    std::array<int, 4> Index;
    std::array<double, 4> Weight;
};

std::array<double, 4> CubicWeights(double t)
{
    const double t2 = t * t;
    const double t3 = t2 * t;
    return {0.5 * (-t3 + 2 * t2 - t), 0.5 * (3 * t3 - 5 * t2 + 2), 0.5 * (-3 * t3 + 4 * t2 + t),
            0.5 * (t3 - t2)};
}

// Positions are kept as integers in 1/240 of a grid step, so that a sample
// shared by two tiles gets the very same taps in both.
Taps TapsAt(std::int64_t position, int count, bool wrap)
{
    const std::int64_t base = position / SamplesPerDegreeOut;
    const double t = static_cast<double>(position % SamplesPerDegreeOut) / SamplesPerDegreeOut;
    Taps taps{};
    taps.Weight = CubicWeights(t);
    for (int k = 0; k < 4; ++k) {
        std::int64_t i = base - 1 + k;
        i = wrap ? ((i % count) + count) % count : std::clamp<std::int64_t>(i, 0, count - 1);
        taps.Index[k] = static_cast<int>(i);
    }
    return taps;
}

// Rounds half away from zero as std::lround does, inline: the library call
// was a tenth of the time of a tile.
long RoundToMetres(double height)
{
    return static_cast<long>(height < 0 ? height - 0.5 : height + 0.5);
}

std::int16_t FilledWord(long metres)
{
    const long stored = std::clamp<long>(metres + DemHeightOffset, 0, DemHeightMask);
    return static_cast<std::int16_t>(stored | DemFilledBit);
}

// Without a water mask, ground at or below sea level is taken for the sea.
std::int16_t WordOf(double height)
{
    const long metres = RoundToMetres(height);
    if (metres <= 0)
        return VoidWord;
    return FilledWord(metres);
}

// With the mask: a sample whose four neighbouring pixels are all sea is
// void; one touching land is land, at least 1 m high and not below a lake
// it touches; one amid lake pixels is the lake's flat surface.
std::int16_t WordOnMask(double height, const std::array<std::uint32_t, 4>& around, const WaterMask& mask)
{
    bool land = false;
    bool sea = true;
    int lakeLevel = 0;
    bool lake = false;
    for (const std::uint32_t cls : around) {
        land |= cls == LandPixel;
        sea &= cls == SeaPixel;
        if (cls >= FirstLakePixel) {
            lakeLevel = lake ? std::max(lakeLevel, mask.LakeLevel(cls)) : mask.LakeLevel(cls);
            lake = true;
        }
    }
    if (sea)
        return VoidWord;
    if (land)
        return FilledWord(std::max({RoundToMetres(height), 1L, static_cast<long>(lakeLevel)}));
    return FilledWord(lake ? lakeLevel : 1);
}

}  // namespace

std::shared_ptr<const ElevationGrid> Etopo5GridFromZlib(QByteArrayView stream)
{
    auto grid = std::make_shared<ElevationGrid>();
    grid->SamplesPerDegree = 12;
    const std::size_t count = static_cast<std::size_t>(grid->Rows()) * grid->Cols();
    const InflateResult inflated = InflateZlib(stream, count * 2, count * 2);
    if (!inflated.Complete || static_cast<std::size_t>(inflated.Data.size()) != count * 2)
        return nullptr;
    grid->Heights.resize(count);
    qFromLittleEndian<std::int16_t>(inflated.Data.constData(), static_cast<qsizetype>(count),
                                    grid->Heights.data());
    return grid;
}

std::vector<std::int16_t> GenerateElevationBlock(const ElevationGrid& grid, int row, int col,
                                                 const ElevationBlock& block, const WaterMask* mask)
{
    if (!grid.IsValid())
        throw std::invalid_argument("GenerateElevationTile: the elevation grid is not a whole global grid");
    if (row < 1 || row > 90 || col < 1 || col > 180)
        throw std::invalid_argument("GenerateElevationTile: no such elevation tile");
    if (!block.IsInTile())
        throw std::invalid_argument("GenerateElevationBlock: the block does not lie in the tile");
    const int n = grid.SamplesPerDegree;
    const int rows = grid.Rows();
    const int cols = grid.Cols();
    const int width = block.Cols;
    std::vector<std::int16_t> words(static_cast<std::size_t>(block.Rows) * width);
    if (words.empty())
        return words;
    constexpr std::int64_t halfTurn = 180 * SamplesPerDegreeOut;  // output samples in 180 degrees

    // Output sample (r, c) of the tile lies 90 - gr/240 north, -180 + gc/240
    // east, with gr and gc counted over the whole world; in the grid that is
    // row (180 - gr/240)n from the south and column (gc/240 - 180)n.
    std::vector<Taps> across(static_cast<std::size_t>(width));
    for (int c = 0; c < width; ++c) {
        const std::int64_t gc = static_cast<std::int64_t>(col - 1) * TileSamples + block.FirstCol + c;
        across[c] = TapsAt(((gc - halfTurn) * n % (2 * halfTurn * n) + 2 * halfTurn * n) % (2 * halfTurn * n),
                           cols, true);
    }
    std::vector<Taps> down(static_cast<std::size_t>(block.Rows));
    for (int r = 0; r < block.Rows; ++r) {
        const std::int64_t gr = static_cast<std::int64_t>(row - 1) * TileSamples + block.FirstRow + r;
        down[r] = TapsAt((halfTurn - gr) * n, rows, false);
    }

    // Interpolate along the grid rows the block touches first, then down the
    // columns: 8 multiplications a sample instead of 16.
    int firstRow = rows;
    int lastRow = -1;
    for (const Taps& taps : down) {
        firstRow = std::min(firstRow, *std::min_element(taps.Index.begin(), taps.Index.end()));
        lastRow = std::max(lastRow, *std::max_element(taps.Index.begin(), taps.Index.end()));
    }
    std::vector<double> alongRows(static_cast<std::size_t>(lastRow - firstRow + 1) * width);
    for (int j = firstRow; j <= lastRow; ++j) {
        const std::int16_t* heights = &grid.Heights[static_cast<std::size_t>(j) * cols];
        double* out = &alongRows[static_cast<std::size_t>(j - firstRow) * width];
        for (int c = 0; c < width; ++c) {
            const Taps& t = across[c];
            out[c] = t.Weight[0] * heights[t.Index[0]] + t.Weight[1] * heights[t.Index[1]] +
                     t.Weight[2] * heights[t.Index[2]] + t.Weight[3] * heights[t.Index[3]];
        }
    }

    // The mask pixels around the samples: sample (r, c) has pixels r - 1
    // and r, c - 1 and c of this window at its corners.
    const int maskSide = width + 1;
    std::vector<std::uint32_t> classes;
    if (mask) {
        classes.resize(static_cast<std::size_t>(block.Rows + 1) * maskSide);
        for (int i = 0; i <= block.Rows; ++i)
            mask->ClassesOfRow((row - 1) * TileSamples + block.FirstRow - 1 + i,
                               (col - 1) * TileSamples + block.FirstCol - 1, maskSide,
                               &classes[static_cast<std::size_t>(i) * maskSide]);
    }

    std::int16_t* out = words.data();
    for (int r = 0; r < block.Rows; ++r) {
        const Taps& t = down[r];
        const std::uint32_t* north =
            classes.empty() ? nullptr : &classes[static_cast<std::size_t>(r) * maskSide];
        const std::uint32_t* south = north ? north + maskSide : nullptr;
        const double* rowsAt[4];
        for (int k = 0; k < 4; ++k)
            rowsAt[k] = &alongRows[static_cast<std::size_t>(t.Index[k] - firstRow) * width];
        for (int c = 0; c < width; ++c) {
            const double height = t.Weight[0] * rowsAt[0][c] + t.Weight[1] * rowsAt[1][c] +
                                  t.Weight[2] * rowsAt[2][c] + t.Weight[3] * rowsAt[3][c];
            *out++ = north ? WordOnMask(height, {north[c], north[c + 1], south[c], south[c + 1]}, *mask)
                           : WordOf(height);
        }
    }
    return words;
}

QByteArray GenerateElevationTile(const ElevationGrid& grid, int row, int col, const WaterMask* mask)
{
    const std::vector<std::int16_t> words = GenerateElevationBlock(grid, row, col, ElevationBlock{}, mask);
    QByteArray tile(DemBytes, Qt::Uninitialized);
    qToLittleEndian<std::int16_t>(words.data(), DemWords, tile.data());
    return tile;
}

}  // namespace tiles
