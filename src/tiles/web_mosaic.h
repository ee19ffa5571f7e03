#pragma once
// Web tiles of one zoom laid side by side, decoded to floats (three
// channels of colour or one of height), and resampled onto boxes of
// latitude and longitude by area: each box takes the mean of the pixels
// under it, each weighted by the share of it the box covers. So a box a
// pixel and a half wide mixes two pixels rather than picking one, and
// finer source pixels never alias.
#include <QImage>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "tiles/tile_service.h"
#include "tiles/web_mercator.h"

namespace tiles {

inline constexpr float NoValue = std::numeric_limits<float>::quiet_NaN();

// Decodes a web tile of size x size pixels into `values`, row by row: R,
// G and B for imagery, the height for elevation. False when the image is
// not of that size.
bool DecodeWebTile(const QImage& image, int size, ServiceKind kind, HeightEncoding encoding,
                   std::vector<float>& values);

class WebMosaic {
public:
    // The tiles covering global pixel columns [x0, x1) and rows [y0, y1)
    // at `zoom`; columns may run past either end of the world (they wrap).
    WebMosaic(int zoom, int size, int channels, double x0, double x1, double y0, double y1);
    // Keeps the tiles' buffers for the next mosaics on this thread.
    ~WebMosaic();
    WebMosaic(const WebMosaic&) = delete;
    WebMosaic& operator=(const WebMosaic&) = delete;

    int Zoom() const { return zoom_; }
    int Size() const { return size_; }
    int Channels() const { return channels_; }

    // The tiles the mosaic needs, in its order (row by row).
    std::vector<WebTile> Tiles() const;

    // Sets tile n (in the order of Tiles()) from its decoded values.
    void SetValues(std::size_t n, std::vector<float> values) { tiles_[n] = std::move(values); }
    // Sets tile n from the matching quarter (or smaller part) of `coarser`,
    // a decoded tile `levels` zooms coarser, each of its pixels spread over
    // 2^levels x 2^levels.
    void SetFromCoarser(std::size_t n, const std::vector<float>& coarser, int levels);
    const std::vector<float>& Values(std::size_t n) const { return tiles_[n]; }
    bool HasAny() const;

    // Which pixels a row or column of boxes covers, and by how much.
    struct Axis {
        std::vector<int> Tile;      // mosaic tile row or column
        std::vector<int> Pixel;     // pixel inside that tile
        std::vector<float> Weight;  // share of the pixel the box covers
        std::vector<int> First;     // per box: first entry, entries up to First[n + 1]
    };
    // The weights along one axis for boxes [edges[n], edges[n + 1]) in
    // global pixel positions.
    Axis AxisOf(const std::vector<double>& edges, bool columns) const;
    // The mean of box (row, col) of the axes into `out` (Channels values);
    // false where nothing under it has data.
    bool Mean(const Axis& rows, int row, const Axis& cols, int col, float* out) const;

private:
    template <int Channels>
    bool MeanOf(const Axis& rows, int row, const Axis& cols, int col, float* out) const;

    int zoom_;
    int size_;
    int channels_;
    long long firstX_;  // global tile column of mosaic column 0 (unwrapped)
    long long firstY_;
    int across_;
    int down_;
    std::vector<std::vector<float>> tiles_;  // empty: no data
};

}  // namespace tiles
