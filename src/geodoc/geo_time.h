#pragma once
// ISO 8601 time stamps of KML and GPX files, and their display.
#include <array>
#include <string>
#include <string_view>

#include "geodoc/geo_item.h"

namespace geodoc {

// Parses "YYYY-MM-DDThh:mm:ss[.fff][Z|+hh:mm|-hh:mm]" (case-insensitive).
// Valid is 1 only when a clock time was read; the date may be left out
// ("T12:00:00" is today at noon), a date alone gives Valid 0. The value stays
// in the file's clock; ZoneMinutes is the offset it names, the machine's
// current offset when it names none. Never fails: bad input gives Valid 0.
GeoTime ParseIsoTime(std::string_view text);

// The instant of a time in UTC as "YYYY-MM-DDThh:mm:ss[.fff]Z", rounded to
// the millisecond, the fraction written only when it is not zero. Empty when
// the time is not valid or its UTC date falls outside the years 1 to 9999.
// Written into `buffer` without an allocation: writers format one per point.
using IsoTimeText = std::array<char, 32>;
std::string_view FormatUtcIsoTime(const GeoTime& time, IsoTimeText& buffer);

// The machine's current offset from UTC, minutes east.
int LocalZoneMinutes();

// The user's short date, a blank and the long time (no zone); empty when the
// time is not valid.
std::string FormatGeoTime(const GeoTime& time);

}  // namespace geodoc
