#pragma once
// The profile of a route, a track or a track segment: for every point with
// a position, how far along the line it lies, its elevation, the time since
// the line's first timed point and the speed there, with the point itself,
// so that a place on a drawn profile leads back to its point.
//
// - Distance: the geodesics between consecutive points on the WGS 84
//   ellipsoid, as LineStatistics measures the length; a track's segments
//   follow one another without the gap between them.
// - Time: seconds since the first timed point of the line (a track's gap
//   between segments included).
// - Speed: at a timed point, the median of the SpeedWindow fix-to-fix speeds
//   around it within its segment. A single stray fix makes two fast steps,
//   which the median passes over, so it shows no spike.
// A value a point lacks is NaN.
#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "geodoc/geo_item.h"

namespace geodoc {

struct LineProfile {
    std::vector<double> DistanceM;  // ascending
    std::vector<double> ElevationM;
    std::vector<double> Seconds;
    std::vector<double> SpeedMps;
    std::vector<GeoItem*> Items;  // the point each value belongs to
    bool HasElevation = false;    // some point has an elevation
    bool HasTime = false;         // some point has a time
    bool HasSpeed = false;        // some point has a speed

    std::size_t Size() const { return DistanceM.size(); }
    bool Empty() const { return DistanceM.empty(); }
    double LengthM() const { return DistanceM.empty() ? 0 : DistanceM.back(); }
};

// A route, track or track segment; none for any other item.
std::optional<LineProfile> ProfileOf(const GeoItem& item);

// The points of one line in order.
LineProfile LineProfileOf(std::span<GeoItem* const> points);

// The least and greatest of `values` (a profile's elevations or speeds);
// none when all are NaN.
std::optional<std::pair<double, double>> ValueRange(std::span<const double> values);

// The profile point nearest `distanceM` along the line; 0 for an empty
// profile.
std::size_t NearestByDistance(const LineProfile& profile, double distanceM);

}  // namespace geodoc
