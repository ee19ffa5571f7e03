#include "util/coord_text.h"

#include "util/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace util {

namespace {

// Stored as text so that they read exactly as a user would type them.
constexpr std::string_view DefaultLatitude = "18° 15' S";
constexpr std::string_view DefaultLongitude = "69° 40' W";

constexpr std::array<const char*, 8> CompassPoints = {"NE", "E", "SE", "S", "SW", "W", "NW", "N"};

// The largest five-decimal latitude below the pole.
constexpr double MaxLatitude = 89.99999;

constexpr double EarthRadius = 6378137.0;
constexpr double RadiansPerDegree = 0.017453292519943295;

// Rounds half away from zero to `maxDecimals` and writes the result with at
// least `minDecimals` decimals. A value that rounds to zero has no minus sign.
std::string FormatRounded(double value, int minDecimals, int maxDecimals)
{
    if (!std::isfinite(value))
        return FormatGeneral(value);
    const double scale = std::pow(10.0, maxDecimals);
    // From 2^52 on every double is a whole number: nothing to round.
    const double rounded = std::fabs(value) < 0x1p52 ? std::round(value * scale) / scale : value;
    char buf[400];
    const auto result = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, maxDecimals);
    std::string text(buf, result.ptr);

    if (maxDecimals > minDecimals) {
        const auto point = text.find('.');
        std::size_t keep = text.size();
        while (keep > point + 1 + static_cast<std::size_t>(minDecimals) && text[keep - 1] == '0')
            --keep;
        if (keep == point + 1)
            --keep;  // no bare decimal point when no decimals are wanted
        text.resize(keep);
    }
    if (text.front() == '-' && text.find_first_of("123456789") == std::string::npos)
        text.erase(0, 1);
    return text;
}

bool IsBlankOrControl(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlankOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsNumberChar(char c)
{
    return IsDigit(c) || c == '+' || c == ',' || c == '-' || c == '.';
}

// Takes the longest leading run of number characters off `text`.
std::string_view TakeNumberRun(std::string_view& text)
{
    std::size_t n = 0;
    while (n < text.size() && IsNumberChar(text[n]))
        ++n;
    const auto run = text.substr(0, n);
    text.remove_prefix(n);
    return run;
}

void SkipNonDigits(std::string_view& text)
{
    while (!text.empty() && !IsDigit(text.front()))
        text.remove_prefix(1);
}

// One part of a coordinate: an optional sign, digits and at most one decimal
// mark (point or comma). Anything else, such as "1-2", "+-4" or "1,234.5",
// does not convert.
std::optional<double> ConvertPart(std::string_view part)
{
    const std::string normal = NormaliseDecimalMark(part);
    std::string_view digits = normal;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
    if (std::count(digits.begin(), digits.end(), '.') > 1 ||
        std::none_of(digits.begin(), digits.end(), IsDigit) ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return IsDigit(c) || c == '.'; }))
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return negative ? -value : value;
}

double RoundTo5(double value)
{
    return std::fabs(value) < 0x1p52 ? std::round(value * 1e5) / 1e5 : value;
}

}  // namespace

std::optional<ParsedCoordinate> ParseCoordinate(std::string_view input, CoordKind kind)
{
    std::string upper(Trim(input));
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (upper.empty())
        return std::nullopt;

    // Only the first hemisphere letter counts; it is removed before the
    // numbers are read, wherever it stands.
    char letter = 0;
    if (const auto pos = upper.find_first_of("NSEWO"); pos != std::string::npos) {
        letter = upper[pos];
        upper.erase(pos, 1);
        kind = (letter == 'N' || letter == 'S') ? CoordKind::Latitude : CoordKind::Longitude;
    }

    std::string_view rest = Trim(upper);
    const auto degreesText = TakeNumberRun(rest);
    SkipNonDigits(rest);
    const auto minutesText = TakeNumberRun(rest);
    SkipNonDigits(rest);
    const auto secondsText = TakeNumberRun(rest);
    if (degreesText.empty())
        return std::nullopt;

    const auto degrees = ConvertPart(degreesText);
    if (!degrees)
        return std::nullopt;
    double magnitude = std::fabs(*degrees);
    if (!minutesText.empty()) {
        const auto minutes = ConvertPart(minutesText);
        if (!minutes)
            return std::nullopt;
        magnitude += *minutes / 60;
        if (!secondsText.empty()) {
            const auto seconds = ConvertPart(secondsText);
            if (!seconds)
                return std::nullopt;
            magnitude += *seconds / 3600;
        }
    }
    // The sign written on the degrees covers the minutes and seconds too.
    const double value = std::signbit(*degrees) ? -magnitude : magnitude;

    if (letter == 0) {
        if (kind == CoordKind::Latitude)
            letter = value >= 0 ? 'N' : 'S';
        else
            letter = value >= 0 ? 'E' : 'W';
    }
    const bool negate = letter == 'S' || letter == 'W' || letter == 'O';
    double result = negate ? -std::fabs(value) : std::fabs(value);

    // Rounding comes before the folding and wrapping so that their ranges
    // hold for the rounded value as well.
    if (kind == CoordKind::Latitude) {
        if (std::fabs(result) > 90)
            return std::nullopt;
        result = FoldLatitude(RoundTo5(result));
    } else {
        result = WrapLongitude(RoundTo5(result));
    }

    ParsedCoordinate parsed;
    parsed.text = FormatDecimal5(result);
    // The text is what callers show and store, so the number is read back
    // from it; both then agree to the last digit.
    std::from_chars(parsed.text.data(), parsed.text.data() + parsed.text.size(), parsed.degrees);
    return parsed;
}

std::string FormatDegMin(CoordKind kind, double degrees)
{
    const double magnitude = std::fabs(degrees);
    double whole = std::trunc(magnitude);
    double minutes = std::round((magnitude - whole) * 60 * 1000) / 1000;
    // A value a hair below a whole degree would otherwise show 60.0 minutes.
    if (minutes >= 60) {
        whole += 1;
        minutes -= 60;
    }
    const char letter = kind == CoordKind::Latitude ? (degrees >= 0 ? 'N' : 'S') : (degrees >= 0 ? 'E' : 'W');
    return FormatRounded(whole, 0, 0) + "\u00B0 " + FormatRounded(minutes, 1, 3) + "' " + letter;
}

std::string FormatDecimal1(double value)
{
    return FormatRounded(value, 1, 1);
}

std::string FormatDecimal5(double value)
{
    return FormatRounded(value, 1, 5);
}

std::string NormaliseDecimalMark(std::string_view text)
{
    std::string out(text);
    std::replace(out.begin(), out.end(), ',', '.');
    return out;
}

double WrapAngle360(double degrees)
{
    if (degrees >= 0 && degrees < 360)
        return degrees;
    // fmod is exact, so whole turns come off without rounding error at any
    // magnitude; a negative whole number of turns ends at 360, not 0.
    const double rest = std::fmod(degrees, 360.0);
    return degrees < 0 ? rest + 360 : rest;
}

double WrapLongitude(double degrees)
{
    const double wrapped = WrapAngle360(degrees);
    return wrapped > 180 ? wrapped - 360 : wrapped;
}

double FoldLatitude(double degrees)
{
    if (!(std::fabs(degrees) >= 90))
        return degrees;
    return std::signbit(degrees) ? -MaxLatitude : MaxLatitude;
}

int TruncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    using Limits = std::numeric_limits<int>;
    const double whole = std::trunc(value);
    if (whole >= Limits::max())
        return Limits::max();
    if (whole <= Limits::min())
        return Limits::min();
    return static_cast<int>(whole);
}

std::string CompassPointOf(double headingDegrees)
{
    // 0.0222222 rather than 1/45: a heading of exactly 67.5 still gives "NE".
    const int index = TruncToInt(WrapAngle360(headingDegrees - 22.5) * 0.0222222);
    return CompassPoints[static_cast<std::size_t>(std::clamp(index, 0, 7))];
}

double SurfaceDistance(double lat1, double lon1, double lat2, double lon2)
{
    if (lat1 == lat2 && lon1 == lon2)
        return 0;
    const double p1 = lat1 * RadiansPerDegree;
    const double p2 = lat2 * RadiansPerDegree;
    const double dl = (lon2 - lon1) * RadiansPerDegree;
    const double c = std::sin(p1) * std::sin(p2) + std::cos(p1) * std::cos(p2) * std::cos(dl);
    if (std::isnan(c))
        return 0;
    // Rounding can push the cosine a hair past ±1 for nearly identical or
    // nearly antipodal points.
    return EarthRadius * std::acos(std::clamp(c, -1.0, 1.0));
}

double SlantDistance(double lat1, double lon1, double alt1, double lat2, double lon2, double alt2)
{
    const double s = SurfaceDistance(lat1, lon1, lat2, lon2);
    const double h = std::fabs(alt1 - alt2);
    return h > 1 ? std::hypot(s, h) : s;
}

LatLon DefaultPosition()
{
    LatLon position;
    const auto lat = ParseCoordinate(DefaultLatitude, CoordKind::Latitude);
    if (!lat)
        return position;
    const auto lon = ParseCoordinate(DefaultLongitude, CoordKind::Longitude);
    if (!lon)
        return position;
    position.lat = lat->degrees;
    position.lon = lon->degrees;
    return position;
}

}  // namespace util
