#include "formats/nmea_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "formats/item_dump.h"
#include "geodoc/date_time.h"
#include "util/number_text.h"

namespace formats {
namespace {

const std::string Dir = VELTRANO_FIXTURES "/nmea/";

std::string FileInfoLines(const std::string& name)
{
    return "  File information [9]\n"
           "    Format: NMEA 0183 sentences [7]\n"
           "    Internal type:  [7]\n"
           "    Name: " +
           name + " [7]\n";
}

std::string Track(const std::string& points)
{
    return "GPS device [11]\n"
           "  Tracks [0]\n"
           "    Track 1 (1 segment) [3]\n" +
           points;
}

std::string ReadDump(const std::string& name, int expectedResult = 1)
{
    geodoc::ReadTarget target;
    EXPECT_EQ(geodoc::ResultCode(ReadNmeaFile(Dir + name, target)), expectedResult) << name;
    return testing::Dump(target.ItemTree);
}

// "YYYY-MM-DD" of today's local date.
std::string Today()
{
    return geodoc::FormatIsoDateTime(geodoc::WholeDays(geodoc::CurrentLocalDateTime())).substr(0, 10);
}

TEST(ReadNmeaFile, RmcCompletedByGga)
{
    EXPECT_EQ(ReadDump("rmc_gga.nmea"), Track("      Segment 1 (1 point) [5]\n"
                                              "        Point 1 [4] (48.1172981262207|11.5166664123535|545.4) "
                                              "@1994-03-23T12:35:19.000/0\n") +
                                            FileInfoLines("rmc_gga.nmea"));
}

// Nothing usable still replaces the tree: the root without item and the
// file information.
TEST(ReadNmeaFile, WrongOrMissingChecksumGivesNothing)
{
    for (const std::string name : {"bad_checksum.nmea", "no_checksum.nmea"}) {
        EXPECT_EQ(ReadDump(name, 0), "Document [11]\n" + FileInfoLines(name));
    }
}

TEST(ReadNmeaFile, WaypointSentence)
{
    EXPECT_EQ(ReadDump("wpl.nmea"),
              "GPS device [11]\n"
              "  Waypoints [0]\n"
              "    WPTNME [1] (48.1172981262207|11.5166664123535|0)\n" +
                  FileInfoLines("wpl.nmea"));
}

// A GGA before the first RMC is ignored; a GGA with fix quality 0 lends no
// altitude; a usable one does.
TEST(ReadNmeaFile, GgaCompletesOnlyThePendingFix)
{
    EXPECT_EQ(ReadDump("gga_order.nmea"),
              Track("      Segment 1 (2 points) [5]\n"
                    "        Point 1 [4] (48.1172981262207|11.5166664123535|0) @1994-03-23T12:00:01.000/0\n"
                    "        Point 2 [4] (48.1183319091797|11.5166664123535|546.0) "
                    "@1994-03-23T12:00:02.000/0\n") +
                  FileInfoLines("gga_order.nmea"));
}

// A fix at the position of the fix before it (to five decimals) is dropped,
// also after a waypoint there; the waypoint itself is kept.
TEST(ReadNmeaFile, RepeatedPositionsOfTheTrackAreDropped)
{
    EXPECT_EQ(ReadDump("repeated.nmea"),
              Track("      Segment 1 (2 points) [5]\n"
                    "        Point 1 [4] (48.1172981262207|11.5166664123535|0) @2003-02-01T10:00:00.000/0\n"
                    "        Point 2 [4] (48.125|11.5166664123535|0) @2003-02-01T10:00:03.000/0\n") +
                  "  Waypoints [0]\n"
                  "    HERE [1] (48.1172981262207|11.5166664123535|0)\n" +
                  FileInfoLines("repeated.nmea"));
}

// Years up to 80 are 20yy; fractions of a second are decimal fractions.
TEST(ReadNmeaFile, CenturyAndFractionOfTheSecond)
{
    EXPECT_EQ(ReadDump("years.nmea"),
              Track("      Segment 1 (4 points) [5]\n"
                    "        Point 1 [4] (48|11|0) @2080-01-01T00:00:00.000/0\n"
                    "        Point 2 [4] (48.0166664123535|11|0) @1981-01-01T00:00:00.000/0\n"
                    "        Point 3 [4] (48.033332824707|11|0) @1994-03-23T12:35:19.500/0\n"
                    "        Point 4 [4] (48.0499992370605|11|0) @1994-03-23T12:35:19.123/0\n") +
                  FileInfoLines("years.nmea"));
}

// The file is one line: only the last sentence keeps its checksum at the
// end.
TEST(ReadNmeaFile, LinesEndingInLfAlone)
{
    EXPECT_EQ(
        ReadDump("lf_only.nmea"),
        Track("      Segment 1 (2 points) [5]\n"
              "        Point 1 [4] (48.1172981262207|11.5166664123535|545.4) @1994-03-23T12:35:19.000/0\n"
              "        Point 2 [4] (-49|-1|0) @1994-03-23T13:00:00.000/0\n") +
            FileInfoLines("lf_only.nmea"));
}

// Also when that line is the last of the file.
TEST(ReadNmeaFile, SentencesSharingALine)
{
    EXPECT_EQ(ReadDump("two_on_line.nmea"),
              Track("      Segment 1 (1 point) [5]\n"
                    "        Point 1 [4] (48.1172981262207|11.5166664123535|545.4) "
                    "@1994-03-23T12:35:19.000/0\n") +
                  FileInfoLines("two_on_line.nmea"));
}

// Dropped: status V, mode N, a bad hemisphere, a latitude without ".".
// Kept: a "GN" talker, a lower-case identifier after noise, a fix without
// date (time of day alone), fixes without time that take the GGA's or the
// GLL's time on today's date.
TEST(ReadNmeaFile, UsableAndUnusableFixes)
{
    const std::string today = Today();
    EXPECT_EQ(ReadDump("mixed.nmea"),
              Track("      Segment 1 (5 points) [5]\n"
                    "        Point 1 [4] (40.0166664123535|5|0) @1994-03-23T01:00:01.000/0\n"
                    "        Point 2 [4] (40.0499992370605|5|0) @1994-03-23T01:00:03.000/0\n"
                    "        Point 3 [4] (-40.0666656494141|-5|0) @1899-12-30T01:00:04.000/0\n"
                    "        Point 4 [4] (40.0833320617676|5|12.5) @" +
                    today +
                    "T02:00:00.000/0\n"
                    "        Point 5 [4] (40.0999984741211|5|0) @" +
                    today + "T03:00:00.000/0\n") +
                  FileInfoLines("mixed.nmea"));
}

// Texts taken from the file (altitude, name) are Windows-1252 unless they
// are UTF-8. The waypoint comes first: the fix before it is closed only by
// the end of the file.
TEST(ReadNmeaFile, TextsOfTheFileBecomeUtf8)
{
    EXPECT_EQ(ReadDump("windows1252.nmea"),
              "GPS device [11]\n"
              "  Waypoints [0]\n"
              "    Caf\xC3\xA9 [1] (-48.1172981262207|-11.5166664123535|0)\n"
              "  Tracks [0]\n"
              "    Track 1 (1 segment) [3]\n"
              "      Segment 1 (1 point) [5]\n"
              "        Point 1 [4] (48.1172981262207|11.5166664123535|545\xC2\xB7"
              "4) "
              "@1994-03-23T12:35:19.000/0\n" +
                  FileInfoLines("windows1252.nmea"));
}

// Receivers that use more than GPS write "GN", "GL", "GA", "GB", "BD", "GQ"
// and "GI" sentences; other talkers stay ignored.
TEST(ReadNmeaFile, EveryTalkerOfASatelliteSystem)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadNmeaFile(Dir + "gn_talkers.nmea", target), geodoc::ReaderResult::Ok);
    const std::string dump = testing::Dump(target.ItemTree);
    EXPECT_EQ(dump.substr(0, dump.find("  File information")),
              "GPS device [11]\n"
              "  Tracks [0]\n"
              "    Track 1 (1 segment) [3]\n"
              "      Segment 1 (8 points) [5]\n"
              "        Point 1 [4] (48.1172981262207|11.5166664123535|545.4) @1994-03-23T12:35:19.000/0\n"
              "        Point 2 [4] (48.1189651489258|11.5183334350586|546.0) @1994-03-23T12:35:20.000/0\n"
              "        Point 3 [4] (48.1206321716309|11.5200004577637|0) @1994-03-23T12:35:21.000/0\n"
              "        Point 4 [4] (48.1222991943359|11.5216665267944|0) @1994-03-23T12:35:22.000/0\n"
              "        Point 5 [4] (48.123966217041|11.5233335494995|0) @1994-03-23T12:35:23.000/0\n"
              "        Point 6 [4] (48.1256332397461|11.5249996185303|0) @1994-03-23T12:35:24.000/0\n"
              "        Point 7 [4] (48.1273002624512|11.5266666412354|0) @1994-03-23T12:35:25.000/0\n"
              "        Point 8 [4] (48.1289672851562|11.5283336639404|0) @1994-03-23T12:35:26.000/0\n"
              "  Waypoints [0]\n"
              "    HOME [1] (48.1172981262207|11.5166664123535|0)\n");
}

// A log of GGA fixes alone is a track of their times of day.
TEST(ReadNmeaFile, GgaOnlyLogGivesATrackWithoutDates)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadNmeaFile(Dir + "gga_only.nmea", target), geodoc::ReaderResult::Ok);
    const std::string dump = testing::Dump(target.ItemTree);
    EXPECT_EQ(dump.substr(0, dump.find("  File information")),
              "GPS device [11]\n"
              "  Tracks [0]\n"
              "    Track 1 (1 segment) [3]\n"
              "      Segment 1 (3 points) [5]\n"
              "        Point 1 [4] (47.401668548584|8.53999996185303|480.0) @1899-12-30T10:15:00.000/0\n"
              "        Point 2 [4] (47.4033317565918|8.54166698455811|481.5) @1899-12-30T10:15:01.000/0\n"
              "        Point 3 [4] (47.406665802002|8.54500007629395|483.0) @1899-12-30T10:15:03.500/0\n");
}

TEST(ParseNmeaCoordinate, ValueAndHemisphere)
{
    const struct {
        const char* value;
        const char* hemisphere;
        std::optional<float> expected;
    } cases[] = {
        {"4807.038", "N", 48.1172981262207f},
        {"4807.038", "s", -48.1172981262207f},
        {"12311.12", "W", -123.185333251953f},
        {"01131.000", "e", 11.5166664123535f},
        {"4807.038", "E", 48.1172981262207f},  // the axis is not checked
        {"807.5", "N", 8.125f},
        {"07.5", "N", std::nullopt},  // no degrees
        {"4807038", "N", std::nullopt},
        {"48x7.038", "N", std::nullopt},
        {"4807.038", "", std::nullopt},
        {"4807.038", "NE", std::nullopt},
        {"", "N", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseNmeaCoordinate(c.value, c.hemisphere), c.expected) << c.value << "," << c.hemisphere;
    }
}

// Receivers write coordinates in many lengths; whatever the length, the
// value is degrees + minutes / 60 of the numbers as the general parser
// reads them.
TEST(ParseNmeaCoordinate, SameValueAsTheGeneralParser)
{
    std::mt19937 random(777);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> length(0, 12);
    for (int i = 0; i < 100000; ++i) {
        std::string degrees(static_cast<std::size_t>(1 + length(random) % 4), '0');
        for (char& c : degrees)
            c = static_cast<char>('0' + digit(random));
        std::string minutes = {static_cast<char>('0' + digit(random) % 6),
                               static_cast<char>('0' + digit(random)), '.'};
        for (int n = length(random) + length(random); n > 0; --n)
            minutes += static_cast<char>('0' + digit(random));
        const auto expected =
            static_cast<float>(*util::ParseDouble(degrees) + *util::ParseDouble(minutes) / 60.0);
        ASSERT_EQ(ParseNmeaCoordinate(degrees + minutes, "N"), expected) << degrees + minutes;
    }
}

}  // namespace
}  // namespace formats
