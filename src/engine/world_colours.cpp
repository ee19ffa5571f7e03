/*
 * Splits the world image into a land picture and a water picture with the help of a water mask.
 * WaterShares gives each world pixel its water share, and SplitWorldColours marks the pixels whose
 * 3 x 3 neighbourhood is wholly land or wholly water. FillFromPure keeps those pixels and fills
 * each other pixel with the mean of the pure pixels within the smallest search radius that has
 * any, or else with a fallback colour. BoxSum supplies the window sums, wrapping east-west and cut
 * at the poles.
 */
#include "engine/world_colours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

// Pixels at most this share of the other class count as wholly one class.
constexpr float PureShare = 0.01f;
// Radii (in world pixels) searched for pure pixels, nearest first.
constexpr std::array<int, 3> SearchRadii = {3, 12, 48};
// Mask rows read per world pixel row when measuring water shares.
constexpr int MaskRowStride = 3;
// Fallback for water pixels that have no wholly water pixel within the largest search radius.
const QColor DeepSea(12, 22, 60);

// Sums of colour times weight and of weight over a square window, wrapping
// east-west and cut at the poles.
struct WeightedSums {
    std::vector<float> Colour;  // 3 per pixel
    std::vector<float> Weight;
};

// Replaces each value, per channel, by its sum over the (2 radius + 1) square around it, in two
// sliding passes: along rows the window wraps modulo width, and down columns the samples past the
// first and last rows are left out. Running sums are kept in double, and the line buffer is sized
// for the longer side so both passes can share it.
void BoxSum(std::vector<float>& values, int channels, int width, int height, int radius)
{
    std::vector<float> line(static_cast<std::size_t>(std::max(width, height)) * channels);
    // Along rows, wrapping.
    for (int y = 0; y < height; ++y) {
        float* row = &values[static_cast<std::size_t>(y) * width * channels];
        for (int ch = 0; ch < channels; ++ch) {
            double sum = 0;
            for (int d = -radius; d <= radius; ++d)
                sum += row[((d % width + width) % width) * channels + ch];
            for (int x = 0; x < width; ++x) {
                line[static_cast<std::size_t>(x) * channels + ch] = static_cast<float>(sum);
                // Slides the window one step: the sample at x + radius + 1 comes in and the one at
                // x - radius goes out.
                sum += row[((x + radius + 1) % width) * channels + ch];
                sum -= row[((x - radius) % width + width) % width * channels + ch];
            }
        }
        std::copy(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(width) * channels, row);
    }
    // Down columns, cut at the ends.
    for (int x = 0; x < width; ++x) {
        for (int ch = 0; ch < channels; ++ch) {
            auto at = [&](int y) -> float& { return values[(static_cast<std::size_t>(y) * width + x) * channels + ch]; };
            double sum = 0;
            // The window of row 0 holds rows 0..radius, or fewer when the image is shorter than
            // that.
            for (int y = 0; y <= std::min(radius, height - 1); ++y)
                sum += at(y);
            for (int y = 0; y < height; ++y) {
                line[y] = static_cast<float>(sum);
                if (y + radius + 1 < height)
                    sum += at(y + radius + 1);
                if (y - radius >= 0)
                    sum -= at(y - radius);
            }
            for (int y = 0; y < height; ++y)
                at(y) = line[y];
        }
    }
}

// The colours of the pure pixels kept, the others filled from the nearest
// ring of pure pixels.
QImage FillFromPure(const QImage& world, const std::vector<std::uint8_t>& pure, const QColor& fallback)
{
    const int width = world.width();
    const int height = world.height();
    const std::size_t count = static_cast<std::size_t>(width) * height;
    QImage out = world.copy();
    std::vector<std::uint8_t> done(pure);
    std::vector<float> colour(count * 3);
    std::vector<float> weight(count);
    for (int radius : SearchRadii) {
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* line = world.constScanLine(y);
            for (int x = 0; x < width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * width + x;
                // Pure pixels weigh 1 and carry their colour, and the others weigh 0, so after the
                // box sums colour / weight is the mean colour of the pure pixels in each window.
                weight[i] = pure[i];
                for (int ch = 0; ch < 3; ++ch)
                    colour[3 * i + ch] = pure[i] ? line[3 * x + ch] : 0.0f;
            }
        }
        BoxSum(colour, 3, width, height, radius);
        BoxSum(weight, 1, width, height, radius);
        bool left = false;
        for (int y = 0; y < height; ++y) {
            std::uint8_t* line = out.scanLine(y);
            for (int x = 0; x < width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * width + x;
                if (done[i])
                    continue;
                // A weight below 0.5 means the window holds no pure pixel, so the pixel waits for
                // a wider radius.
                if (weight[i] < 0.5f) {
                    left = true;
                    continue;
                }
                for (int ch = 0; ch < 3; ++ch)
                    line[3 * x + ch] = static_cast<std::uint8_t>(std::lround(colour[3 * i + ch] / weight[i]));
                done[i] = 1;
            }
        }
        // Returns as soon as a radius leaves no pixel unfilled; done keeps wider radii from
        // overwriting pixels filled at a smaller one.
        if (!left)
            return out;
    }
    // Pixels with no pure pixel within the largest radius take the fallback colour.
    for (int y = 0; y < height; ++y) {
        std::uint8_t* line = out.scanLine(y);
        for (int x = 0; x < width; ++x) {
            if (done[static_cast<std::size_t>(y) * width + x])
                continue;
            line[3 * x] = static_cast<std::uint8_t>(fallback.red());
            line[3 * x + 1] = static_cast<std::uint8_t>(fallback.green());
            line[3 * x + 2] = static_cast<std::uint8_t>(fallback.blue());
        }
    }
    return out;
}

}  // namespace

// Reads every third mask row, from row 1 on, and maps each one to a world row by proportion. For
// each world pixel it adds how many mask columns of non-land runs overlap that pixel's column
// range. The share is that total over the columns of all mask rows read for the world row, clamped
// to 0..1.
std::vector<float> WaterShares(const WaterMask& mask, int width, int height)
{
    std::vector<double> water(static_cast<std::size_t>(width) * height, 0.0);
    std::vector<int> rowsRead(height, 0);
    const double colsPerPixel = static_cast<double>(WaterMask::Cols) / width;
    for (int r = MaskRowStride / 2; r < WaterMask::Rows; r += MaskRowStride) {
        const int y = static_cast<int>(static_cast<long long>(r) * height / WaterMask::Rows);
        ++rowsRead[y];
        double* out = &water[static_cast<std::size_t>(y) * width];
        for (const WaterMask::Run& run : mask.RunsOfRow(r)) {
            if (run.Class == LandPixel)
                continue;
            // A run may cover parts of several pixels, and each pixel gets only the overlapping
            // length; with 4 mask columns per pixel, run 6..14 adds 2 to pixel 1, 4 to pixel 2 and
            // 2 to pixel 3.
            const int first = static_cast<int>(run.Begin / colsPerPixel);
            const int last = std::min(width - 1, static_cast<int>((run.End - 1) / colsPerPixel));
            for (int x = first; x <= last; ++x) {
                const double begin = std::max<double>(run.Begin, x * colsPerPixel);
                const double end = std::min<double>(run.End, (x + 1) * colsPerPixel);
                out[x] += end - begin;
            }
        }
    }
    std::vector<float> shares(water.size());
    for (int y = 0; y < height; ++y) {
        // The max(.., 1) keeps a world row that no mask row fell into from dividing by zero; its
        // shares stay 0.
        const double whole = std::max(rowsRead[y], 1) * colsPerPixel;
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            shares[i] = static_cast<float>(std::clamp(water[i] / whole, 0.0, 1.0));
        }
    }
    return shares;
}

WorldColours SplitWorldColours(const QImage& world, const WaterMask& mask)
{
    const QImage rgb = world.convertToFormat(QImage::Format_RGB888);
    const std::vector<float> shares = WaterShares(mask, rgb.width(), rgb.height());
    // A pixel is wholly land (or water) when it and its eight neighbours
    // are: the image blurs each coast over about a pixel.
    const int width = rgb.width();
    const int height = rgb.height();
    std::vector<std::uint8_t> land(shares.size());
    std::vector<std::uint8_t> water(shares.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float least = 1, most = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                const int yy = std::clamp(y + dy, 0, height - 1);
                for (int dx = -1; dx <= 1; ++dx) {
                    const float share = shares[static_cast<std::size_t>(yy) * width + (x + dx + width) % width];
                    least = std::min(least, share);
                    most = std::max(most, share);
                }
            }
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            // A pixel counts as pure land when even the wettest of its nine pixels is at most 1%
            // water, and as pure water when even the driest is at least 99% water. Coast pixels
            // are neither, so they get filled.
            land[i] = most <= PureShare;
            water[i] = least >= 1 - PureShare;
        }
    }
    const QColor anyLand(110, 110, 80);
    return {FillFromPure(rgb, land, anyLand), FillFromPure(rgb, water, DeepSea)};
}

}  // namespace engine
