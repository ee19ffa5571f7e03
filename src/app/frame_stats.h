#pragma once
// Frame-time statistics for the optional frame-time line (F3): how many
// frames the last second drew and the median cost (tick plus drawing) of
// those frames, and the scale the 3D scene is drawn at.
#include <chrono>
#include <deque>
#include <string>

namespace app {

class FrameStats {
public:
    using Clock = std::chrono::steady_clock;

    // A frame finished at `end` after costing `ms` milliseconds of work.
    void AddFrame(Clock::time_point end, double ms);
    // Frames that finished within the second before `now`.
    int FramesPerSecond(Clock::time_point now);
    // Median cost of those frames; 0 without any.
    double MedianMs(Clock::time_point now);
    // "25 fps, median frame 12.3 ms, scale 0.75" for the scene drawn at
    // 0.75 of the window's size.
    std::string Line(Clock::time_point now, double renderScale);

private:
    void Forget(Clock::time_point now);

    struct Frame {
        Clock::time_point End;
        double Ms;
    };
    std::deque<Frame> frames_;
};

}  // namespace app
