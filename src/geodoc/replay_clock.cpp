/*
 * Keeps a replay's place in line seconds, clamped to 0..duration and advanced by wall time times a
 * pace from ReplayFactors.
 */
#include "geodoc/replay_clock.h"

#include <algorithm>

namespace geodoc {

ReplayClock::ReplayClock(double duration, int factor) : duration_(std::max(duration, 0.0))
{
    // Keeps the last factor not above the one asked for: 30 gives 10, and anything below 1 stays
    // at the slowest.
    for (std::size_t i = 0; i < ReplayFactors.size(); ++i)
        if (ReplayFactors[i] <= factor)
            factorIndex_ = i;
}

void ReplayClock::Advance(double wallSeconds)
{
    if (paused_ || wallSeconds <= 0)
        return;
    SetTime(time_ + wallSeconds * Factor());
}

void ReplayClock::SetTime(double seconds)
{
    time_ = std::clamp(seconds, 0.0, duration_);
}

void ReplayClock::Faster()
{
    if (factorIndex_ + 1 < ReplayFactors.size())
        ++factorIndex_;
}

void ReplayClock::Slower()
{
    if (factorIndex_ > 0)
        --factorIndex_;
}

}  // namespace geodoc
