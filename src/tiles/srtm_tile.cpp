#include "tiles/srtm_tile.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tiles/tile_elevation.h"

namespace tiles {
namespace {

constexpr int OutPerDegree = 240;
constexpr int LastOut = DemSide - 1;  // 480

// Area-weighted sums over the windows of the tile's samples: each SRTM
// sample counts with its share of a 15 arc-second sample's area, so squares
// of either resolution add up alike.
struct Windows {
    std::vector<double> Sum = std::vector<double>(DemWords, 0.0);
    std::vector<double> Valid = std::vector<double>(DemWords, 0.0);   // area of valid samples
    std::vector<double> NoData = std::vector<double>(DemWords, 0.0);  // area of no-data samples
};

// Adds one square's samples to the windows they fall in. Sample (r, c) of
// the tile lies at k * (r, c) on the square's lattice of k samples per
// output step, counted from the tile's north-west corner; its window holds
// the k x k lattice points nearest to it. Each lattice point is taken from
// one square only: a square gives its rows below the north edge and its
// columns left of the east edge, since its neighbours hold the others.
void AddSquare(Windows& windows, const HgtView& view, int i, int j)
{
    const int perDegree = view.Side - 1;
    const int k = perDegree / OutPerDegree;
    const int h = k / 2;
    const int rowOffset = (i - 1) * perDegree;  // lattice row of the square's north edge
    const int colOffset = (j - 1) * perDegree;
    const int firstRow = 1;
    const int lastRow = perDegree;
    const int firstCol = 0;
    const int lastCol = perDegree - 1;
    auto firstOut = [&](int offset, int first) {
        return std::clamp((offset + first - h + k - 1) / k, 0, LastOut);
    };
    auto lastOut = [&](int offset, int last) { return std::clamp((offset + last + h) / k, 0, LastOut); };
    // The lattice may start left of or above the tile: compute with
    // non-negative numbers before dividing.
    const int r0 = rowOffset + firstRow - h < 0 ? 0 : firstOut(rowOffset, firstRow);
    const int r1 = rowOffset + lastRow + h < 0 ? -1 : lastOut(rowOffset, lastRow);
    const int c0 = colOffset + firstCol - h < 0 ? 0 : firstOut(colOffset, firstCol);
    const int c1 = colOffset + lastCol + h < 0 ? -1 : lastOut(colOffset, lastCol);
    if (r0 > r1 || c0 > c1)
        return;

    const double share = 1.0 / (k * k);
    std::vector<int> total(static_cast<std::size_t>(c1 - c0 + 1));
    std::vector<int> valid(total.size());
    std::vector<int> points(total.size());
    for (int r = r0; r <= r1; ++r) {
        std::fill(total.begin(), total.end(), 0);
        std::fill(valid.begin(), valid.end(), 0);
        std::fill(points.begin(), points.end(), 0);
        const int rowFrom = std::max(r * k - h - rowOffset, firstRow);
        const int rowTo = std::min(r * k + h - rowOffset, lastRow);
        for (int sr = rowFrom; sr <= rowTo; ++sr) {
            const uchar* line = view.Data + static_cast<std::size_t>(sr) * view.Side * 2;
            for (int c = c0; c <= c1; ++c) {
                const int colFrom = std::max(c * k - h - colOffset, firstCol);
                const int colTo = std::min(c * k + h - colOffset, lastCol);
                int sum = 0;
                int count = 0;
                for (int sc = colFrom; sc <= colTo; ++sc) {
                    const std::int16_t height = qFromBigEndian<std::int16_t>(line + 2 * sc);
                    const bool ok = height != SrtmNoData;
                    sum += ok ? height : 0;
                    count += ok;
                }
                total[static_cast<std::size_t>(c - c0)] += sum;
                valid[static_cast<std::size_t>(c - c0)] += count;
                points[static_cast<std::size_t>(c - c0)] += colTo - colFrom + 1;
            }
        }
        for (int c = c0; c <= c1; ++c) {
            const std::size_t at = static_cast<std::size_t>(r) * DemSide + c;
            const std::size_t n = static_cast<std::size_t>(c - c0);
            windows.Sum[at] += total[n] * share;
            windows.Valid[at] += valid[n] * share;
            windows.NoData[at] += (points[n] - valid[n]) * share;
        }
    }
}

// Distance in samples from each tile row (or column) to the span of block
// row (or column) n: the span runs from (n - 1) * 240 to n * 240.
int DistanceToSpan(int position, int n)
{
    const int from = (n - 1) * OutPerDegree;
    const int to = n * OutPerDegree;
    return std::max({0, from - position, position - to});
}

// Weight of SRTM in each sample: 0 on or beyond the edge of the covered
// area, growing with the distance to the nearest uncovered square up to 1
// at SrtmBandSamples. Squares beyond the block are farther than the band.
std::vector<float> BandWeights(const SrtmBlock& block)
{
    std::vector<int> distance(DemWords, SrtmBandSamples);
    for (int i = 0; i < SrtmBlock::Side; ++i) {
        for (int j = 0; j < SrtmBlock::Side; ++j) {
            if (block.At(i, j).Data)
                continue;
            for (int r = 0; r < DemSide; ++r) {
                const int dr = DistanceToSpan(r, i);
                if (dr >= SrtmBandSamples)
                    continue;
                int* line = &distance[static_cast<std::size_t>(r) * DemSide];
                for (int c = 0; c < DemSide; ++c)
                    line[c] = std::min(line[c], std::max(dr, DistanceToSpan(c, j)));
            }
        }
    }
    std::vector<float> weights(DemWords);
    for (std::size_t n = 0; n < weights.size(); ++n)
        weights[n] = static_cast<float>(distance[n]) / SrtmBandSamples;
    return weights;
}

std::int16_t StoredWord(double height, bool accurate)
{
    const long metres = std::lround(height);
    if (!accurate && metres <= 0)
        return VoidWord;  // the sea, as in the generated relief
    const long stored = std::clamp<long>(metres + DemHeightOffset, 0, DemHeightMask);
    return static_cast<std::int16_t>(accurate ? stored : (stored | DemFilledBit));
}

}  // namespace

bool BlockCoversTile(const SrtmBlock& block)
{
    return block.At(1, 1).Data || block.At(1, 2).Data || block.At(2, 1).Data || block.At(2, 2).Data;
}

SrtmTileStats ApplySrtm(QByteArray& tile, const SrtmBlock& block)
{
    SrtmTileStats stats;
    if (tile.size() != DemBytes || !BlockCoversTile(block))
        return stats;
    Windows windows;
    for (int i = 0; i < SrtmBlock::Side; ++i) {
        for (int j = 0; j < SrtmBlock::Side; ++j) {
            const HgtView& view = block.At(i, j);
            if (view.Data && (view.Side == Srtm3Side || view.Side == Srtm1Side))
                AddSquare(windows, view, i, j);
        }
    }
    const std::vector<float> weights = BandWeights(block);
    auto* words = reinterpret_cast<uchar*>(tile.data());
    for (std::size_t n = 0; n < static_cast<std::size_t>(DemWords); ++n) {
        const double weight = weights[n];
        const double valid = windows.Valid[n];
        const double noData = windows.NoData[n];
        if (weight <= 0 || valid <= 0)
            continue;  // nothing from SRTM: the word underneath stays
        const double under = DecodeElevationWord(qFromLittleEndian<std::int16_t>(words + 2 * n)).Height;
        // The no-data part of the window takes the height underneath.
        const double validShare = valid / (valid + noData);
        const double srtm = validShare * (windows.Sum[n] / valid) + (1 - validShare) * under;
        const bool accurate = weight >= 1 && noData == 0;
        qToLittleEndian<std::int16_t>(StoredWord(weight * srtm + (1 - weight) * under, accurate),
                                      words + 2 * n);
        ++stats.FromSrtm;
        stats.Accurate += accurate;
    }
    return stats;
}

}  // namespace tiles
