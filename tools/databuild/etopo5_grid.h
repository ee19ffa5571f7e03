#pragma once
// The ETOPO5 relief grid as carried by the "ETOPO5" resource.
#include <string>
#include <string_view>

namespace databuild {

inline constexpr int EtopoRows = 2161;     // -90 .. +90 in 1/12 degree steps
inline constexpr int EtopoColumns = 4320;  // 0 .. 359 11/12 degrees east

// The ROSE variable of etopo5.cdf (float metres, rows south to north) as
// little-endian int16, row r at latitude -90 + r/12, column c at longitude
// c/12 east. Throws when the variable is missing, has another shape, or holds
// a value that is not a height in int16 range.
std::string EtopoGridBytes(std::string_view cdfFile);

}  // namespace databuild
