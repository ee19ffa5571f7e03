// The frame-time line's figures: frames of the last second and their median.
#include "app/frame_stats.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using app::FrameStats;
using std::chrono::milliseconds;

// Frames are given as offsets from one start time, so each case is independent of the real clock.
// nowMs is the moment at which both figures are read.
struct Case {
    const char* what;
    std::vector<std::pair<int, double>> frames;  // end (ms after the start), cost (ms)
    int nowMs;
    int fps;
    double median;
};

// Worked cases: odd 30, 10, 20 sorts to 10, 20, 30, median 20. Even 10, 40, 20, 30 sorts to 10,
// 20, 30, 40, median (20+30)/2 = 25. At 1000 ms the frame ending at 0 is exactly a second old and
// drops out, leaving 10 and 20: 2 fps, median 15.
TEST(FrameStats, CountsTheLastSecondAndTakesTheMedianOfIt)
{
    const Case cases[] = {
        {"no frame", {}, 0, 0, 0},
        {"one frame", {{0, 12.5}}, 10, 1, 12.5},
        {"odd count", {{0, 30}, {25, 10}, {50, 20}}, 60, 3, 20},
        {"even count", {{0, 10}, {25, 40}, {50, 20}, {75, 30}}, 80, 4, 25},
        {"a frame a second old is gone", {{0, 100}, {500, 10}, {900, 20}}, 1000, 2, 15},
        {"all old", {{0, 5}, {10, 6}}, 2500, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh FrameStats per case, so no frame carries over between rows.
        FrameStats stats;
        const auto start = FrameStats::Clock::now();
        for (const auto& [end, ms] : c.frames)
            stats.AddFrame(start + milliseconds(end), ms);
        const auto now = start + milliseconds(c.nowMs);
        EXPECT_EQ(stats.FramesPerSecond(now), c.fps) << c.what;
        EXPECT_DOUBLE_EQ(stats.MedianMs(now), c.median) << c.what;
    }
}

TEST(FrameStats, LineGivesTheFiguresAndTheRenderScale)
{
    FrameStats stats;
    const auto start = FrameStats::Clock::now();
    // Frames end every 25 ms from 0 to 975. At 1000 the frame at 0 is dropped, leaving 39: 20 at
    // 12.34 ms and 19 at 11.0 ms. The 20th of the 39 sorted costs is 12.34, printed with one
    // decimal as 12.3. The scale is printed with two decimals.
    for (int i = 0; i < 40; ++i)
        stats.AddFrame(start + milliseconds(25 * i), i % 2 ? 12.34 : 11.0);
    EXPECT_EQ(stats.Line(start + milliseconds(1000), 0.75), "39 fps, median frame 12.3 ms, scale 0.75");
    // With no frames both figures are zero, still in the same fixed format.
    EXPECT_EQ(FrameStats().Line(start, 1), "0 fps, median frame 0.0 ms, scale 1.00");
}

}  // namespace
