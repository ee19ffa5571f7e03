#include "geodoc/line_statistics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "geodoc/point_numbers.h"
#include "util/geodesic.h"

namespace geodoc {
namespace {

constexpr double MetresPerRadian = 6371008.8;  // mean earth radius
constexpr double RadiansPerDegree = std::numbers::pi / 180;

// Where a stop stretch began, with what the stop test needs of it.
struct Anchor {
    double lat = 0;
    double lon = 0;
    double cosLat = 1;
    double time = 0;
};

// Ground distance in metres for the stop test: a flat approximation, ample
// for telling 15 m from GPS noise.
double NearDistance(const Anchor& anchor, double lat, double lon)
{
    double dLon = lon - anchor.lon;
    if (dLon > 180)
        dLon -= 360;
    else if (dLon < -180)
        dLon += 360;
    const double x = dLon * anchor.cosLat;
    const double y = lat - anchor.lat;
    return MetresPerRadian * RadiansPerDegree * std::sqrt(x * x + y * y);
}

// The median of five in six comparisons; it runs once per fix.
static_assert(SpeedWindow == 5);
double MedianOfFive(const std::array<double, 5>& v)
{
    double a = v[0], b = v[1], c = v[2], d = v[3];
    if (a > b)
        std::swap(a, b);
    if (c > d)
        std::swap(c, d);
    // The lesser of a and c lies below three others, so below the median:
    // it gives way to the fifth value.
    if (a < c) {
        a = v[4];
        if (a > b)
            std::swap(a, b);
    } else {
        c = v[4];
        if (c > d)
            std::swap(c, d);
    }
    // The median of the five is the second least of these four.
    return a < c ? std::min(b, c) : std::min(a, d);
}

double MedianOf(std::span<const double> values)
{
    std::array<double, SpeedWindow> copy{};
    std::copy(values.begin(), values.end(), copy.begin());
    const auto middle = copy.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(copy.begin(), middle, copy.begin() + static_cast<std::ptrdiff_t>(values.size()));
    return *middle;
}

struct ElevationFix {
    double seconds;  // NaN without a time
    double metres;
};

// Ascent and descent of the elevations in order (see the header).
std::pair<double, double> Climb(const std::vector<ElevationFix>& fixes)
{
    // The window slides over times in order only.
    const bool allTimed =
        std::none_of(fixes.begin(), fixes.end(),
                     [](const ElevationFix& f) { return std::isnan(f.seconds); }) &&
        std::is_sorted(fixes.begin(), fixes.end(),
                       [](const ElevationFix& a, const ElevationFix& b) { return a.seconds < b.seconds; });
    double ascent = 0, descent = 0;
    double level = 0;
    std::size_t first = 0, end = 0;  // the window of fixes averaged
    double sum = 0;
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        double e = fixes[i].metres;
        if (allTimed) {
            const double t = fixes[i].seconds;
            while (end < fixes.size() && fixes[end].seconds <= t + ClimbSmoothSeconds)
                sum += fixes[end++].metres;
            while (fixes[first].seconds < t - ClimbSmoothSeconds)
                sum -= fixes[first++].metres;
            e = sum / static_cast<double>(end - first);
        }
        if (i == 0) {
            level = e;
        } else if (e - level >= ClimbHysteresisM) {
            ascent += e - level;
            level = e;
        } else if (level - e >= ClimbHysteresisM) {
            descent += level - e;
            level = e;
        }
    }
    return {ascent, descent};
}

// Walks the points of one line, or of a track's segments one after the
// other, gathering what the figures need.
class LineWalk {
public:
    // The next points begin a new segment: no step leads to them.
    void Break()
    {
        CloseStop();
        havePosition_ = false;
        haveTime_ = false;
        haveAnchor_ = false;
    }

    void Add(const GeoItem& point)
    {
        if (!HasPosition(point))
            return;
        ++stats_.Points;
        const double lat = LatitudeOf(point);
        const double lon = LongitudeOf(point);
        const util::EllipsoidPoint here = util::MakeEllipsoidPoint(lat, lon);
        if (havePosition_)
            path_ += util::EllipsoidDistance(previous_, here);
        previous_ = here;
        havePosition_ = true;

        const std::optional<double> seconds = UtcSecondsOf(point.Time);
        if (const std::optional<double> ele = ElevationOf(point)) {
            fixes_.push_back({seconds.value_or(std::numeric_limits<double>::quiet_NaN()), *ele});
            minEle_ = std::min(minEle_, *ele);
            maxEle_ = std::max(maxEle_, *ele);
        }
        if (seconds)
            AddTime(*seconds, lat, lon, here.CosPhi);
    }

    LineStatistics Finish()
    {
        Break();
        stats_.LengthM = path_;
        if (anyStep_) {
            stats_.DurationS = duration_;
            stats_.MovingS = std::max(0.0, duration_ - stopped_);
            if (duration_ > 0)
                stats_.AverageSpeedMps = timedPath_ / duration_;
            if (*stats_.MovingS > 0)
                stats_.MovingSpeedMps = timedPath_ / *stats_.MovingS;
        }
        if (speedCount_ > 0 && speedCount_ < SpeedWindow)
            topSpeed_ = MedianOf(std::span(speeds_.data(), speedCount_));
        if (speedCount_ > 0)
            stats_.MaxSpeedMps = topSpeed_;
        if (!fixes_.empty()) {
            const auto [ascent, descent] = Climb(fixes_);
            stats_.AscentM = ascent;
            stats_.DescentM = descent;
            stats_.MinEleM = minEle_;
            stats_.MaxEleM = maxEle_;
        }
        return stats_;
    }

private:
    void AddTime(double t, double lat, double lon, double cosLat)
    {
        if (haveTime_) {
            const double dt = t - lastTime_;
            const double step = path_ - lastTimedPath_;
            anyStep_ = true;
            if (dt > 0) {
                duration_ += dt;
                timedPath_ += step;
                AddSpeed(step / dt);
            }
        }
        haveTime_ = true;
        lastTime_ = t;
        lastTimedPath_ = path_;

        if (haveAnchor_ && NearDistance(anchor_, lat, lon) <= StopRadiusM) {
            lastNearTime_ = t;
            return;
        }
        CloseStop();
        haveAnchor_ = true;
        anchor_ = {lat, lon, cosLat, t};
        lastNearTime_ = t;
    }

    // Counts the stretch that stayed near the anchor as a stop when it
    // lasted long enough.
    void CloseStop()
    {
        if (haveAnchor_ && lastNearTime_ - anchor_.time >= StopSeconds)
            stopped_ += lastNearTime_ - anchor_.time;
        haveAnchor_ = false;
    }

    void AddSpeed(double speed)
    {
        speeds_[speedCount_ % SpeedWindow] = speed;
        ++speedCount_;
        if (speedCount_ >= SpeedWindow)
            topSpeed_ = std::max(topSpeed_, MedianOfFive(speeds_));
    }

    LineStatistics stats_;
    util::EllipsoidPoint previous_;
    bool havePosition_ = false;
    double path_ = 0;  // length so far

    bool haveTime_ = false;
    bool anyStep_ = false;  // two timed points followed each other
    double lastTime_ = 0;
    double lastTimedPath_ = 0;
    double duration_ = 0;
    double timedPath_ = 0;  // length of the steps that took time

    bool haveAnchor_ = false;
    Anchor anchor_;
    double lastNearTime_ = 0;
    double stopped_ = 0;

    std::array<double, SpeedWindow> speeds_{};
    std::size_t speedCount_ = 0;
    double topSpeed_ = 0;

    std::vector<ElevationFix> fixes_;
    double minEle_ = std::numeric_limits<double>::infinity();
    double maxEle_ = -std::numeric_limits<double>::infinity();
};

}  // namespace

LineStatistics LineStatisticsOf(std::span<const GeoItem* const> points)
{
    LineWalk walk;
    for (const GeoItem* point : points)
        walk.Add(*point);
    return walk.Finish();
}

std::optional<LineStatistics> StatisticsOf(const GeoItem& item)
{
    if (item.Kind != ItemKind::Container)
        return std::nullopt;
    static const std::vector<GeoItem*> none;
    const std::vector<GeoItem*>& children = item.Children ? *item.Children : none;
    switch (item.ItemType) {
        case ItemType::Route:
        case ItemType::Segment:
            return LineStatisticsOf(children);
        case ItemType::Track: {
            LineWalk walk;
            for (const GeoItem* segment : children) {
                walk.Break();
                if (segment->Children)
                    for (const GeoItem* point : *segment->Children)
                        walk.Add(*point);
            }
            return walk.Finish();
        }
        default:
            return std::nullopt;
    }
}

}  // namespace geodoc
