#include "tiles/world_colours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tiles {
namespace {

// A pixel counts as wholly one class when at most this share of it is of
// the other, and at most OtherShareAround of each pixel around it: small
// ponds do not tint the image, a coast blurs into the pixels next to it.
constexpr float PureShare = 0.2f;
constexpr float OtherShareAround = 0.5f;
// Mask rows read per world pixel row when measuring water shares.
constexpr int MaskRowStride = 3;
const QColor DeepSea(12, 22, 60);
// The world image draws some lakes (Titicaca, the lakes of Sweden and
// Finland) nearly black. Lake water darker than LakeFloor (in luma) is drawn
// towards LakeBlue, the darker the more; seas are kept as they are.
constexpr float LakeFloor = 45.0f;
const QColor LakeBlue(30, 65, 110);

float Luma(const std::uint8_t* rgb)
{
    return 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
}

// Shares of water and of lakes alone in each pixel of an image of the given
// size.
struct Shares {
    std::vector<float> Water;
    std::vector<float> Lakes;
};

// One level of a pyramid of colour sums: each pixel holds the sums of red,
// green, blue and weight over the pure pixels of its block of the image.
struct Level {
    int Width = 0;
    int Height = 0;
    std::vector<std::array<float, 4>> Sums;
    std::array<float, 4>& At(int x, int y) { return Sums[static_cast<std::size_t>(y) * Width + x]; }
};

// The colours of the pure pixels kept, each other pixel given the mean
// colour of the pure pixels in the smallest block around it (of 2, 4, 8 ...
// pixels a side) that has any: a pull-push fill, linear in the image's size.
QImage FillFromPure(const QImage& world, const std::vector<std::uint8_t>& pure, const QColor& fallback)
{
    const int width = world.width();
    const int height = world.height();
    std::vector<Level> levels;
    // Pull: sums of 2 x 2 blocks, level by level up to a single pixel.
    {
        Level first{(width + 1) / 2, (height + 1) / 2, {}};
        first.Sums.assign(static_cast<std::size_t>(first.Width) * first.Height, {0, 0, 0, 0});
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* line = world.constScanLine(y);
            for (int x = 0; x < width; ++x) {
                if (!pure[static_cast<std::size_t>(y) * width + x])
                    continue;
                auto& sum = first.At(x / 2, y / 2);
                sum[0] += line[3 * x];
                sum[1] += line[3 * x + 1];
                sum[2] += line[3 * x + 2];
                sum[3] += 1;
            }
        }
        levels.push_back(std::move(first));
    }
    while (levels.back().Width > 1 || levels.back().Height > 1) {
        Level& below = levels.back();
        Level next{(below.Width + 1) / 2, (below.Height + 1) / 2, {}};
        next.Sums.assign(static_cast<std::size_t>(next.Width) * next.Height, {0, 0, 0, 0});
        for (int y = 0; y < below.Height; ++y) {
            for (int x = 0; x < below.Width; ++x) {
                const auto& from = below.At(x, y);
                auto& to = next.At(x / 2, y / 2);
                for (int i = 0; i < 4; ++i)
                    to[i] += from[i];
            }
        }
        levels.push_back(std::move(next));
    }
    // Push: each block's mean colour, or its parent's where it has no pure
    // pixel; the weight then marks a colour as set.
    auto& top = levels.back().At(0, 0);
    if (top[3] > 0)
        top = {top[0] / top[3], top[1] / top[3], top[2] / top[3], 1};
    else
        top = {static_cast<float>(fallback.red()), static_cast<float>(fallback.green()),
               static_cast<float>(fallback.blue()), 1};
    for (std::size_t k = levels.size() - 1; k-- > 0;) {
        Level& level = levels[k];
        Level& parent = levels[k + 1];
        for (int y = 0; y < level.Height; ++y) {
            for (int x = 0; x < level.Width; ++x) {
                auto& sum = level.At(x, y);
                if (sum[3] > 0)
                    sum = {sum[0] / sum[3], sum[1] / sum[3], sum[2] / sum[3], 1};
                else
                    sum = parent.At(x / 2, y / 2);
            }
        }
    }
    QImage out = world.copy();
    Level& first = levels.front();
    for (int y = 0; y < height; ++y) {
        std::uint8_t* line = out.scanLine(y);
        for (int x = 0; x < width; ++x) {
            if (pure[static_cast<std::size_t>(y) * width + x])
                continue;
            // Bilinear between the filled blocks, so that no block edges show.
            const float fx = std::clamp((x + 0.5f) / 2 - 0.5f, 0.0f, first.Width - 1.0f);
            const float fy = std::clamp((y + 0.5f) / 2 - 0.5f, 0.0f, first.Height - 1.0f);
            const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
            const int x1 = std::min(x0 + 1, first.Width - 1), y1 = std::min(y0 + 1, first.Height - 1);
            const float wx = fx - x0, wy = fy - y0;
            for (int ch = 0; ch < 3; ++ch) {
                const float top = first.At(x0, y0)[ch] * (1 - wx) + first.At(x1, y0)[ch] * wx;
                const float bottom = first.At(x0, y1)[ch] * (1 - wx) + first.At(x1, y1)[ch] * wx;
                line[3 * x + ch] = static_cast<std::uint8_t>(std::lround(top * (1 - wy) + bottom * wy));
            }
        }
    }
    return out;
}

}  // namespace

namespace {

Shares SharesOf(const WaterMask& mask, int width, int height)
{
    std::vector<double> water(static_cast<std::size_t>(width) * height, 0.0);
    std::vector<double> lakes(water.size(), 0.0);
    std::vector<int> rowsRead(height, 0);
    const double colsPerPixel = static_cast<double>(WaterMask::Cols) / width;
    for (int r = MaskRowStride / 2; r < WaterMask::Rows; r += MaskRowStride) {
        const int y = static_cast<int>(static_cast<long long>(r) * height / WaterMask::Rows);
        ++rowsRead[y];
        double* out = &water[static_cast<std::size_t>(y) * width];
        double* lakeOut = &lakes[static_cast<std::size_t>(y) * width];
        for (const WaterMask::Run& run : mask.RunsOfRow(r)) {
            if (run.Class == LandPixel)
                continue;
            const int first = static_cast<int>(run.Begin / colsPerPixel);
            const int last = std::min(width - 1, static_cast<int>((run.End - 1) / colsPerPixel));
            for (int x = first; x <= last; ++x) {
                const double begin = std::max<double>(run.Begin, x * colsPerPixel);
                const double end = std::min<double>(run.End, (x + 1) * colsPerPixel);
                out[x] += end - begin;
                if (run.Class >= FirstLakePixel)
                    lakeOut[x] += end - begin;
            }
        }
    }
    Shares shares{std::vector<float>(water.size()), std::vector<float>(water.size())};
    for (int y = 0; y < height; ++y) {
        const double whole = std::max(rowsRead[y], 1) * colsPerPixel;
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            shares.Water[i] = static_cast<float>(std::clamp(water[i] / whole, 0.0, 1.0));
            shares.Lakes[i] = static_cast<float>(std::clamp(lakes[i] / whole, 0.0, 1.0));
        }
    }
    return shares;
}

// Lifts a lake colour darker than the floor towards the lake blue.
void LightenDarkLake(std::uint8_t* rgb)
{
    const float luma = Luma(rgb);
    if (luma >= LakeFloor)
        return;
    const float t = (LakeFloor - luma) / LakeFloor;
    const int blue[3] = {LakeBlue.red(), LakeBlue.green(), LakeBlue.blue()};
    for (int ch = 0; ch < 3; ++ch)
        rgb[ch] = static_cast<std::uint8_t>(std::lround(rgb[ch] * (1 - t) + blue[ch] * t));
}

}  // namespace

std::vector<float> WaterShares(const WaterMask& mask, int width, int height)
{
    return SharesOf(mask, width, height).Water;
}

WorldColours SplitWorldColours(const QImage& world, const WaterMask& mask)
{
    const QImage rgb = world.convertToFormat(QImage::Format_RGB888);
    const Shares both = SharesOf(mask, rgb.width(), rgb.height());
    const std::vector<float>& shares = both.Water;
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
                    const float share =
                        shares[static_cast<std::size_t>(yy) * width + (x + dx + width) % width];
                    least = std::min(least, share);
                    most = std::max(most, share);
                }
            }
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            land[i] = shares[i] <= PureShare && most <= OtherShareAround;
            water[i] = shares[i] >= 1 - PureShare && least >= 1 - OtherShareAround;
        }
    }
    // Water pixels mostly of lakes give a lake colour to the water around
    // them, so they are lightened before the fill.
    QImage waterSource = rgb.copy();
    for (int y = 0; y < height; ++y) {
        std::uint8_t* line = waterSource.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            if (water[i] && both.Lakes[i] > 0.5f * shares[i])
                LightenDarkLake(line + 3 * x);
        }
    }
    const QColor anyLand(110, 110, 80);
    return {FillFromPure(rgb, land, anyLand), FillFromPure(waterSource, water, DeepSea)};
}

}  // namespace tiles
