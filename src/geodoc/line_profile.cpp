#include "geodoc/line_profile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>

#include "geodoc/line_statistics.h"
#include "geodoc/point_numbers.h"
#include "util/geodesic.h"

namespace geodoc {
namespace {

constexpr double None = std::numeric_limits<double>::quiet_NaN();

// Walks the points of one line, or of a track's segments one after the
// other, filling the profile.
class ProfileWalk {
public:
    explicit ProfileWalk(std::size_t points)
    {
        profile_.DistanceM.reserve(points);
        profile_.ElevationM.reserve(points);
        profile_.Seconds.reserve(points);
        profile_.SpeedMps.reserve(points);
        profile_.Items.reserve(points);
    }

    // The next points begin a new segment: no step leads to them.
    void Break()
    {
        FillSpeeds();
        havePosition_ = false;
    }

    void Add(GeoItem& point)
    {
        if (!HasPosition(point))
            return;
        const util::EllipsoidPoint here = util::MakeEllipsoidPoint(LatitudeOf(point), LongitudeOf(point));
        if (havePosition_)
            path_ += util::EllipsoidDistance(previous_, here);
        previous_ = here;
        havePosition_ = true;

        const std::optional<double> elevation = ElevationOf(point);
        profile_.HasElevation = profile_.HasElevation || elevation.has_value();
        double seconds = None;
        if (const std::optional<double> utc = UtcSecondsOf(point.Time)) {
            if (!profile_.HasTime)
                start_ = *utc;
            profile_.HasTime = true;
            seconds = *utc - start_;
        }
        profile_.DistanceM.push_back(path_);
        profile_.ElevationM.push_back(elevation.value_or(None));
        profile_.Seconds.push_back(seconds);
        profile_.SpeedMps.push_back(None);
        profile_.Items.push_back(&point);
    }

    LineProfile Finish()
    {
        Break();
        return std::move(profile_);
    }

private:
    // The speeds of the segment's timed points (see the header), worked
    // out in place: first the speed of each step that took time is put at
    // the point it leads to, then each timed point's median of the steps
    // around it takes the place of its step. A step is read before the
    // point it leads to is written.
    void FillSpeeds()
    {
        const std::size_t begin = segmentStart_, end = profile_.Size();
        segmentStart_ = end;
        const double* seconds = profile_.Seconds.data();
        const double* distance = profile_.DistanceM.data();
        double* speed = profile_.SpeedMps.data();
        std::size_t steps = 0, previous = end;
        for (std::size_t r = begin; r < end; ++r) {
            if (std::isnan(seconds[r]))
                continue;
            if (previous != end && seconds[r] > seconds[previous]) {
                speed[r] = (distance[r] - distance[previous]) / (seconds[r] - seconds[previous]);
                ++steps;
            }
            previous = r;
        }
        if (steps == 0)
            return;
        profile_.HasSpeed = true;
        const std::size_t window = std::min(SpeedWindow, steps);
        struct Step {
            std::size_t row;  // the point the step leads to
            double speed;
        };
        std::deque<Step> around;  // the steps read and still needed, from step `dropped` on
        std::size_t dropped = 0, read = begin;
        const auto take = [&] {
            if (!std::isnan(speed[read]))
                around.push_back({read, speed[read]});
            ++read;
        };
        for (std::size_t k = begin; k < end; ++k) {
            if (std::isnan(seconds[k]))
                continue;
            while (read <= k)
                take();
            // The steps that lead to this point or to one before it.
            std::size_t leaving = dropped;
            for (const Step& step : around)
                leaving += step.row <= k ? 1 : 0;
            const std::size_t first = std::min(leaving - std::min(leaving, SpeedWindow / 2), steps - window);
            while (dropped + around.size() < first + window && read < end)
                take();
            for (; dropped < first; ++dropped)
                around.pop_front();
            std::array<double, SpeedWindow> values{};
            for (std::size_t i = 0; i < window; ++i)
                values[i] = around[i].speed;
            const auto middle = values.begin() + static_cast<std::ptrdiff_t>(window / 2);
            std::nth_element(values.begin(), middle, values.begin() + static_cast<std::ptrdiff_t>(window));
            speed[k] = *middle;
        }
    }

    LineProfile profile_;
    util::EllipsoidPoint previous_;
    bool havePosition_ = false;
    double path_ = 0;
    double start_ = 0;              // time of the line's first timed point
    std::size_t segmentStart_ = 0;  // the segment's first row
};

}  // namespace

LineProfile LineProfileOf(std::span<GeoItem* const> points)
{
    ProfileWalk walk(points.size());
    for (GeoItem* point : points)
        walk.Add(*point);
    return walk.Finish();
}

std::optional<std::pair<double, double>> ValueRange(std::span<const double> values)
{
    std::optional<std::pair<double, double>> range;
    for (const double v : values) {
        if (std::isnan(v))
            continue;
        if (!range)
            range.emplace(v, v);
        range->first = std::min(range->first, v);
        range->second = std::max(range->second, v);
    }
    return range;
}

std::optional<LineProfile> ProfileOf(const GeoItem& item)
{
    if (item.Kind != ItemKind::Container)
        return std::nullopt;
    static const std::vector<GeoItem*> none;
    const std::vector<GeoItem*>& children = item.Children ? *item.Children : none;
    switch (item.ItemType) {
        case ItemType::Route:
        case ItemType::Segment:
            return LineProfileOf(children);
        case ItemType::Track: {
            std::size_t points = 0;
            for (const GeoItem* segment : children)
                points += segment->ChildCount();
            ProfileWalk walk(points);
            for (const GeoItem* segment : children) {
                walk.Break();
                if (segment->Children)
                    for (GeoItem* point : *segment->Children)
                        walk.Add(*point);
            }
            return walk.Finish();
        }
        default:
            return std::nullopt;
    }
}

std::size_t NearestByDistance(const LineProfile& profile, double distanceM)
{
    const std::vector<double>& d = profile.DistanceM;
    if (d.empty())
        return 0;
    const auto after = std::lower_bound(d.begin(), d.end(), distanceM);
    if (after == d.begin())
        return 0;
    if (after == d.end())
        return d.size() - 1;
    const auto before = after - 1;
    return static_cast<std::size_t>((distanceM - *before <= *after - distanceM ? before : after) - d.begin());
}

}  // namespace geodoc
