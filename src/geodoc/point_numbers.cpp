/*
 * Fills a point item's numeric latitude, longitude and altitude from its coordinate texts, and
 * sets a flag for each that parsed so readers of Numbers know which values hold.
 */
#include "geodoc/point_numbers.h"

#include <cstdint>

#include "util/number_text.h"

namespace geodoc {
namespace {

// Degrees within -180..180 in units of 1e-7, rounded half away from zero.
std::int32_t ToE7(double degrees)
{
    const double units = degrees * 1e7;
    // Adding or subtracting 0.5 before the cast truncates toward zero, which rounds half away from
    // zero: 2.5 units becomes 3 and -2.5 becomes -3.
    return static_cast<std::int32_t>(units < 0 ? units - 0.5 : units + 0.5);
}

}  // namespace

void MakePointNumbers(GeoItem& item)
{
    // Both are reset first, so a repeated call or a non-point item leaves no stale numbers or
    // flags.
    item.NumberFlags = 0;
    item.Numbers = PointNumbers{};
    if (item.Kind != ItemKind::Point)
        return;
    const std::optional<double> lat = util::ParseLatitude(item.Coord.Lat.view());
    const std::optional<double> lon = util::ParseLongitude(item.Coord.Lon.view());
    if (lat && lon) {
        item.Numbers.LatE7 = ToE7(*lat);
        item.Numbers.LonE7 = ToE7(*lon);
        item.NumberFlags |= PositionReadFlag;
    }
    if (const std::optional<double> alt = util::ParseDouble(item.Coord.Alt.view())) {
        item.Numbers.Alt = static_cast<float>(*alt);
        item.NumberFlags |= AltReadFlag;
    }
}

}  // namespace geodoc
