#include "engine/render_scale.h"

#include <algorithm>

namespace engine {
namespace {

// Frames judged together: the median of so many ignores a frame that also
// built a cell or waited for the window system.
constexpr std::size_t Window = 8;
// Slow: the median frame takes more than this share of the period, which
// leaves too little of the tick for the loader's hand-overs and the window
// system's own work.
constexpr double SlowShare = 0.72;
// A lower scale is chosen so that the frame should take at most this share
// of the period, and a higher one only when it should still stay within it.
constexpr double TargetShare = 0.6;
// Frames at one scale before it is raised again (one second): a scale just
// lowered is not raised straight back.
constexpr int FramesBeforeRaise = 40;

double Median(std::vector<double> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// What a frame costing `ms` at scale `from` would cost at scale `to`, taken
// as all of it filling pixels: more than the real change for a lower scale
// and less for a higher one, so that the scale moves by too little rather
// than too much, and a raise is never followed by a drop.
double Foretold(double ms, double from, double to)
{
    return ms * (to * to) / (from * from);
}

}  // namespace

RenderScale::RenderScale(double periodMs) : periodMs_(periodMs) {}

void RenderScale::Reset()
{
    MoveTo(0);
}

void RenderScale::MoveTo(std::size_t step)
{
    step_ = step;
    frames_.clear();
    framesAtScale_ = 0;
}

double RenderScale::AddFrame(double ms)
{
    frames_.push_back(ms);
    if (frames_.size() > Window)
        frames_.erase(frames_.begin());
    ++framesAtScale_;
    if (frames_.size() < Window)
        return Scale();
    const double median = Median(frames_);
    const double now = Scale();
    if (median > SlowShare * periodMs_) {
        std::size_t lower = step_;
        while (lower + 1 < Steps.size()) {
            ++lower;
            if (Foretold(median, now, Steps[lower]) <= TargetShare * periodMs_)
                break;
        }
        if (lower != step_)
            MoveTo(lower);
    } else if (step_ > 0 && framesAtScale_ >= FramesBeforeRaise &&
               Foretold(median, now, Steps[step_ - 1]) <= TargetShare * periodMs_) {
        MoveTo(step_ - 1);
    }
    return Scale();
}

}  // namespace engine
