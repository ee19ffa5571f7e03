#pragma once
// Date-times as days since 1899-12-30 with the time of day as fraction, the
// representation of item times and file dates. Before 1899-12-30 the value is
// negative and the fraction still counts forwards from midnight
// (-1.25 is 1899-12-29 06:00).
#include <optional>
#include <string>

namespace geodoc {

struct DateTimeParts {
    int Year = 1899;
    int Month = 12;
    int Day = 30;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

// Whole days of a calendar date (years 1 to 9999); none for an invalid date.
std::optional<int> EncodeDate(int year, int month, int day);

// Day number plus time of day (in milliseconds from midnight) as a date-time.
double CombineDateTime(int days, long long millisecondOfDay);

// The whole days of a date-time (the calendar day it falls on).
int WholeDays(double value);

// Calendar parts, rounded to the nearest millisecond.
DateTimeParts DecodeDateTime(double value);

// "YYYY-MM-DDTHH:MM:SS.zzz".
std::string FormatIsoDateTime(double value);

// The machine's current local date-time.
double CurrentLocalDateTime();

// The machine's current offset from UTC, minutes east. Cheap: the zone is
// looked up at most once a second (time-stamp parsing asks per point).
int CurrentUtcOffsetMinutes();

// The user's short date format, a blank and the long time format without a
// time-zone name, as UTF-8.
std::string FormatLocalDateTime(double value);

}  // namespace geodoc
