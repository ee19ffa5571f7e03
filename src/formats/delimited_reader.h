#pragma once
// Point lists of one point per line: delimited text (".csv", ".asc":
// longitude,latitude,name in decimal degrees) and TomTom itineraries
// (".itn": longitude|latitude|name|... in hundred-thousandths of a degree).
// Fields after the name are ignored.
#include <string>
#include <string_view>

#include "geodoc/geo_document.h"

namespace formats {

// Waypoints. 1 at least one line gave a point; 0 none did (the item tree is
// left as it was); -1 no path or no such file; CannotOpen (-50) the
// file cannot be opened or read.
geodoc::ReaderResult ReadDelimitedFile(const std::string& path, geodoc::ReadTarget& target);

// The same for the one route "Route 1" of an itinerary.
geodoc::ReaderResult ReadItineraryFile(const std::string& path, geodoc::ReadTarget& target);

// The three fields of a point line, each trimmed. A name that begins with
// a double quote runs to its closing quote, separators included, with
// doubled quotes read as one; without a closing quote it ends at the next
// separator.
struct PointLineFields {
    std::string_view Lon;
    std::string_view Lat;
    std::string Name;  // as written in the file, unquoted
};
PointLineFields SplitPointLine(std::string_view line, char separator);

}  // namespace formats
