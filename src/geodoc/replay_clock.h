#pragma once
// The clock of a replay: the seconds of the line reached so far, running at
// one of a few paces (the recorded times sped up by a factor), paused or
// not, and stopping at the line's end.
#include <array>
#include <cstddef>

namespace geodoc {

// The paces offered, slowest first.
inline constexpr std::array<int, 4> ReplayFactors{1, 10, 60, 300};

class ReplayClock {
public:
    // A clock at 0 for a line this many replay seconds long, at `factor`
    // (one of ReplayFactors; others take the nearest lower one).
    explicit ReplayClock(double duration, int factor = ReplayFactors[1]);

    // Lets `wallSeconds` of real time pass: the line's time moves on by them
    // times the factor, unless paused, and stops at the end.
    void Advance(double wallSeconds);
    // Puts the clock at a moment of the line (clamped to it).
    void SetTime(double seconds);
    double Time() const { return time_; }
    double Duration() const { return duration_; }
    bool Ended() const { return time_ >= duration_; }

    int Factor() const { return ReplayFactors[factorIndex_]; }
    // The next pace up or down; the fastest and slowest stay.
    void Faster();
    void Slower();

    bool Paused() const { return paused_; }
    void TogglePause() { paused_ = !paused_; }

private:
    double duration_;
    double time_ = 0;
    std::size_t factorIndex_ = 0;
    bool paused_ = false;
};

}  // namespace geodoc
