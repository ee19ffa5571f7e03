/*
 * Converts between calendar parts and the day-count date-time: dates pass through days since 1970
 * with era-based civil arithmetic, shifted by the 25569 days between the two origins. Decoding
 * splits a value into whole days and a millisecond count rounded from the fraction's absolute
 * value. The current time and offset come from the C library's zone data through a one-entry
 * per-thread cache, and local formatting uses the system QLocale.
 */
#include "geodoc/date_time.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace geodoc {
namespace {

constexpr long long MsPerDay = 86'400'000;
// Days from 1899-12-30 to 1970-01-01.
constexpr int UnixEpochDays = 25569;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // The year is taken to start in March, so February's leap day falls at the end of a shifted
    // year; January and February count to the year before.
    y -= m <= 2;
    // The era is floor(y / 400), rounded down for negative years too.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    // Example: 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 +
    // 135080 is 719468, so the result is 0.
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2));
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12; EncodeDate checks it before it asks.
    return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

// The local zone's offset at a moment; the last answer is kept, since the
// lookup reads the zone files.
int OffsetMinutesAt(std::time_t moment)
{
    // The cache is keyed by the exact second, so repeated calls within one second skip the lookup;
    // tm_gmtoff is in seconds east of UTC.
    thread_local std::time_t cachedMoment = -1;
    thread_local int cachedMinutes = 0;
    if (moment != cachedMoment) {
        std::tm local{};
        localtime_r(&moment, &local);
        cachedMinutes = static_cast<int>(local.tm_gmtoff / 60);
        cachedMoment = moment;
    }
    return cachedMinutes;
}

long long FloorDiv(long long a, long long b)
{
    // Rounds toward minus infinity, unlike built-in division: FloorDiv(-1500, 1000) is -2, not -1.
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

}  // namespace

std::optional<int> EncodeDate(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    return static_cast<int>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                            UnixEpochDays);
}

double CombineDateTime(int days, long long millisecondOfDay)
{
    const double fraction = static_cast<double>(millisecondOfDay) / MsPerDay;
    // A negative day number has the fraction subtracted, so day -1 at 06:00 gives -1.25.
    return days >= 0 ? days + fraction : days - fraction;
}

int WholeDays(double value)
{
    return static_cast<int>(std::trunc(value));
}

DateTimeParts DecodeDateTime(double value)
{
    long long days = static_cast<long long>(std::trunc(value));
    // The fraction is taken by absolute value to mirror CombineDateTime: -1.25 gives day -1 and
    // 0.25 * MsPerDay, which is 21600000 ms or 06:00.
    long long ms = std::llround(std::fabs(value - static_cast<double>(days)) * MsPerDay);
    if (ms >= MsPerDay) {  // rounded up to the next midnight
        ms -= MsPerDay;
        ++days;
    }
    DateTimeParts p;
    CivilFromDays(days - UnixEpochDays, p.Year, p.Month, p.Day);
    p.Hour = static_cast<int>(ms / 3'600'000);
    p.Minute = static_cast<int>(ms / 60'000 % 60);
    p.Second = static_cast<int>(ms / 1000 % 60);
    p.Millisecond = static_cast<int>(ms % 1000);
    return p;
}

std::string FormatIsoDateTime(double value)
{
    const DateTimeParts p = DecodeDateTime(value);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", p.Year, p.Month, p.Day, p.Hour,
                  p.Minute, p.Second, p.Millisecond);
    return text;
}

double CurrentLocalDateTime()
{
    const long long utcMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
    // Floored, so that a moment before 1970 maps to the second that contains it.
    const auto second = static_cast<std::time_t>(FloorDiv(utcMs, 1000));
    const long long localMs = utcMs + OffsetMinutesAt(second) * 60'000LL;
    // Floor division keeps the millisecond of the day within 0 to MsPerDay - 1, also before 1970.
    const long long days = FloorDiv(localMs, MsPerDay);
    return CombineDateTime(static_cast<int>(days + UnixEpochDays), localMs - days * MsPerDay);
}

int CurrentUtcOffsetMinutes()
{
    return OffsetMinutesAt(std::time(nullptr));
}

std::string FormatLocalDateTime(double value)
{
    const QLocale locale = QLocale::system();
    // The long time format may name a time zone ("t"); the value carries none.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Matches a run of t letters as a whole word, together with the blanks around it. Example:
    // "HH:mm:ss t" becomes "HH:mm:ss " and then, after trimmed(), "HH:mm:ss".
    static const QRegularExpression Zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    timeFormat.replace(Zone, QStringLiteral(" "));
    timeFormat = timeFormat.trimmed();
    // Date and clock are formatted apart: a clock time that the local zone
    // skips (daylight saving) must still show as it is.
    const DateTimeParts p = DecodeDateTime(value);
    const QString text = locale.toString(QDate(p.Year, p.Month, p.Day), QLocale::ShortFormat) +
                         QLatin1Char(' ') +
                         locale.toString(QTime(p.Hour, p.Minute, p.Second, p.Millisecond), timeFormat);
    return text.toStdString();
}

}  // namespace geodoc
