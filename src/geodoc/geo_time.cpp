/*
 * Reads ISO 8601 time stamps into GeoTime and writes them back as UTC text. Small cursor helpers
 * consume a string_view from its front: TakeNumber and TakeChar advance it only on success, and
 * ParseDate and ParseClock require their whole part to be used up. ParseIsoTime splits the text at
 * its first "T", then splits the time part at a zone marker. It fills in whatever is absent from
 * the machine's current local date-time and offset. FormatUtcIsoTime re-encodes the stored value
 * as whole milliseconds, subtracts the zone offset and writes fixed-width digits into the caller's
 * buffer.
 */
#include "geodoc/geo_time.h"

#include <cstdint>
#include <optional>

#include "geodoc/date_time.h"

namespace geodoc {
namespace {

std::string_view TrimBlanks(std::string_view text)
{
    // Only spaces are trimmed, so a tab or other blank makes the date or clock fail.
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

// Position of the first `lower` or its upper-case letter.
std::size_t FindEitherCase(std::string_view text, char lower)
{
    // Meant for ASCII lower-case letters; callers pass only 't' and 'z'.
    const char upper = static_cast<char>(lower - 'a' + 'A');
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == lower || text[i] == upper)
            return i;
    return std::string_view::npos;
}

// Reads a run of 1 to `maxDigits` digits.
std::optional<int> TakeNumber(std::string_view& text, std::size_t maxDigits = 9)
{
    std::size_t n = 0;
    int value = 0;
    while (n < text.size() && IsDigit(text[n])) {
        // The limit is checked before the digit is added, so an over-long run fails as a whole:
        // "12345" with maxDigits 4 gives nullopt and leaves text unchanged. Nine digits stay below
        // 10^9, within int.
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
    // Ranges of month and day are left to EncodeDate, and its empty result passes through. Single
    // digits are accepted: "2024-1-5" is year 2024, month 1, day 5.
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
    // Hours 0 to 23, minutes and seconds 0 to 59; a leap second 60 is refused.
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
                // Each digit is weighted 100, 10, 1, then 0, so ".25" adds 250 ms and ".1234" adds
                // 123: extra digits are truncated, not rounded.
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
    // "01:02:03.5" gives ((1*60+2)*60+3)*1000+500 = 3723500.
    return ((*hours * 60LL + minutes) * 60 + seconds) * 1000 + millis;
}

// Writes `value` as `digits` decimal digits, zero-padded.
char* PutDigits(char* out, int value, int digits)
{
    // Fills right to left; leading digits beyond `digits` would be lost, which the year range
    // below keeps out.
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + digits;
}

}  // namespace

std::string_view FormatUtcIsoTime(const GeoTime& time, IsoTimeText& buffer)
{
    if (!time.Valid)
        return {};
    // Whole milliseconds in the file's clock, then shifted by its offset.
    const DateTimeParts local = DecodeDateTime(time.Value);
    const std::optional<int> localDays = EncodeDate(local.Year, local.Month, local.Day);
    if (!localDays)
        return {};
    constexpr long long MsPerDay = 86'400'000;
    // ZoneMinutes counts east of UTC and is subtracted: 10:00 at +02:00 (120) becomes 08:00 UTC.
    const long long utc = *localDays * MsPerDay +
                          ((local.Hour * 60LL + local.Minute) * 60 + local.Second) * 1000 +
                          local.Millisecond - time.ZoneMinutes * 60'000LL;
    // Division truncates toward zero, so a negative utc steps days down one to keep the time of
    // day in 0..86399999; utc -1 gives day -1 at 86399999 ms.
    long long days = utc / MsPerDay;
    if (utc % MsPerDay < 0)
        --days;
    const DateTimeParts p = DecodeDateTime(CombineDateTime(static_cast<int>(days), utc - days * MsPerDay));
    if (p.Year < 1 || p.Year > 9999)
        return {};
    // The longest text, "YYYY-MM-DDThh:mm:ss.fffZ", is 24 characters, within the buffer's 32; no
    // terminating zero is written, since the length travels in the returned view.
    char* out = buffer.data();
    out = PutDigits(out, p.Year, 4);
    *out++ = '-';
    out = PutDigits(out, p.Month, 2);
    *out++ = '-';
    out = PutDigits(out, p.Day, 2);
    *out++ = 'T';
    out = PutDigits(out, p.Hour, 2);
    *out++ = ':';
    out = PutDigits(out, p.Minute, 2);
    *out++ = ':';
    out = PutDigits(out, p.Second, 2);
    if (p.Millisecond != 0) {
        *out++ = '.';
        out = PutDigits(out, p.Millisecond, 3);
    }
    *out++ = 'Z';
    return {buffer.data(), static_cast<std::size_t>(out - buffer.data())};
}

int LocalZoneMinutes()
{
    return CurrentUtcOffsetMinutes();
}

GeoTime ParseIsoTime(std::string_view text)
{
    // What the text leaves out is the current local date-time and zone; they
    // are looked up only then, since a track point usually names both.
    std::optional<double> value;
    std::optional<int> zoneMinutes;
    // Captures by reference, so it sees what the parse stored so far; a failure after the date
    // keeps that date, and only absent parts cost a clock lookup.
    const auto result = [&](std::uint8_t valid) {
        GeoTime time;
        time.Value = value ? *value : CurrentLocalDateTime();
        time.ZoneMinutes = static_cast<std::int16_t>(zoneMinutes ? *zoneMinutes : LocalZoneMinutes());
        time.Valid = valid;
        return time;
    };
    if (text.empty())
        return result(0);

    // Case does not matter. Only "T" and "Z" are letters the format takes,
    // so they are matched in both cases instead of lower-casing a copy.
    const std::size_t t = FindEitherCase(text, 't');
    const std::string_view datePart = text.substr(0, t);
    // An empty date part, as in "T12:00:00", leaves value unset so that today's date is used
    // below.
    if (!datePart.empty()) {
        const auto days = ParseDate(datePart);
        if (!days)
            return result(0);
        value = *days;
    }
    if (t == std::string_view::npos)
        return result(0);  // a date alone is not a time stamp

    const std::string_view timePart = text.substr(t + 1);
    // The search runs only in the time part, so the date's hyphens are never taken as a zone sign.
    std::size_t zoneStart = FindEitherCase(timePart, 'z');
    if (zoneStart == std::string_view::npos)
        zoneStart = timePart.find('+');
    if (zoneStart == std::string_view::npos)
        zoneStart = timePart.find('-');
    const auto clock = ParseClock(timePart.substr(0, zoneStart));
    if (!clock)
        return result(0);
    // WholeDays keeps only the date; the parsed clock replaces its time of day.
    value = CombineDateTime(WholeDays(value ? *value : CurrentLocalDateTime()), *clock);

    const std::string_view zone =
        zoneStart == std::string_view::npos ? std::string_view() : timePart.substr(zoneStart);
    // Only six characters with digits at positions 1, 2, 4 and 5 give an offset: "+05:30" is 330
    // and "-05:30" is -330. Any other zone text except a lone "Z" keeps the machine's offset and
    // still gives Valid 1.
    if (zone.size() == 6) {
        if (!IsDigit(zone[1]) || !IsDigit(zone[2]) || !IsDigit(zone[4]) || !IsDigit(zone[5]))
            return result(0);
        const int minutes =
            ((zone[1] - '0') * 10 + (zone[2] - '0')) * 60 + (zone[4] - '0') * 10 + (zone[5] - '0');
        zoneMinutes = zone[0] == '-' ? -minutes : minutes;
    } else if (zone.size() == 1 && (zone[0] == 'z' || zone[0] == 'Z')) {
        zoneMinutes = 0;
    }
    return result(1);
}

std::string FormatGeoTime(const GeoTime& time)
{
    return time.Valid ? FormatLocalDateTime(time.Value) : std::string();
}

}  // namespace geodoc
