#pragma once
// NMEA 0183 logs: one track of the fixes ("RMC", completed by the "GGA"
// and "GLL" sentences that follow it) and a waypoint group of the "WPL"
// sentences. The talker may be any satellite system's (GP, GN, GL, GA, GB,
// BD, GQ, GI). A log without any "RMC" gives its "GGA" fixes as the track,
// with their times of day and no date. Sentences need a valid checksum;
// other identifiers are ignored.
#include <optional>
#include <string>
#include <string_view>

#include "geodoc/geo_document.h"

namespace formats {

// 1 at least one fix or waypoint; 0 none (the item tree then holds only the
// root and the file information); -1 no path or no such file;
// CannotOpen (-50) the file cannot be opened or read.
geodoc::ReaderResult ReadNmeaFile(const std::string& path, geodoc::ReadTarget& target);

// A coordinate of a value field (ddmm.mmmm or dddmm.mmmm) and a hemisphere
// field (n, s, e, w in any case; s and w negative), computed in 32-bit
// floating point; none when either field is malformed.
std::optional<float> ParseNmeaCoordinate(std::string_view value, std::string_view hemisphere);

}  // namespace formats
