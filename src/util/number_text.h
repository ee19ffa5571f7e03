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

// Parses a whole decimal number ("-12.5", "3", "1e3") with "." as decimal
// mark. Leading and trailing blanks are allowed; anything else is not.
std::optional<double> ParseDouble(std::string_view text);

}  // namespace util
