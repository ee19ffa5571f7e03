#pragma once
// NMEA 0183 logs: one track of the fixes ("GPRMC", completed by the
// "GPGGA" and "GPGLL" sentences that follow it) and a waypoint group of the
// "GPWPL" sentences. Sentences need a valid checksum; other identifiers are
// ignored.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "geodoc/geo_document.h"

namespace formats {

// 1 at least one fix or waypoint; 0 none (the item tree then holds only the
// root and the file information); -1 no path or no such file;
// kReadCannotOpen (-50) the file cannot be opened or read.
int ReadNmeaFile(const std::string& path, geodoc::ReadTarget& target);

// A coordinate of a value field (ddmm.mmmm or dddmm.mmmm) and a hemisphere
// field (n, s, e, w in any case; s and w negative), computed in 32-bit
// floating point; none when either field is malformed.
std::optional<float> ParseNmeaCoordinate(std::string_view value, std::string_view hemisphere);

// The text of such a coordinate: general format with 15 significant digits,
// the text of util::FormatGeneral at a fraction of its cost (two texts per
// fix of a log of a million fixes), written into `buffer`.
std::string_view FormatNmeaCoordinate(float value, std::array<char, 32>& buffer);

}  // namespace formats
