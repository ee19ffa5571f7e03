#include "util/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace util {

std::string_view FormatGeneral(double value, GeneralText& buffer, int precision)
{
    char* const begin = buffer.data();
    const auto copy = [begin](std::string_view text) {
        std::copy(text.begin(), text.end(), begin);
        return std::string_view(begin, text.size());
    };
    if (std::isnan(value))
        return copy("NAN");
    if (std::isinf(value))
        return copy(value < 0 ? "-INF" : "INF");
    if (value == 0)
        return copy("0");
    precision = std::clamp(precision, 1, 17);

    // The correctly rounded significant digits, "d.ddde+XX"; the decimal
    // exponent of the rounded value decides the notation.
    const double magnitude = std::fabs(value);
    char sci[40];
    const char* const sciEnd =
        std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific, precision - 1).ptr;
    const char* const e = std::find(static_cast<const char*>(sci), sciEnd, 'e');
    int exponent = 0;
    std::from_chars(e + 2, sciEnd, exponent);
    if (e[1] == '-')
        exponent = -exponent;
    char digits[17];
    digits[0] = sci[0];
    int count = 1;
    for (const char* d = sci + 2; d < e; ++d)
        digits[count++] = *d;
    while (count > 1 && digits[count - 1] == '0')
        --count;

    char* out = begin;
    if (value < 0)
        *out++ = '-';
    if (exponent >= precision || magnitude < 0.00001) {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            out = std::copy(digits + 1, digits + count, out);
        }
        *out++ = 'E';
        out = std::to_chars(out, begin + buffer.size(), exponent).ptr;
    } else if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -exponent - 1, '0');
        out = std::copy(digits, digits + count, out);
    } else {
        const int integerDigits = exponent + 1;
        if (count <= integerDigits) {
            out = std::copy(digits, digits + count, out);
            out = std::fill_n(out, integerDigits - count, '0');
        } else {
            out = std::copy(digits, digits + integerDigits, out);
            *out++ = '.';
            out = std::copy(digits + integerDigits, digits + count, out);
        }
    }
    return {begin, static_cast<std::size_t>(out - begin)};
}

std::string FormatGeneral(double value, int precision)
{
    GeneralText buffer;
    return std::string(FormatGeneral(value, buffer, precision));
}

namespace {

bool IsXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The length of the digit run at `at`.
std::size_t DigitRun(std::string_view text, std::size_t at)
{
    std::size_t n = at;
    while (n < text.size() && IsDigit(text[n]))
        ++n;
    return n - at;
}

// True when `text` (blanks already trimmed) is a number in the XML Schema
// double syntax without the NaN and infinity words.
bool IsNumberSyntax(std::string_view text)
{
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    const std::size_t whole = DigitRun(text, at);
    at += whole;
    std::size_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        fraction = DigitRun(text, at);
        at += fraction;
    }
    if (whole == 0 && fraction == 0)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        const std::size_t exponent = DigitRun(text, at);
        if (exponent == 0)
            return false;
        at += exponent;
    }
    return at == text.size();
}

// Roughly the power of ten of a number of valid syntax: positive for a
// large magnitude, negative for a small one. Only its sign is used, to tell
// overflow from underflow.
long long DecimalOrder(std::string_view text)
{
    const std::size_t e = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = text.substr(e + 1);
        const bool negative = digits.front() == '-';
        if (digits.front() == '-' || digits.front() == '+')
            digits.remove_prefix(1);
        for (const char c : digits) {
            exponent = std::min<long long>(exponent * 10 + (c - '0'), 1'000'000'000);
        }
        if (negative)
            exponent = -exponent;
    }
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos)
        return -1;  // zero
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const long long position =
        first < point ? static_cast<long long>(point - first) : -static_cast<long long>(first - point) + 1;
    return position + exponent;
}

// True for a plain decimal ("-47.123", "8.5", "+.5", "007") whose integer
// part, of at most three digits, is below `limit`: such a text is a number
// within -limit..limit whatever its fraction, so it needs no conversion.
// Nearly every coordinate a reader writes is one. False says nothing.
bool PlainDecimalBelow(std::string_view text, int limit)
{
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    int whole = 0;
    std::size_t wholeDigits = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
        if (++wholeDigits > 3)
            return false;
        whole = whole * 10 + (text[at] - '0');
    }
    std::size_t fractionDigits = 0;
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && IsDigit(text[at]); ++at)
            ++fractionDigits;
    }
    return at == text.size() && wholeDigits + fractionDigits > 0 && whole < limit;
}

std::optional<double> ParseInRange(std::string_view text, double limit)
{
    const std::optional<double> value = ParseDouble(text);
    if (!value || *value < -limit || *value > limit)
        return std::nullopt;
    return value;
}

// The value of a plain decimal ("-47.1234567", "8.5", ".5", "12.") with at
// most 15 digits, without from_chars: the digits make an integer below 2^53
// and the power of ten is at most 10^15, both exact as doubles, so their one
// rounded quotient is the correctly rounded value, as from_chars gives it.
// Nearly every coordinate and elevation a reader stores is one; anything
// else gives std::nullopt and takes the full reading.
std::optional<double> PlainDecimalValue(std::string_view text)
{
    static constexpr double PowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* at = text.data();
    const char* const end = at + text.size();
    const bool negative = at < end && *at == '-';
    if (at < end && (*at == '-' || *at == '+'))
        ++at;
    // Digits beyond 19 wrap the integer; such texts are refused below.
    std::uint64_t digits = 0;
    const char* const whole = at;
    for (; at < end && IsDigit(*at); ++at)
        digits = digits * 10 + static_cast<unsigned>(*at - '0');
    std::ptrdiff_t count = at - whole;
    std::ptrdiff_t fraction = 0;
    if (at < end && *at == '.') {
        const char* const first = ++at;
        for (; at < end && IsDigit(*at); ++at)
            digits = digits * 10 + static_cast<unsigned>(*at - '0');
        fraction = at - first;
        count += fraction;
    }
    if (at != end || count == 0 || count > 15)
        return std::nullopt;
    const double value = static_cast<double>(digits) / PowersOfTen[fraction];
    return negative ? -value : value;
}

}  // namespace

std::optional<double> ParseDouble(std::string_view text)
{
    while (!text.empty() && IsXmlBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsXmlBlank(text.back()))
        text.remove_suffix(1);
    if (const std::optional<double> plain = PlainDecimalValue(text))
        return plain;
    if (!IsNumberSyntax(text))
        return std::nullopt;
    // from_chars takes no "+", and the syntax is checked already.
    if (text.front() == '+')
        text.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // Too large is no number; too small is zero (of the written sign).
        if (DecimalOrder(text) > 0)
            return std::nullopt;
        return text.front() == '-' ? -0.0 : 0.0;
    }
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> ParseLatitude(std::string_view text)
{
    return ParseInRange(text, 90);
}

std::optional<double> ParseLongitude(std::string_view text)
{
    return ParseInRange(text, 180);
}

bool IsValidPosition(std::string_view lat, std::string_view lon)
{
    // The full reading only for what the plain form does not settle.
    return (PlainDecimalBelow(lat, 90) || ParseLatitude(lat)) &&
           (PlainDecimalBelow(lon, 180) || ParseLongitude(lon));
}

}  // namespace util
