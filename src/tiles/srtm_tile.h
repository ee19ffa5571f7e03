#pragma once
// Elevation tiles from SRTM squares: every 15 arc-second sample is the mean
// of the SRTM samples around it, no-data samples are filled from the tile
// underneath, and a band along the edge of the covered area blends into it.
#include <QByteArray>
#include <array>

#include "tiles/srtm_files.h"

namespace tiles {

// The samples of one square: Side x Side big-endian words, rows from the
// north edge. Data is null when no file covers the square.
struct HgtView {
    const uchar* Data = nullptr;
    int Side = 0;
};

// The 4 x 4 squares around an elevation tile: the tile's own 2 x 2 and a
// ring of neighbours, whose edge samples reach into the tile's edge samples
// and whose absence starts the blending band. Index i counts rows from the
// north, j columns from the west; the tile's own squares are i, j = 1..2.
struct SrtmBlock {
    static constexpr int Side = 4;
    std::array<HgtView, Side * Side> Squares;

    HgtView& At(int i, int j) { return Squares[static_cast<std::size_t>(i * Side + j)]; }
    const HgtView& At(int i, int j) const { return Squares[static_cast<std::size_t>(i * Side + j)]; }

    // The square at (i, j) for elevation tile (row, col) (1-based).
    static SrtmSquare SquareAt(int row, int col, int i, int j)
    {
        return {92 - 2 * row - i, 2 * col - 183 + j};
    }
};

// Width of the band, in 15 arc-second samples from the edge of the covered
// area, over which SRTM heights fade into the underlying relief.
inline constexpr int SrtmBandSamples = 24;

struct SrtmTileStats {
    int FromSrtm = 0;  // samples that took some of their height from SRTM
    int Accurate = 0;  // of those, samples wholly from valid SRTM samples
};

// True when one of the tile's own four squares is covered.
bool BlockCoversTile(const SrtmBlock& block);

// Replaces the samples of an elevation tile that the block's squares cover.
// `tile` holds the tile's words of the underlying relief (DemBytes; any
// other size is left alone). Samples wholly from valid SRTM samples are
// marked accurate; blended or filled ones are not.
SrtmTileStats ApplySrtm(QByteArray& tile, const SrtmBlock& block);

}  // namespace tiles
