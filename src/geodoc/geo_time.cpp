#include "geodoc/geo_time.h"

#include <cctype>
#include <optional>

#include "geodoc/date_time.h"

namespace geodoc {
namespace {

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a run of 1 to `maxDigits` digits.
std::optional<int> TakeNumber(std::string_view& text, std::size_t maxDigits = 9)
{
    std::size_t n = 0;
    int value = 0;
    while (n < text.size() && IsDigit(text[n])) {
        if (n == maxDigits)
            return std::nullopt;
        value = value * 10 + (text[n] - '0');
        ++n;
    }
    if (n == 0)
        return std::nullopt;
    text.remove_prefix(n);
    return value;
}

bool TakeChar(std::string_view& text, char c)
{
    if (text.empty() || text.front() != c)
        return false;
    text.remove_prefix(1);
    return true;
}

std::optional<int> ParseDate(std::string_view text)
{
    text = TrimBlanks(text);
    const auto year = TakeNumber(text, 4);
    if (!year || !TakeChar(text, '-'))
        return std::nullopt;
    const auto month = TakeNumber(text, 2);
    if (!month || !TakeChar(text, '-'))
        return std::nullopt;
    const auto day = TakeNumber(text, 2);
    if (!day || !text.empty())
        return std::nullopt;
    return EncodeDate(*year, *month, *day);
}

// Milliseconds from midnight of "h[:m[:s[.f]]]". The fraction is a decimal
// fraction of the second; digits beyond the millisecond are dropped.
std::optional<long long> ParseClock(std::string_view text)
{
    text = TrimBlanks(text);
    const auto hours = TakeNumber(text, 2);
    if (!hours || *hours >= 24)
        return std::nullopt;
    int minutes = 0;
    int seconds = 0;
    int millis = 0;
    if (TakeChar(text, ':')) {
        const auto m = TakeNumber(text, 2);
        if (!m || *m >= 60)
            return std::nullopt;
        minutes = *m;
        if (TakeChar(text, ':')) {
            const auto s = TakeNumber(text, 2);
            if (!s || *s >= 60)
                return std::nullopt;
            seconds = *s;
            if (TakeChar(text, '.')) {
                if (text.empty() || !IsDigit(text.front()))
                    return std::nullopt;
                int scale = 100;
                while (!text.empty() && IsDigit(text.front())) {
                    millis += (text.front() - '0') * scale;
                    scale /= 10;
                    text.remove_prefix(1);
                }
            }
        }
    }
    if (!text.empty())
        return std::nullopt;
    return ((*hours * 60LL + minutes) * 60 + seconds) * 1000 + millis;
}

}  // namespace

int LocalZoneMinutes()
{
    return CurrentUtcOffsetMinutes();
}

TGeoTime ParseIsoTime(std::string_view input)
{
    TGeoTime time;
    time.Value = CurrentLocalDateTime();
    time.ZoneMinutes = static_cast<std::int16_t>(LocalZoneMinutes());
    if (input.empty())
        return time;
    std::string text(input);
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    const std::size_t t = text.find('t');
    const std::string_view datePart = std::string_view(text).substr(0, t);
    if (!datePart.empty()) {
        const auto days = ParseDate(datePart);
        if (!days)
            return time;
        time.Value = *days;
    }
    if (t == std::string::npos)
        return time;  // a date alone is not a time stamp

    const std::string_view timePart = std::string_view(text).substr(t + 1);
    std::size_t zoneStart = timePart.find('z');
    if (zoneStart == std::string_view::npos)
        zoneStart = timePart.find('+');
    if (zoneStart == std::string_view::npos)
        zoneStart = timePart.find('-');
    const auto clock = ParseClock(timePart.substr(0, zoneStart));
    if (!clock)
        return time;
    time.Value = CombineDateTime(WholeDays(time.Value), *clock);

    const std::string_view zone =
        zoneStart == std::string_view::npos ? std::string_view() : timePart.substr(zoneStart);
    if (zone.size() == 6) {
        if (!IsDigit(zone[1]) || !IsDigit(zone[2]) || !IsDigit(zone[4]) || !IsDigit(zone[5]))
            return time;
        const int minutes = ((zone[1] - '0') * 10 + (zone[2] - '0')) * 60 + (zone[4] - '0') * 10
                            + (zone[5] - '0');
        time.ZoneMinutes = static_cast<std::int16_t>(zone[0] == '-' ? -minutes : minutes);
    } else if (zone == "z") {
        time.ZoneMinutes = 0;
    }
    time.Valid = 1;
    return time;
}

std::string FormatGeoTime(const TGeoTime& time)
{
    return time.Valid ? FormatLocalDateTime(time.Value) : std::string();
}

}  // namespace geodoc
