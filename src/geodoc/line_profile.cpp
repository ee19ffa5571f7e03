#include "geodoc/line_profile.h"

#include <algorithm>
#include <array>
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
        timed_.reserve(points);
        speeds_.reserve(points);
        stepFrom_.reserve(points);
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
            timed_.push_back(profile_.Size());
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
    // The speeds of the segment's timed points (see the header).
    void FillSpeeds()
    {
        speeds_.clear();
        stepFrom_.clear();
        for (std::size_t k = 1; k < timed_.size(); ++k) {
            const std::size_t a = timed_[k - 1], b = timed_[k];
            const double dt = profile_.Seconds[b] - profile_.Seconds[a];
            if (dt > 0) {
                speeds_.push_back((profile_.DistanceM[b] - profile_.DistanceM[a]) / dt);
                stepFrom_.push_back(k - 1);
            }
        }
        const std::size_t steps = speeds_.size();
        if (steps > 0) {
            profile_.HasSpeed = true;
            const std::size_t window = std::min(SpeedWindow, steps);
            std::size_t leaving = 0;  // the first step from point k or after it
            for (std::size_t k = 0; k < timed_.size(); ++k) {
                while (leaving < steps && stepFrom_[leaving] < k)
                    ++leaving;
                const std::size_t first =
                    std::min(leaving - std::min(leaving, SpeedWindow / 2), steps - window);
                std::array<double, SpeedWindow> around{};
                std::copy_n(speeds_.begin() + static_cast<std::ptrdiff_t>(first), window, around.begin());
                const auto middle = around.begin() + static_cast<std::ptrdiff_t>(window / 2);
                std::nth_element(around.begin(), middle,
                                 around.begin() + static_cast<std::ptrdiff_t>(window));
                profile_.SpeedMps[timed_[k]] = *middle;
            }
        }
        timed_.clear();
    }

    LineProfile profile_;
    util::EllipsoidPoint previous_;
    bool havePosition_ = false;
    double path_ = 0;
    double start_ = 0;  // time of the line's first timed point
    // The segment's timed points (rows of the profile), and the steps
    // between them that took time.
    std::vector<std::size_t> timed_;
    std::vector<double> speeds_;
    std::vector<std::size_t> stepFrom_;  // the timed point each step leaves
};

}  // namespace

LineProfile LineProfileOf(std::span<GeoItem* const> points)
{
    ProfileWalk walk(points.size());
    for (GeoItem* point : points)
        walk.Add(*point);
    return walk.Finish();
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
