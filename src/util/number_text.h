#pragma once
// Numbers as text with "." as decimal mark, whatever the user's locale.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace util {

// The general floating-point format: at most `precision` significant digits,
// trailing zeros and a bare decimal point dropped. Fixed notation while the
// integer part has at most `precision` digits and the magnitude is at least
// 0.00001; otherwise exponent form such as "1.5E20" or "1E-6". Zero is "0",
// NaN "NAN", infinities "INF" and "-INF". `precision` is taken within 1..17.
std::string FormatGeneral(double value, int precision = 15);

// The same text written into `buffer`, without an allocation: readers format
// two or three numbers per point of files of millions of points.
using GeneralText = std::array<char, 32>;
std::string_view FormatGeneral(double value, GeneralText& buffer, int precision = 15);

// Parses a whole number in the XML Schema double syntax: an optional sign,
// digits with at most one "." (at least one digit on either side of it) and
// an optional exponent "e" or "E" with optional sign and digits ("-12.5",
// "+3", "1.", ".5", "4.73e1", "1E-05"). Blanks (space, tab, CR, LF) around it
// are allowed; anything else is not. Only finite numbers are read: "NaN",
// "INF" and values beyond the range of a double (1e400) give std::nullopt,
// values too small for a double (1e-400) read as zero.
std::optional<double> ParseDouble(std::string_view text);

// A latitude or longitude in degrees in that syntax, within -90..90 or
// -180..180 (ends included); anything else gives std::nullopt.
std::optional<double> ParseLatitude(std::string_view text);
std::optional<double> ParseLongitude(std::string_view text);

// Both of a point's coordinates read (see ParseLatitude, ParseLongitude).
bool IsValidPosition(std::string_view lat, std::string_view lon);

}  // namespace util
