#include "geodoc/point_numbers.h"

#include "util/number_text.h"

namespace geodoc {

void MakePointNumbers(GeoItem& item)
{
    item.NumberFlags = 0;
    item.Numbers = PointNumbers{};
    if (item.Kind != ItemKind::Point)
        return;
    const std::optional<double> lat = util::ParseLatitude(item.Coord.Lat.view());
    const std::optional<double> lon = util::ParseLongitude(item.Coord.Lon.view());
    if (lat && lon) {
        item.Numbers.Lat = *lat;
        item.Numbers.Lon = *lon;
        item.NumberFlags |= PositionReadFlag;
    }
    if (const std::optional<double> alt = util::ParseDouble(item.Coord.Alt.view())) {
        item.Numbers.Alt = *alt;
        item.NumberFlags |= AltReadFlag;
    }
}

}  // namespace geodoc
