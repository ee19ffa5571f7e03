/*
 * Holds a grid of web tiles at one zoom covering a rectangle of global pixels. Each tile is a
 * vector of floats, empty until set, indexed row by row as Tiles() lists them. AxisOf turns the
 * cell edges on one axis into weighted mosaic pixels, and Mean combines a row table and a column
 * table into area means over the tiles that hold data. Float buffers are taken from, and given
 * back to, the current thread's spares.
 */
#include "tiles/web_mosaic.h"

#include <algorithm>

namespace tiles {
namespace {

// A read decodes dozens of web tiles of up to 768 KB of floats each. Given
// back to the system after every read, their pages were faulted in anew by
// the next one (a fifth of a read's time); the buffers of a mosaic are kept
// for the next decodes on the same thread instead.
constexpr std::size_t MostSpareBuffers = 40;
thread_local std::vector<std::vector<float>> spareBuffers;

// A buffer of `count` values, from the spares where one is large enough;
// what it holds is to be overwritten.
std::vector<float> TakeBuffer(std::size_t count)
{
    for (auto it = spareBuffers.begin(); it != spareBuffers.end(); ++it) {
        if (it->capacity() >= count) {
            std::vector<float> buffer = std::move(*it);
            spareBuffers.erase(it);
            buffer.resize(count);  // within the capacity: nothing allocated
            return buffer;
        }
    }
    // No spare is large enough, so a fresh zero-filled vector is made.
    return std::vector<float>(count);
}

}  // namespace

bool DecodeWebTile(const QImage& image, int size, ServiceKind kind, HeightEncoding encoding,
                   std::vector<float>& values)
{
    // A tile of the wrong size is refused, and `values` is left unchanged.
    if (image.width() != size || image.height() != size)
        return false;
    // Converting gives three bytes per pixel in R, G, B order, whatever the image's format.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int channels = kind == ServiceKind::Elevation ? 1 : 3;
    // A 256-pixel elevation tile takes 65536 floats; an imagery tile takes 196608.
    const std::size_t count = static_cast<std::size_t>(size) * size * channels;
    // `values` keeps its own storage when it is large enough; the spares are asked only otherwise.
    if (values.capacity() < count)
        values = TakeBuffer(count);
    values.resize(count);
    float* out = values.data();
    for (int y = 0; y < size; ++y) {
        const uchar* line = rgb.constScanLine(y);
        if (kind == ServiceKind::Elevation) {
            for (int x = 0; x < size; ++x, line += 3)
                *out++ = static_cast<float>(DecodeHeight(encoding, line[0], line[1], line[2]));
        } else {
            // Each scan line is read through its own pointer, so padding at the end of lines is
            // skipped.
            for (int x = 0; x < 3 * size; ++x)
                *out++ = line[x];
        }
    }
    return true;
}

WebMosaic::WebMosaic(int zoom, int size, int channels, double x0, double x1, double y0, double y1)
    : zoom_(zoom), size_(size), channels_(channels)
{
    // For x0 300, x1 800 and 256-pixel tiles, firstX_ is 1 and lastX is ceil(3.125) - 1 = 3, so 3
    // tiles span pixels 256 to 1024.
    firstX_ = static_cast<long long>(std::floor(x0 / size));
    firstY_ = static_cast<long long>(std::floor(y0 / size));
    const long long lastX = static_cast<long long>(std::ceil(x1 / size)) - 1;
    const long long lastY = static_cast<long long>(std::ceil(y1 / size)) - 1;
    across_ = static_cast<int>(std::max(0LL, lastX - firstX_ + 1));
    down_ = static_cast<int>(std::max(0LL, lastY - firstY_ + 1));
    tiles_.resize(static_cast<std::size_t>(across_) * down_);
}

WebMosaic::~WebMosaic()
{
    // Only filled buffers are kept, and only up to the cap; the rest are freed with the mosaic.
    for (std::vector<float>& values : tiles_)
        if (!values.empty() && spareBuffers.size() < MostSpareBuffers)
            spareBuffers.push_back(std::move(values));
}

std::vector<WebTile> WebMosaic::Tiles() const
{
    std::vector<WebTile> tiles;
    tiles.reserve(tiles_.size());
    for (int r = 0; r < down_; ++r) {
        for (int c = 0; c < across_; ++c)
            tiles.push_back(WebTileOfPixel((firstX_ + c) * size_, (firstY_ + r) * size_, zoom_, size_));
    }
    return tiles;
}

void WebMosaic::SetFromCoarser(std::size_t n, const std::vector<float>& coarser, int levels)
{
    // Without a coarser tile, this one stays as it is.
    if (coarser.empty())
        return;
    const WebTile tile = Tiles()[n];
    // `coarser` is indexed with this mosaic's size and channel count, and each of its pixels is
    // repeated parts x parts times. With levels 1 and size 256, part is 128, and tile X 5 takes
    // the right half of the coarser tile's columns.
    const int parts = 1 << levels;
    const int part = size_ / parts;  // pixels of `coarser` that this tile spans
    const int offsetX = (tile.X % parts) * part;
    const int offsetY = (tile.Y % parts) * part;
    std::vector<float>& values = tiles_[n];
    // TakeBuffer returns exactly this size, and the loop overwrites every value.
    values = TakeBuffer(static_cast<std::size_t>(size_) * size_ * channels_);
    float* out = values.data();
    for (int y = 0; y < size_; ++y) {
        const int cy = offsetY + y / parts;
        for (int x = 0; x < size_; ++x) {
            const float* from =
                &coarser[(static_cast<std::size_t>(cy) * size_ + offsetX + x / parts) * channels_];
            for (int k = 0; k < channels_; ++k)
                *out++ = from[k];
        }
    }
}

bool WebMosaic::HasAny() const
{
    return std::any_of(tiles_.begin(), tiles_.end(), [](const auto& t) { return !t.empty(); });
}

WebMosaic::Axis WebMosaic::AxisOf(const std::vector<double>& edges, bool columns) const
{
    Axis axis;
    const long long first = (columns ? firstX_ : firstY_) * size_;
    const int count = columns ? across_ : down_;
    const long long end = first + static_cast<long long>(count) * size_;
    // For each cell between two edges, lists the overlapped mosaic pixels with their overlap as
    // weight, clipped to the mosaic. First[n] is where cell n's entries begin, and a final entry
    // closes the table.
    for (std::size_t n = 0; n + 1 < edges.size(); ++n) {
        axis.First.push_back(static_cast<int>(axis.Tile.size()));
        const double from = std::max(edges[n], static_cast<double>(first));
        const double to = std::min(edges[n + 1], static_cast<double>(end));
        for (long long p = static_cast<long long>(std::floor(from)); p < to; ++p) {
            // Edges 10.5 and 12.25 give pixel 10 weight 0.5, pixel 11 weight 1 and pixel 12 weight
            // 0.25.
            const double weight = std::min<double>(p + 1, to) - std::max<double>(p, from);
            // A cell wholly outside the mosaic, or of zero width, gets no entries.
            if (weight <= 0)
                continue;
            const long long local = p - first;
            // Local pixel 300 with size 256 is pixel 44 of the mosaic's second tile along this
            // axis.
            axis.Tile.push_back(static_cast<int>(local / size_));
            axis.Pixel.push_back(static_cast<int>(local % size_));
            axis.Weight.push_back(static_cast<float>(weight));
        }
    }
    axis.First.push_back(static_cast<int>(axis.Tile.size()));
    return axis;
}

bool WebMosaic::Mean(const Axis& rows, int row, const Axis& cols, int col, float* out) const
{
    // Any channel count other than 1 is read as 3.
    return channels_ == 1 ? MeanOf<1>(rows, row, cols, col, out) : MeanOf<3>(rows, row, cols, col, out);
}

// The channel count as a constant lets the compiler keep the sums in
// registers: the means are most of the time a tile takes.
template <int Channels>
bool WebMosaic::MeanOf(const Axis& rows, int row, const Axis& cols, int col, float* out) const
{
    float sum[Channels] = {};
    float total = 0;
    const int firstCol = cols.First[col];
    const int endCol = cols.First[col + 1];
    for (int i = rows.First[row]; i < rows.First[row + 1]; ++i) {
        // Points at the first tile of this tile row, indexed as Tiles() lists them.
        const std::vector<float>* tileRow = &tiles_[static_cast<std::size_t>(rows.Tile[i]) * across_];
        const std::size_t lineStart = static_cast<std::size_t>(rows.Pixel[i]) * size_;
        const float rowWeight = rows.Weight[i];
        for (int j = firstCol; j < endCol; ++j) {
            const std::vector<float>& tile = tileRow[cols.Tile[j]];
            // Tiles not set are left out, so the mean covers only the pixels that exist.
            if (tile.empty())
                continue;
            const float* pixel = tile.data() + (lineStart + cols.Pixel[j]) * Channels;
            // A NaN first value marks a pixel without data, which is left out as well.
            if (std::isnan(pixel[0]))
                continue;
            const float weight = rowWeight * cols.Weight[j];
            for (int k = 0; k < Channels; ++k)
                sum[k] += weight * pixel[k];
            total += weight;
        }
    }
    if (total <= 0) {
        for (int k = 0; k < Channels; ++k)
            out[k] = NoValue;
        return false;
    }
    // A pixel of weight 0.5 holding 100 and one of weight 1 holding 130 give (50 + 130) / 1.5 =
    // 120.
    for (int k = 0; k < Channels; ++k)
        out[k] = sum[k] / total;
    return true;
}

}  // namespace tiles
