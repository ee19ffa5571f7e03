#pragma once
// Figures of a route, a track or a track segment, computed from the numeric
// view of its points (point_numbers.h): length on the WGS 84 ellipsoid,
// duration and moving time, speeds, climbing and the elevation range.
//
// The rules:
// - Length: the sum of the geodesics between consecutive points.
// - Duration: the time from each timed point to the next one added up;
//   steps back in time add nothing.
// - Moving time: the duration less the stops. A stop is a stretch of at
//   least StopSeconds in which every fix stays within StopRadiusM of the
//   stretch's first fix: GPS noise around a point where nobody moves.
// - Ascent and descent: GPS elevations wander by metres within seconds, so
//   they are first averaged over ClimbSmoothSeconds either side of each fix
//   (when every point with an elevation has a time; else taken as they are),
//   then counted with a hysteresis of ClimbHysteresisM: a change counts once
//   the elevation has moved that far from the last counted level. On
//   simulated 1 Hz logs with GPS-like noise this came closest to the true
//   climb of the choices tried (hysteresis alone of 2 to 10 m, averages of
//   2 to 15 fixes with 3 to 8 m); see the README.
// - Lowest and highest elevation: of the points as read.
// - Top speed: for every run of SpeedWindow consecutive fix-to-fix speeds
//   their median, and the highest of those; a single stray fix makes two
//   fast steps, which the median of five passes over. Lines with fewer steps
//   take the median of all they have.
// - A track's figures are its segments' together; the time between two
//   segments is not part of the duration.
// Fields that need times or elevations are absent where the points have none.
#include <cstddef>
#include <optional>
#include <span>

#include "geodoc/geo_item.h"

namespace geodoc {

inline constexpr double StopRadiusM = 15;
inline constexpr double StopSeconds = 60;
inline constexpr double ClimbSmoothSeconds = 15;
inline constexpr double ClimbHysteresisM = 5;
inline constexpr std::size_t SpeedWindow = 5;

struct LineStatistics {
    std::size_t Points = 0;
    double LengthM = 0;
    std::optional<double> DurationS;
    std::optional<double> MovingS;
    std::optional<double> AverageSpeedMps;  // length over duration
    std::optional<double> MovingSpeedMps;   // length over moving time
    std::optional<double> MaxSpeedMps;
    std::optional<double> AscentM;
    std::optional<double> DescentM;
    std::optional<double> MinEleM;
    std::optional<double> MaxEleM;
};

// A route, track or track segment; none for any other item.
std::optional<LineStatistics> StatisticsOf(const GeoItem& item);

// The points of one line in order; points without a position (HasPosition)
// are passed over.
LineStatistics LineStatisticsOf(std::span<const GeoItem* const> points);

}  // namespace geodoc
