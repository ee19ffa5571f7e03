#include "engine/render_scale.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using engine::RenderScale;

// The scales chosen for `frames` frames of a renderer whose frame at scale
// s costs cost(s) milliseconds.
std::vector<double> Frames(RenderScale& scale, int frames, const std::function<double(double)>& cost)
{
    std::vector<double> chosen;
    for (int i = 0; i < frames; ++i)
        chosen.push_back(scale.AddFrame(cost(scale.Scale())));
    return chosen;
}

int Changes(const std::vector<double>& scales)
{
    int n = 0;
    for (std::size_t i = 1; i < scales.size(); ++i)
        n += scales[i] != scales[i - 1];
    return n;
}

TEST(RenderScale, ARendererThatKeepsUpStaysAtFullScale)
{
    RenderScale scale(25);
    // 17 ms a frame, with a cell built every 20th frame.
    int frame = 0;
    const auto chosen = Frames(scale, 400, [&](double) { return ++frame % 20 == 0 ? 120.0 : 17.0; });
    for (const double s : chosen)
        ASSERT_EQ(s, 1.0);
}

TEST(RenderScale, SlowFramesLowerTheScaleAsFarAsTheyNeed)
{
    struct Case {
        double FullMs;  // a frame at full scale, all of it filling pixels
        double Scale;   // the scale chosen after eight such frames
    } cases[] = {
        {18, 1.0},    // within the share of the period
        {19, 0.875},  // 19 * 0.77 = 14.5
        {26, 0.75},   // 26 * 0.56 = 14.6
        {30, 0.625},  // 30 * 0.56 = 16.9 is too much, 30 * 0.39 = 11.7
        {100, 0.5},   // never below the floor
    };
    for (const Case& c : cases) {
        RenderScale scale(25);
        const auto chosen = Frames(scale, 8, [&](double s) { return c.FullMs * s * s; });
        EXPECT_EQ(chosen[6], 1.0) << c.FullMs << ": seven frames decide nothing";
        EXPECT_EQ(chosen[7], c.Scale) << c.FullMs;
    }
}

TEST(RenderScale, NeverBelowTheFloor)
{
    RenderScale scale(25);
    const auto chosen = Frames(scale, 500, [](double) { return 200.0; });
    EXPECT_EQ(chosen.back(), RenderScale::Steps.back());
    for (const double s : chosen)
        EXPECT_GE(s, 0.5);
}

TEST(RenderScale, SettlesWithoutSwinging)
{
    // 8 ms that no scale saves and 20 ms of pixels at full scale: lowered
    // once, to 0.625 (15.8 ms), and kept there, since 0.75 would be
    // foretold at 22.7 ms.
    RenderScale scale(25);
    const auto chosen = Frames(scale, 2000, [](double s) { return 8 + 20 * s * s; });
    EXPECT_EQ(Changes(chosen), 1);
    EXPECT_EQ(chosen.back(), 0.625);
}

TEST(RenderScale, ComesBackUpStepByStepOnceFramesAreFast)
{
    RenderScale scale(25);
    Frames(scale, 8, [](double) { return 200.0; });
    ASSERT_EQ(scale.Scale(), 0.5);
    // The renderer speeds up: 4 ms a frame at any scale. Each step up waits
    // a second (40 frames) at the scale before.
    const auto chosen = Frames(scale, 200, [](double) { return 4.0; });
    EXPECT_EQ(chosen[38], 0.5);
    EXPECT_EQ(chosen[39], 0.625);
    EXPECT_EQ(chosen[78], 0.625);
    EXPECT_EQ(chosen[79], 0.75);
    EXPECT_EQ(chosen.back(), 1.0);
    EXPECT_EQ(Changes(chosen), 4);
}

TEST(RenderScale, StaysDownWhileARaiseWouldBeTooSlow)
{
    // 10 ms at the floor: fast, but at 0.625 it would be foretold at 15.6
    // ms, more than the share a raise may take.
    RenderScale scale(25);
    Frames(scale, 8, [](double) { return 100.0; });
    ASSERT_EQ(scale.Scale(), 0.5);
    const auto chosen = Frames(scale, 400, [](double) { return 10.0; });
    EXPECT_EQ(Changes(chosen), 0);
    EXPECT_EQ(chosen.back(), 0.5);
}

TEST(RenderScale, ResetReturnsToFullScale)
{
    RenderScale scale(25);
    Frames(scale, 8, [](double) { return 100.0; });
    ASSERT_LT(scale.Scale(), 1.0);
    scale.Reset();
    EXPECT_EQ(scale.Scale(), 1.0);
    // Nothing measured before the reset counts.
    EXPECT_EQ(Frames(scale, 7, [](double) { return 12.0; }).back(), 1.0);
}

}  // namespace
