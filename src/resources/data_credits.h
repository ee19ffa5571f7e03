#pragma once
// Who made the data built into the program, for the About window. The
// resources come from these sources only (see tools/databuild).
#include <string_view>

namespace resources {

inline constexpr std::string_view DataCredits =
    "Elevation: ETOPO5 5-minute global relief, NOAA National Geophysical Data Center (public domain).\n"
    "Imagery and world map: Blue Marble, NASA Earth Observatory (public domain).\n"
    "Coastlines, seas and lakes: © OpenStreetMap contributors, openstreetmap.org (Open Database Licence, "
    "ODbL).\n"
    "Place names, countries and regions: GeoNames, geonames.org (CC BY 4.0).\n"
    "Volcanoes: the world volcano list of the globe.gl examples (MIT licence).";

}  // namespace resources
