/*
 * Checks the date value used across geodoc: whole days counted from 1899-12-30 with the time of
 * day as a fraction, the checking of calendar dates, rounding to the millisecond when formatting,
 * and the local text form.
 */
#include "geodoc/date_time.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <string>

namespace geodoc {
namespace {

TEST(DateTime, EncodesDaysSince18991230)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(1970, 1, 1), 25569);
    EXPECT_EQ(EncodeDate(2008, 10, 11), 39732);
    EXPECT_EQ(EncodeDate(1899, 12, 29), -1);
    EXPECT_EQ(EncodeDate(2000, 2, 29), 36585);
    // Invalid dates.
    EXPECT_FALSE(EncodeDate(2001, 2, 29));
    // 1900 is not a leap year under the Gregorian rule, though 2000 above is.
    EXPECT_FALSE(EncodeDate(1900, 2, 29));
    EXPECT_FALSE(EncodeDate(2008, 13, 1));
    EXPECT_FALSE(EncodeDate(2008, 0, 1));
    EXPECT_FALSE(EncodeDate(2008, 4, 31));
    // Only years 1 to 9999 are accepted.
    EXPECT_FALSE(EncodeDate(0, 1, 1));
    EXPECT_FALSE(EncodeDate(10000, 1, 1));
}

TEST(DateTime, RoundTripsThroughTheIsoText)
{
    struct Case {
        int year, month, day;
        long long ms;
        const char* iso;
    };
    const Case cases[] = {
        {2008, 10, 11, (12 * 3600 + 34 * 60 + 56) * 1000LL + 789, "2008-10-11T12:34:56.789"},
        {1899, 12, 30, 0, "1899-12-30T00:00:00.000"},
        {1899, 12, 29, 6 * 3600 * 1000LL, "1899-12-29T06:00:00.000"},  // negative value
        {1600, 2, 29, 86'399'999, "1600-02-29T23:59:59.999"},
        {9999, 12, 31, 1, "9999-12-31T00:00:00.001"},
    };
    for (const Case& c : cases) {
        const double value = CombineDateTime(*EncodeDate(c.year, c.month, c.day), c.ms);
        EXPECT_EQ(FormatIsoDateTime(value), c.iso);
        EXPECT_EQ(WholeDays(value), *EncodeDate(c.year, c.month, c.day));
    }
    // For days before zero the time of day is subtracted rather than added, so day -1 at 06:00 is
    // -1 - 0.25 = -1.25; this is what lets the 1899-12-29 case above format back to 06:00.
    EXPECT_DOUBLE_EQ(CombineDateTime(-1, 6 * 3600 * 1000LL), -1.25);
}

TEST(DateTime, RoundsToTheNearestMillisecondAcrossMidnight)
{
    // 0.9999999999 of a day is about 8.6 microseconds short of midnight, under half a millisecond,
    // so it rounds up into the next day.
    EXPECT_EQ(FormatIsoDateTime(39732.0 + 0.9999999999), "2008-10-12T00:00:00.000");
    // -1.9999999999 is day -1 with that same fraction, 1899-12-29 just before midnight, so it
    // rounds to the start of day 0.
    EXPECT_EQ(FormatIsoDateTime(-1.9999999999), "1899-12-30T00:00:00.000");
}

TEST(DateTime, FormatsLocalDateTimesWithDateAndClock)
{
    const double value = CombineDateTime(*EncodeDate(2008, 10, 11), (13 * 3600 + 34 * 60 + 56) * 1000LL);
    const std::string text = FormatLocalDateTime(value);
    // The hour is not checked, since a 12-hour local format would write 13 as 1; minute, second
    // and day must appear.
    EXPECT_NE(text.find("34"), std::string::npos) << text;
    EXPECT_NE(text.find("56"), std::string::npos) << text;
    EXPECT_NE(text.find("11"), std::string::npos) << text;
    const std::string zone = QDateTime::currentDateTime().timeZoneAbbreviation().toStdString();
    // The local text must carry no zone abbreviation; the check is skipped when the system gives
    // none.
    if (!zone.empty()) {
        EXPECT_EQ(text.find(zone), std::string::npos) << text;
    }
    EXPECT_NE(text.find(' '), std::string::npos) << text;
}

}  // namespace
}  // namespace geodoc
