/*
 * Checks the SDF reader against fixture files by dumping the resulting item tree as text and
 * comparing it whole, and checks SdfDateTime directly on pairs of date and time strings. Each read
 * fills a fresh geodoc::ReadTarget, except in the failure test. There, one target is read
 * successfully first and then reused, so failed reads can be shown to leave its tree unchanged.
 * Dates that are empty or lack a year are compared against the current local day, so those
 * expectations are computed at run time.
 */
#include "formats/sdf_reader.h"

#include <gtest/gtest.h>

#include "formats/item_dump.h"
#include "geodoc/date_time.h"

namespace formats {
namespace {

// Fixture folder built from the VELTRANO_FIXTURES macro, with a trailing slash so that file names
// can be appended directly.
const std::string Dir = VELTRANO_FIXTURES "/sdf/";

// Builds the "File information" block that ends every dump, indented two and four spaces under the
// root; the bracketed numbers are copied from the dump format as they stand.
std::string FileInfoLines(const std::string& internalType, const std::string& name)
{
    return "  File information [9]\n"
           "    Format: SUUNTO Data format [7]\n"
           "    Internal type: " +
           internalType +
           " [7]\n"
           "    Name: " +
           name + " [7]\n";
}

// The current local date as a whole day count, the form SdfDateTime takes for today and the date a
// file without one is given.
int Today()
{
    return geodoc::WholeDays(geodoc::CurrentLocalDateTime());
}

// Lower-case type, name, every point kind, an unknown tag and a NAME after
// "[POINTS]" (a point line of no kind).
TEST(ReadSdfFile, HeaderAndEveryKindOfPoint)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadSdfFile(Dir + "track.sdf", target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(testing::Dump(target.ItemTree),
              "Lake tour [11]\n"
              "  Tracks [0]\n"
              "    Track 1 (1 segment) [3]\n"
              "      Segment 1 (2 points) [5]\n"
              "        Point 1 [4] (60.1234|24.5678|15) @2009-03-12T10:30:15.000/0\n"
              "        Point 2 [4] (60.1235|24.5679|16) @2009-03-12T10:30:16.500/0\n"
              "  Waypoints [0]\n"
              "    Harbour [1] (60.2|24.7|3)\n"
              "    noname [1] (60.3|24.8|)\n"
              "    Cafe [1] (60.4|24.9|5) @2009-03-13T08:00:00.000/0 \"Mempoint\"\n"
              "    Reef [1] (60.1|24.6|0) \"Alarm point, radius 150[m]\"\n" +
                  FileInfoLines("4 (M9 TrackLog, Suunto Sail Manager)", "track.sdf"));
}

// As saved by an editor in UTF-8: the mark before "[HEADER]" is skipped.
TEST(ReadSdfFile, ByteOrderMark)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadSdfFile(Dir + "utf8_bom.sdf", target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(testing::Dump(target.ItemTree),
              "GPS device [11]\n"
              "  Waypoints [0]\n"
              "    Start [1] (60.1|24.6|2)\n" +
                  FileInfoLines("4 (M9 TrackLog, Suunto Sail Manager)", "utf8_bom.sdf"));
}

TEST(ReadSdfFile, EmptyDateIsToday)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadSdfFile(Dir + "empty_date.sdf", target), geodoc::ReaderResult::Ok);
    // FormatIsoDateTime of a whole day gives a date with a midnight time; the first 10 characters
    // keep only the YYYY-MM-DD part, and the time read from the file is appended to it below.
    const std::string today = geodoc::FormatIsoDateTime(Today()).substr(0, 10);
    EXPECT_EQ(testing::Dump(target.ItemTree),
              "GPS device [11]\n"
              "  Tracks [0]\n"
              "    Track 1 (1 segment) [3]\n"
              "      Segment 1 (1 point) [5]\n"
              "        Point 1 [4] (60.1234|24.5678|15) @" +
                  today + "T10:30:15.000/0\n" +
                  FileInfoLines("28 (X9 TrackLog, Suunto Trek Manager)", "empty_date.sdf"));
}

TEST(ReadSdfFile, PointsSectionWithoutPoints)
{
    // The first fixture has no name, so the root falls back to "GPS device"; the second names its
    // root and yields an empty internal type.
    const struct {
        const char* file;
        const char* root;
        const char* internalType;
    } cases[] = {
        {"no_points.sdf", "GPS device", "5 (Route, Suunto Sail or Trek Manager)"},
        {"no_points_named.sdf", "My route", ""},
    };
    for (const auto& c : cases) {
        geodoc::ReadTarget target;
        ASSERT_EQ(ReadSdfFile(Dir + c.file, target), geodoc::ReaderResult::Ok) << c.file;
        EXPECT_EQ(testing::Dump(target.ItemTree),
                  std::string(c.root) + " [11]\n" + FileInfoLines(c.internalType, c.file));
    }
}

// Failures leave the tree of the previous read.
TEST(ReadSdfFile, FailuresLeaveTheTree)
{
    const struct {
        const char* file;
        int result;
        const char* internalType;
    } cases[] = {
        {"type7.sdf", -20, "7"},
        {"no_header.sdf", -2, ""},
        {"no_points_section.sdf", -2, "4 (M9 TrackLog, Suunto Sail Manager)"},
        {"bad_date.sdf", -21, "4 (M9 TrackLog, Suunto Sail Manager)"},
        {"bad_time.sdf", -21, "4 (M9 TrackLog, Suunto Sail Manager)"},
    };
    // One good read fills the target first; every failing file is then read into this same target,
    // and its dump must still equal the one taken here.
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadSdfFile(Dir + "no_points.sdf", target), geodoc::ReaderResult::Ok);
    const std::string before = testing::Dump(target.ItemTree);
    for (const auto& c : cases) {
        EXPECT_EQ(geodoc::ResultCode(ReadSdfFile(Dir + c.file, target)), c.result) << c.file;
        // The internal type is set even when the read then fails, so it shows how far each file
        // got: "7" gets no description, and a file without a header leaves it empty.
        EXPECT_EQ(target.FileInfo.InternalType, c.internalType) << c.file;
        EXPECT_EQ(testing::Dump(target.ItemTree), before) << c.file;
    }
}

TEST(SdfDateTime, DigitRunsOfDateAndTime)
{
    const int today = Today();
    // Builds an expected value from calendar fields and milliseconds after midnight; for example,
    // 10:30:15 is 10*3600000 + 30*60000 + 15*1000 = 37815000.
    const auto on = [](int year, int month, int day, long long millis) {
        return geodoc::CombineDateTime(*geodoc::EncodeDate(year, month, day), millis);
    };
    // The two-digit year 09 gives 2009. The digit runs of a date are read as day, month and year
    // whatever text lies between them, and a fourth run is ignored. Fractions below a millisecond
    // are cut, so 23:59:59.9999 gives 86399999 rather than rolling into the next day. nullopt
    // marks an impossible value: 29 February in a non-leap year, month 13, day 32, a 12-digit
    // year, hour 24, minute 60 or an 11-digit time.
    const struct {
        const char* date;
        const char* time;
        std::optional<double> expected;
    } cases[] = {
        {"12.03.2009", "10:30:15", on(2009, 3, 12, 37815000)},
        {"12/03/09", "", on(2009, 3, 12, 0)},
        {"d 1 m 2 y 1999 extra 7", "7h", on(1999, 2, 1, 7 * 3600000)},
        {"12.03", "10:30", geodoc::CombineDateTime(today, 37800000)},  // no year: today
        {"", "23:59:59.9999", geodoc::CombineDateTime(today, 86399999)},
        {"", "", geodoc::CombineDateTime(today, 0)},
        {"29.02.2008", "", on(2008, 2, 29, 0)},
        {"29.02.2009", "", std::nullopt},
        {"12.13.2009", "", std::nullopt},
        {"32.01.2009", "", std::nullopt},
        {"1.1.123456789012", "", std::nullopt},
        {"", "24:00:00", std::nullopt},
        {"", "10:60", std::nullopt},
        {"", "99999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        // The same today is passed in as was used to build the expectations, so the cases without
        // a date agree even if the clock moves on.
        EXPECT_EQ(SdfDateTime(c.date, c.time, today), c.expected) << c.date << " " << c.time;
    }
}

}  // namespace
}  // namespace formats
