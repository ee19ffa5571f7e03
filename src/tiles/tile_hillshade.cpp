#include "tiles/tile_hillshade.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "tiles/tile_elevation.h"
#include "tiles/tile_imagery.h"

namespace tiles {
namespace {

constexpr int TilePixels = SatSide;
constexpr int DemSteps = DemSide - 1;       // sample steps along an elevation tile side
constexpr int WorldSampleRows = 180 * 240;  // sample steps from pole to pole
constexpr int WorldSampleCols = 360 * 240;
constexpr double MetresPerStep = MetresPerDegree / 240;
constexpr double Pi = 3.14159265358979323846;
// Relief drawn this many times steeper than it is: the built-in elevation is
// smooth at the scale of a pixel (a grid point every 9 km), and ranges would
// not show otherwise.
constexpr double Exaggeration = 12.0;
// How far the light factor follows the hillshade: 0 none, 1 fully.
constexpr double Strength = 1.0;
// How much darker the steepest ground is than flat ground.
constexpr double SlopeDarkening = 0.2;
constexpr float LeastLight = 0.45f;
constexpr float MostLight = 1.6f;

// Runs of a window's rows (or columns) that lie in one tile row (or
// column), at consecutive samples of it.
struct Span {
    int First = 0;  // the first window row or column of the run
    int Count = 0;
    int Tile = 0;    // 1-based tile row or column
    int InTile = 0;  // the first sample row or column in the tile
};

void Extend(std::vector<Span>& spans, int at, int tile, int inTile)
{
    if (!spans.empty()) {
        Span& last = spans.back();
        if (last.Tile == tile && last.InTile + last.Count == inTile) {
            ++last.Count;
            return;
        }
    }
    spans.push_back({at, 1, tile, inTile});
}

// The elevation samples of one window of the world, fetched in blocks of the
// tiles it spans.
class SampleWindow {
public:
    SampleWindow(int firstRow, int firstCol, int side, const ElevationBlockReader& read)
        : side_(side), heights_(static_cast<std::size_t>(side) * side)
    {
        if (!read)
            return;
        // Rows beyond a pole are those of the pole; a sample on the boundary
        // of two tiles is taken from the tile that starts there.
        std::vector<Span> rows;
        for (int i = 0; i < side; ++i) {
            const int sr = std::clamp(firstRow + i, 0, WorldSampleRows);
            const int tileRow = std::min(sr / DemSteps, 89);
            Extend(rows, i, tileRow + 1, sr - tileRow * DemSteps);
        }
        std::vector<Span> cols;
        for (int j = 0; j < side; ++j) {
            const int sc = ((firstCol + j) % WorldSampleCols + WorldSampleCols) % WorldSampleCols;
            Extend(cols, j, sc / DemSteps + 1, sc % DemSteps);
        }
        for (const Span& down : rows) {
            for (const Span& across : cols) {
                const std::vector<std::int16_t> words =
                    read(down.Tile, across.Tile, {down.InTile, across.InTile, down.Count, across.Count});
                const std::int16_t* in = words.data();
                for (int i = 0; i < down.Count; ++i) {
                    float* out = &heights_[static_cast<std::size_t>(down.First + i) * side + across.First];
                    for (int k = 0; k < across.Count; ++k)
                        out[k] = static_cast<float>(DecodeElevationWord(*in++).Height);
                }
            }
        }
    }

    float At(int i, int j) const { return heights_[static_cast<std::size_t>(i) * side_ + j]; }

private:
    int side_;
    std::vector<float> heights_;
};

}  // namespace

ElevationBlockReader BlocksOfTiles(ElevationTileReader read)
{
    return [read = std::move(read)](int row, int col, const ElevationBlock& block) {
        return CutElevationBlock(read ? read(row, col) : QByteArray(), block);
    };
}

std::vector<float> ShadeImageryTile(int row, int col, const ElevationTileReader& read)
{
    return ShadeImageryTile(row, col, BlocksOfTiles(read));
}

std::vector<float> ShadeImageryTile(int row, int col, const ElevationBlockReader& read)
{
    // Pixel (r, c) of the world, counted from 90 N and 180 W, has the
    // samples r, r + 1 and c, c + 1 at its corners. The window holds the
    // corners of the tile's pixels and of the ring of pixels around it.
    const int firstPixelRow = (row - 1) * TilePixels;
    const int firstPixelCol = (col - 1) * TilePixels;
    const int side = TilePixels + 3;
    const SampleWindow samples(firstPixelRow - 1, firstPixelCol - 1, side, read);

    const int heightsSide = TilePixels + 2;  // pixel heights, ring included
    std::vector<float> pixelHeights(static_cast<std::size_t>(heightsSide) * heightsSide);
    for (int i = 0; i < heightsSide; ++i) {
        for (int j = 0; j < heightsSide; ++j)
            pixelHeights[static_cast<std::size_t>(i) * heightsSide + j] =
                0.25f *
                (samples.At(i, j) + samples.At(i + 1, j) + samples.At(i, j + 1) + samples.At(i + 1, j + 1));
    }
    auto height = [&](int i, int j) { return pixelHeights[static_cast<std::size_t>(i) * heightsSide + j]; };

    // Light from azimuth 315 degrees, 45 degrees high, as (east, north, up).
    const double altitude = Pi / 4;
    const double lightEast = -std::cos(altitude) * std::sin(Pi / 4);
    const double lightNorth = std::cos(altitude) * std::cos(Pi / 4);
    const double lightUp = std::sin(altitude);

    std::vector<float> factors(static_cast<std::size_t>(TilePixels) * TilePixels);
    for (int r = 0; r < TilePixels; ++r) {
        const double lat = 90.0 - (firstPixelRow + r + 0.5) / 240;
        const double stepEast = MetresPerStep * std::max(std::cos(lat * Pi / 180), 0.01);
        const double eastScale = Exaggeration / (8 * stepEast);
        const double northScale = Exaggeration / (8 * MetresPerStep);
        float* out = &factors[static_cast<std::size_t>(TilePixels - 1 - r) * TilePixels];
        const int i = r + 1;
        for (int c = 0; c < TilePixels; ++c) {
            const int j = c + 1;
            const double nw = height(i - 1, j - 1), n = height(i - 1, j), ne = height(i - 1, j + 1);
            const double w = height(i, j - 1), e = height(i, j + 1);
            const double sw = height(i + 1, j - 1), s = height(i + 1, j), se = height(i + 1, j + 1);
            const double riseEast = ((ne + 2 * e + se) - (nw + 2 * w + sw)) * eastScale;
            const double riseNorth = ((nw + 2 * n + ne) - (sw + 2 * s + se)) * northScale;
            // Flat ground (the sea and lakes among it) needs no square root.
            if (riseEast == 0 && riseNorth == 0) {
                out[c] = 1.0f;
                continue;
            }
            const double steepness = riseEast * riseEast + riseNorth * riseNorth;
            const double lit =
                (-riseEast * lightEast - riseNorth * lightNorth + lightUp) / std::sqrt(1 + steepness);
            // Steep ground is darker whichever way it faces, so that ranges
            // running towards the light still show their flanks.
            const double slopeShade = 1 - SlopeDarkening * steepness / (1 + steepness);
            const double factor = (1 + Strength * (lit / lightUp - 1)) * slopeShade;
            out[c] = std::clamp(static_cast<float>(factor), LeastLight, MostLight);
        }
    }
    return factors;
}

}  // namespace tiles
