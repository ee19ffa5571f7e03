#pragma once
// Who made the data built into the program, for the About window and, in
// short, for the pictures and tracks the program saves. The resources come
// from these sources only (see tools/databuild).
#include <string_view>

namespace resources {

inline constexpr std::string_view DataCredits =
    "Elevation: ETOPO5 5-minute global relief, NOAA National Geophysical Data Center (public domain).\n"
    "Imagery and world map: Blue Marble, NASA Earth Observatory (public domain).\n"
    "Coastlines, seas and lakes: © OpenStreetMap contributors, openstreetmap.org (Open Database Licence, "
    "ODbL).\n"
    "Place names, countries and regions: GeoNames, geonames.org (CC BY 4.0).\n"
    "Volcanoes: the world volcano list of the globe.gl examples (MIT licence).";

// The relief, imagery and place-name sources in two short lines, printed
// under a saved view and written into a recorded track.
inline constexpr std::string_view CaptionCredits[2] = {
    "Relief: ETOPO5, NOAA - Imagery: Blue Marble, NASA",
    "Place names: GeoNames.org (CC BY 4.0)",
};

}  // namespace resources
