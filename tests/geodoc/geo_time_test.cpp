/*
 * Checks that ParseIsoTime reads ISO 8601 date-times into a GeoTime whose Value prints back
 * through FormatIsoDateTime, whose ZoneMinutes holds the offset given, and whose Valid flag is 1
 * only when the text is a time stamp. Any text without a readable offset, valid or not, reports
 * the machine's offset from LocalZoneMinutes, which is itself checked against the C library. A
 * text that is no time stamp keeps the date, and the clock if it read, or else takes the current
 * local date-time. FormatUtcIsoTime then shifts a time to UTC, rounds it to the millisecond, and
 * gives empty text when there is no time or no UTC date in the years 1 to 9999.
 */
#include "geodoc/geo_time.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "geodoc/date_time.h"

namespace geodoc {
namespace {

TEST(ParseIsoTime, ReadsTimeStamps)
{
    struct Case {
        const char* text;
        const char* iso;  // the value, or null when Valid must be 0
        int zone;         // ZoneMinutes; Local for the machine's offset
    };
    // Marks "the machine's offset". The loop swaps it for LocalZoneMinutes() before comparing, so
    // it only has to differ from every real offset in the table.
    constexpr int Local = 99999;
    // The ".123456" case shows the value is kept to milliseconds. "+0200" and "+02" are not read
    // as offsets, yet the stamp stays valid with the local zone. A space in place of "T" makes the
    // text no stamp at all.
    const Case cases[] = {
        {"2008-10-11T12:34:56Z", "2008-10-11T12:34:56.000", 0},
        {"2008-10-11t12:34:56z", "2008-10-11T12:34:56.000", 0},
        {"2008-10-11T12:34:56+02:00", "2008-10-11T12:34:56.000", 120},
        {"2008-10-11T12:34:56-05:30", "2008-10-11T12:34:56.000", -330},
        {"2008-10-11T12:34:56.789Z", "2008-10-11T12:34:56.789", 0},
        {"2008-10-11T12:34:56.5Z", "2008-10-11T12:34:56.500", 0},
        {"2008-10-11T12:34:56.123456Z", "2008-10-11T12:34:56.123", 0},
        {"2008-10-11T12:34:56", "2008-10-11T12:34:56.000", Local},
        {"2008-10-11T12:34:56+0200", "2008-10-11T12:34:56.000", Local},  // no separator
        {"2008-10-11T12:34:56+02", "2008-10-11T12:34:56.000", Local},
        {"2008-10-11T12:34", "2008-10-11T12:34:00.000", Local},
        {"2008-10-11T7", "2008-10-11T07:00:00.000", Local},
        {" 2008-10-11 T 12:34:56 Z", "2008-10-11T12:34:56.000", Local},  // zone text " z"
        {"1850-06-01T06:00:00Z", "1850-06-01T06:00:00.000", 0},
        // Not time stamps.
        {"", nullptr, Local},
        {"2008-10-11", nullptr, Local},
        {"2008-10-11 12:34:56", nullptr, Local},
        {"2008-10-11T", nullptr, Local},
        {"2008-02-30T12:00:00Z", nullptr, Local},
        {"2008/10/11T12:00:00Z", nullptr, Local},
        {"2008-10-11T24:00:00Z", nullptr, Local},
        {"2008-10-11T12:60:00Z", nullptr, Local},
        {"2008-10-11T12:00:60Z", nullptr, Local},
        {"2008-10-11T12:00:00.Z", nullptr, Local},
        {"2008-10-11T12:00:00+ab:cd", nullptr, Local},
        {"2008-10-11T12h00Z", nullptr, Local},
    };
    const int local = LocalZoneMinutes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const GeoTime t = ParseIsoTime(c.text);
        EXPECT_EQ(t.Valid, c.iso ? 1 : 0);
        if (c.iso) {
            EXPECT_EQ(FormatIsoDateTime(t.Value), c.iso);
        }
        // The zone is checked for invalid texts too, since they also report the local offset.
        EXPECT_EQ(t.ZoneMinutes, c.zone == Local ? local : c.zone);
    }
}

TEST(ParseIsoTime, AClockAloneIsTodayAtThatTime)
{
    const GeoTime t = ParseIsoTime("T08:15:30Z");
    EXPECT_EQ(t.Valid, 1);
    EXPECT_EQ(WholeDays(t.Value), WholeDays(CurrentLocalDateTime()));
    // substr(10) skips the ten characters of the date, so only the clock is compared here; the
    // date was already checked through WholeDays.
    EXPECT_EQ(FormatIsoDateTime(t.Value).substr(10), "T08:15:30.000");
    EXPECT_EQ(t.ZoneMinutes, 0);
}

// The value of a text that is no time stamp: the date it gave, or the
// current local date-time when it gave none; a clock read before a bad zone
// stays in it.
TEST(ParseIsoTime, WhatTheTextLeavesOutIsNow)
{
    struct Case {
        const char* text;
        const char* iso;  // the value, or null for the current date-time
    };
    const Case cases[] = {
        {"2008-10-11", "2008-10-11T00:00:00.000"},
        {"2008-10-11T25:00", "2008-10-11T00:00:00.000"},
        {"2008-10-11T12:00:00+ab:cd", "2008-10-11T12:00:00.000"},
        {"2008-13-11T12:00:00Z", nullptr},
        {"Tomorrow", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Two readings around the call bound the current time the parser may have used, since that
        // exact value cannot be known.
        const double before = CurrentLocalDateTime();
        const GeoTime t = ParseIsoTime(c.text);
        const double after = CurrentLocalDateTime();
        EXPECT_EQ(t.Valid, 0);
        EXPECT_EQ(t.ZoneMinutes, LocalZoneMinutes());
        if (c.iso) {
            EXPECT_EQ(FormatIsoDateTime(t.Value), c.iso);
        } else {
            EXPECT_GE(t.Value, before);
            EXPECT_LE(t.Value, after);
        }
    }
}

TEST(LocalZoneMinutes, AgreesWithTheCLibrary)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff counts seconds east of UTC, so dividing by 60 gives minutes with east positive, as
    // "+02:00" gives 120 above.
    EXPECT_EQ(LocalZoneMinutes(), local.tm_gmtoff / 60);
}

TEST(FormatGeoTime, IsEmptyWithoutATime)
{
    GeoTime t = ParseIsoTime("2008-10-11T12:34:56Z");
    EXPECT_NE(FormatGeoTime(t).find("34"), std::string::npos);
    // Clearing Valid alone empties the text, although Value still holds the parsed time.
    t.Valid = 0;
    EXPECT_EQ(FormatGeoTime(t), "");
}

}  // namespace
}  // namespace geodoc

namespace geodoc {
namespace {

TEST(FormatUtcIsoTime, GivesTheInstantInUtc)
{
    // Builds a valid GeoTime straight from a day count and an offset, for values no text produces,
    // such as fractions of a millisecond and negative days.
    const auto at = [](double value, int zone) {
        GeoTime time;
        time.Value = value;
        time.ZoneMinutes = static_cast<std::int16_t>(zone);
        time.Valid = 1;
        return time;
    };
    // Day count of 2008-10-11, the base for the rounding cases; EncodeDate's result is
    // dereferenced, so this date must encode.
    const double day = *EncodeDate(2008, 10, 11);
    // The offset is subtracted: +02:00 turns 12:34:56 into 10:34:56, and -05:30 carries
    // 2008-12-31T23:59:59.5 over the year into 2009-01-01T05:29:59.500. Milliseconds are printed
    // only when they are not zero.
    const struct {
        GeoTime time;
        const char* utc;
    } cases[] = {
        {ParseIsoTime("2008-10-11T12:34:56Z"), "2008-10-11T12:34:56Z"},
        {ParseIsoTime("2008-10-11T12:34:56+02:00"), "2008-10-11T10:34:56Z"},
        {ParseIsoTime("2008-12-31T23:59:59.5-05:30"), "2009-01-01T05:29:59.500Z"},
        {ParseIsoTime("2008-03-01T00:30:00.001+01:00"), "2008-02-29T23:30:00.001Z"},
        // Rounded to the millisecond: never a 60th second.
        {at(day + (86'400'000.0 - 0.4) / 86'400'000.0, 0), "2008-10-12T00:00:00Z"},
        {at(day + 59'999.6 / 86'400'000.0, 0), "2008-10-11T00:01:00Z"},
        // Before 1899-12-30 the fraction still counts forwards.
        {at(-1.25, 0), "1899-12-29T06:00:00Z"},
        {ParseIsoTime("0001-01-01T01:00:00+01:00"), "0001-01-01T00:00:00Z"},
        {ParseIsoTime("9999-12-31T23:00:00-00:59"), "9999-12-31T23:59:00Z"},
        // No UTC date in the years 1 to 9999, or no time: nothing.
        {ParseIsoTime("0001-01-01T00:30:00+01:00"), ""},
        {ParseIsoTime("9999-12-31T23:30:00-01:00"), ""},
        {ParseIsoTime("2008-10-11"), ""},
        {GeoTime{}, ""},
    };
    // In the -1.25 case the sign belongs to the day only: day -1 is 1899-12-29, and the 0.25 day
    // is 6 h after its start.
    for (const auto& c : cases) {
        IsoTimeText buffer;
        // Each case gets its own IsoTimeText for FormatUtcIsoTime to write into.
        EXPECT_EQ(FormatUtcIsoTime(c.time, buffer), c.utc) << c.utc;
    }
}

}  // namespace
}  // namespace geodoc
