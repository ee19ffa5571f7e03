/*
 * Keeps the frames of the last second in a deque ordered by finish time, so the oldest sit at the
 * front. Each query first drops frames a second old or older, then counts the rest or takes the
 * median of their costs. Line puts both into the frame-time text with the render scale.
 */
#include "app/frame_stats.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace app {

void FrameStats::AddFrame(Clock::time_point end, double ms)
{
    frames_.push_back({end, ms});
    Forget(end);
}

void FrameStats::Forget(Clock::time_point now)
{
    // Drops frames from the front while they ended one second or more before `now`. A frame ending
    // exactly 1 s earlier is already gone. This holds only while frames are added in order of
    // their end times.
    while (!frames_.empty() && now - frames_.front().End >= std::chrono::seconds(1))
        frames_.pop_front();
}

int FrameStats::FramesPerSecond(Clock::time_point now)
{
    Forget(now);
    return static_cast<int>(frames_.size());
}

double FrameStats::MedianMs(Clock::time_point now)
{
    Forget(now);
    if (frames_.empty())
        return 0;
    std::vector<double> costs;
    costs.reserve(frames_.size());
    for (const Frame& frame : frames_)
        costs.push_back(frame.Ms);
    // For an even count the median is the mean of the two middle costs. nth_element puts the upper
    // one at `middle`, and the largest value below it is the lower one. For example, {4, 10, 6, 8}
    // gives middle 2, upper 8 and lower 6, so the result is 7. For {5, 9, 7} it returns 7.
    const std::size_t middle = costs.size() / 2;
    std::nth_element(costs.begin(), costs.begin() + static_cast<std::ptrdiff_t>(middle), costs.end());
    if (costs.size() % 2 == 1)
        return costs[middle];
    const double upper = costs[middle];
    const double lower =
        *std::max_element(costs.begin(), costs.begin() + static_cast<std::ptrdiff_t>(middle));
    return (lower + upper) / 2;
}

std::string FrameStats::Line(Clock::time_point now, double renderScale)
{
    // snprintf cuts the text to the 79 characters that fit the buffer.
    char text[80];
    std::snprintf(text, sizeof text, "%d fps, median frame %.1f ms, scale %.2f", FramesPerSecond(now),
                  MedianMs(now), renderScale);
    return text;
}

}  // namespace app
