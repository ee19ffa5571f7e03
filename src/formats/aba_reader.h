#pragma once
// Palm Desktop address books (.aba): an address record becomes a waypoint
// when its coordinate text field holds a position, written "garmin" followed
// by two hexadecimal semicircle values.
#include <optional>
#include <string>
#include <string_view>

#include "geodoc/geo_document.h"

namespace formats {

// 1 read (a record cut short gives a waypoint only when its coordinate text
// was read in full, and the read warns that the file ended early); -1 no path or no such file; -3 no
// address-book signature; 0 the file cannot be opened.
geodoc::ReaderResult ReadAbaFile(const std::string& path, geodoc::ReadTarget& target);

struct AbaPosition {
    double Lat = 0;
    double Lon = 0;
};

// "garmin 20000000 C0000000" (any case, words split at blanks): latitude
// and longitude from signed 32-bit semicircles. None for any other text.
std::optional<AbaPosition> ParseGarminPosition(std::string_view text);

}  // namespace formats
