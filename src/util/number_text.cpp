#include "util/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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

std::optional<double> ParseDouble(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars would take a second sign after the "+".
        if (!text.empty() && (text.front() == '-' || text.front() == '+'))
            return std::nullopt;
    }
    if (text.empty())
        return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

}  // namespace util
