/*
 * Tests ReadMapSendFile against small files that are built byte by byte with the binlayout helpers
 * and written into a ScratchDir. Each result is checked by comparing the item tree as rendered by
 * testing::Dump. The cases cover the version text and type in the header, the match between the
 * type and the file extension, and counts that are zero, negative or too large. They also cover
 * track point validity, times before 1970, and files cut at every byte, which must still read as
 * Ok but carry an ended-early warning. HeaderChecks also makes sure a failed read leaves the tree
 * from the earlier read in place.
 */
#include "formats/mapsend_reader.h"

#include <gtest/gtest.h>

#include "formats/binary_samples.h"
#include "formats/item_dump.h"

namespace formats {
namespace {

using namespace binlayout;

// Drops the File information group and everything after it, so cases compare only the data items;
// if that group is missing, find gives npos and the whole dump is kept.
std::string WithoutFileInfo(const geodoc::ReadTarget& target)
{
    const std::string dump = testing::Dump(target.ItemTree);
    return dump.substr(0, dump.find("  File information"));
}

// 2008-10-11T12:34:56Z
constexpr std::int32_t Noon = 1223728496;

TEST(ReadMapSendFile, ReadsWaypointsAndRoutes)
{
    ScratchDir dir;
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadMapSendFile(dir.Write("points.wpt", SampleMapSendWaypoints("34")), target),
              geodoc::ReaderResult::Ok);
    EXPECT_EQ(testing::Dump(target.ItemTree),
              "GPS device [11]\n"
              "  Waypoints [0]\n"
              "    Summit [1] (47.25|8.5|2962.5) \"a comment\"\n"
              "    Caf\xC3\xA9 [1] (-37.42|-122.08|-12)\n"
              "  Routes [0]\n"
              "    Ridge walk (2 points) [2]\n"
              "      Start [4] (47.25|8.5|0)\n"
              "      <noname> [4] (47.5|8.75|0)\n"
              "  File information [9]\n"
              "    Format: Magellan MapSend [7]\n"
              "    Internal type: 1 (Waypoint/Route) [7]\n"
              "    Name: points.wpt [7]\n");
}

TEST(ReadMapSendFile, TrackAltitudesByVersion)
{
    struct Case {
        const char* version;
        double alt;
        const char* text;
    };
    // Version 36 stores a float and shows its exact value.
    const Case cases[] = {
        {"30", 412, "412"}, {"34", -7, "-7"}, {"36", 123.4, "123.400001525879"}, {"36", 0.5, "0.5"}};
    ScratchDir dir;
    for (const Case& c : cases) {
        const int version = std::stoi(c.version);
        // The third argument appears negated as the first coordinate in the dump, so -47.5 shows
        // as 47.5, while 8.5 stays second.
        const std::string file = MapSendHeader(MapSendVersionText(c.version), 2) +
                                 Bytes().PString("Hike").I32(1).str() +
                                 MapSendTrackPoint(version, 8.5, -47.5, c.alt, Noon, 1);
        geodoc::ReadTarget target;
        ASSERT_EQ(ReadMapSendFile(dir.Write("alt.trk", file), target), geodoc::ReaderResult::Ok) << c.version;
        EXPECT_EQ(WithoutFileInfo(target),
                  "GPS device [11]\n"
                  "  Tracks [0]\n"
                  "    Hike (1 segment) [3]\n"
                  "      Segment 1 (1 point) [5]\n"
                  "        Point 1 [4] (47.5|8.5|" +
                      std::string(c.text) + ") @2008-10-11T12:34:56.000/0\n")
            << c.version;
        EXPECT_EQ(target.FileInfo.InternalType, "2 (Track)");
    }
}

// Points are named by their record number; invalid records are not shown
// but keep their numbers. The point count is not used.
TEST(ReadMapSendFile, InvalidTrackPointsKeepTheirNumbers)
{
    ScratchDir dir;
    // The announced count is 99 while six records follow, and the name is written with spaces that
    // the dump shows trimmed.
    std::string file = MapSendHeader(MapSendVersionText("34"), 2) + Bytes().PString(" Loop ").I32(99).str();
    // Records 3 and 5 have validity 0 and 2, so only the records with validity 1 appear, and the
    // segment label counts those four.
    const std::int32_t validity[] = {1, 1, 0, 1, 2, 1};
    for (int i = 0; i < 6; ++i)
        file += MapSendTrackPoint(34, i, -i, 10 * i, Noon + 60 * i, validity[i]);
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadMapSendFile(dir.Write("loop.trk", file), target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(WithoutFileInfo(target),
              "GPS device [11]\n"
              "  Tracks [0]\n"
              "    Loop (1 segment) [3]\n"
              "      Segment 1 (4 points) [5]\n"
              "        Point 1 [4] (0|0|0) @2008-10-11T12:34:56.000/0\n"
              "        Point 2 [4] (1|1|10) @2008-10-11T12:35:56.000/0\n"
              "        Point 4 [4] (3|3|30) @2008-10-11T12:37:56.000/0\n"
              "        Point 6 [4] (5|5|50) @2008-10-11T12:39:56.000/0\n");
}

TEST(ReadMapSendFile, TimesBefore1970)
{
    ScratchDir dir;
    const std::string file = MapSendHeader(MapSendVersionText("30"), 2) +
                             Bytes().PString("Old").I32(2).str() + MapSendTrackPoint(30, 1, 1, 0, -1, 1) +
                             MapSendTrackPoint(30, 1, 1, 0, -2147483647 - 1, 1);
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadMapSendFile(dir.Write("old.trk", file), target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(WithoutFileInfo(target),
              "GPS device [11]\n"
              "  Tracks [0]\n"
              "    Old (1 segment) [3]\n"
              "      Segment 1 (2 points) [5]\n"
              "        Point 1 [4] (-1|1|0) @1969-12-31T23:59:59.000/0\n"
              "        Point 2 [4] (-1|1|0) @1901-12-13T20:45:52.000/0\n");
}

TEST(ReadMapSendFile, EmptyBodies)
{
    ScratchDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        const char* tree;
    };
    // All waypoint cases share a version 36 header; a group appears only for a count that is not
    // zero, and a track file with no body still gets an unnamed track holding one empty segment.
    const std::string wpt = MapSendHeader(MapSendVersionText("36"), 1);
    const Case cases[] = {
        {"none.wpt", wpt + Bytes().I32(0).I32(0).str(), "GPS device [11]\n"},
        {"header.wpt", wpt, "GPS device [11]\n"},
        // A count that is not 0 makes its group, whether or not records follow.
        {"counts.wpt", wpt + Bytes().I32(5).str(), "GPS device [11]\n  Waypoints [0]\n"},
        {"negative.wpt", wpt + Bytes().I32(-1).I32(-1).str(),
         "GPS device [11]\n  Waypoints [0]\n  Routes [0]\n"},
        {"header.trk", MapSendHeader(MapSendVersionText("36"), 2),
         "GPS device [11]\n  Tracks [0]\n    <noname> (1 segment) [3]\n      Segment 1 [5]\n"},
    };
    for (const Case& c : cases) {
        geodoc::ReadTarget target;
        ASSERT_EQ(ReadMapSendFile(dir.Write(c.name, c.bytes), target), geodoc::ReaderResult::Ok) << c.name;
        EXPECT_EQ(WithoutFileInfo(target), c.tree) << c.name;
    }
}

TEST(ReadMapSendFile, HeaderChecks)
{
    struct Case {
        const char* name;
        std::string bytes;
        int result;
        const char* internalType;
    };
    // Both counts are zero, so only the header decides each case's result.
    const std::string body = Bytes().I32(0).I32(0).str();
    // Versions 35, 0 and 99 and text after the digits give -20, and a leading plus is accepted. A
    // type that does not fit the extension gives -21 with only its number kept, the extension is
    // matched ignoring case, and any other extension gives -3.
    const Case cases[] = {
        {"v35.wpt", MapSendHeader(MapSendVersionText("35"), 1) + body, -20, ""},
        {"v0.wpt", MapSendHeader(MapSendVersionText("0"), 1) + body, -20, ""},
        {"v36x.wpt", MapSendHeader(MapSendVersionText("36x"), 1) + body, -20, ""},
        // Too short to hold a number after its first 11 characters: version 0.
        {"short.wpt", MapSendHeader("4D_MAPSEND_", 1) + body, -20, ""},
        {"shorter.wpt", MapSendHeader("36", 1) + body, -20, ""},
        {"empty.trk", "", -20, ""},
        {"cut_version.trk", Bytes().U8(13).Raw("4D_MAPSEND").str(), -20, ""},
        {"plus.wpt", MapSendHeader(MapSendVersionText("+30"), 1) + body, 1, "1 (Waypoint/Route)"},
        {"no_type.wpt", Bytes().PString(MapSendVersionText("30")).U16(1).str(), -2, ""},
        {"type2.wpt", MapSendHeader(MapSendVersionText("30"), 2) + body, -21, "2"},
        {"type1.trk", MapSendHeader(MapSendVersionText("30"), 1) + body, -21, "1"},
        {"type7.trk", MapSendHeader(MapSendVersionText("30"), 7) + body, -21, "7"},
        {"upper.WPT", MapSendHeader(MapSendVersionText("30"), 1) + body, 1, "1 (Waypoint/Route)"},
        {"points.dat", MapSendHeader(MapSendVersionText("30"), 1) + body, -3, "1"},
        {"noextension", MapSendHeader(MapSendVersionText("30"), 1) + body, -3, "1"},
        // The version is checked before the extension.
        {"v99.dat", MapSendHeader(MapSendVersionText("99"), 1) + body, -20, ""},
    };
    ScratchDir dir;
    const std::string good = dir.Write("good.wpt", SampleMapSendWaypoints("30"));
    // Each case first reads the good file into the same target, so before holds its items and a
    // failing read must leave them untouched.
    for (const Case& c : cases) {
        geodoc::ReadTarget target;
        ASSERT_EQ(ReadMapSendFile(good, target), geodoc::ReaderResult::Ok);
        const std::string before = testing::Dump(target.ItemTree);
        const int result = geodoc::ResultCode(ReadMapSendFile(dir.Write(c.name, c.bytes), target));
        EXPECT_EQ(result, c.result) << c.name;
        // The internal type carries its description only on success; on a type mismatch it is just
        // the number, and when the version fails it stays empty.
        EXPECT_EQ(target.FileInfo.InternalType, c.internalType) << c.name;
        // The format name is set for every result, so it is checked in all cases.
        EXPECT_EQ(target.FileInfo.FormatName, "Magellan MapSend") << c.name;
        if (result != 1) {
            EXPECT_EQ(testing::Dump(target.ItemTree), before) << c.name;
        }
    }
    geodoc::ReadTarget target;
    // An empty path and a path that does not exist both give NotFound rather than a header error.
    EXPECT_EQ(ReadMapSendFile("", target), geodoc::ReaderResult::NotFound);
    EXPECT_EQ(ReadMapSendFile((dir.Path() / "missing.wpt").string(), target), geodoc::ReaderResult::NotFound);
}

// A waypoint/route file cut anywhere after its header: counts larger than
// the records present are no error, and only records read in full give
// items.
TEST(ReadMapSendFile, WaypointFileCutAnywhere)
{
    const std::string header = MapSendHeader(MapSendVersionText("34"), 1);
    const std::string first = MapSendWaypoint("A", "", 1, 1, -1);
    const std::string second = MapSendWaypoint("B", "", 2, 2, -2);
    // The file announces three routes, while only route R follows, and R announces two points.
    const std::string routeHead = Bytes().I32(3).str() + MapSendRoute("R", {}, 2);
    // Cuts away the bytes before the point so that only the record of the single point P remains,
    // to be appended after the route head.
    const std::string point = MapSendRoute("", {{"P", 3, -3}}, 0).substr(1 + 4 + 4);
    const std::string file = header + Bytes().I32(2).str() + first + second + routeHead + point + point;
    // The extra 4 is the waypoint count that follows the header.
    const std::size_t afterFirst = header.size() + 4 + first.size();
    const std::size_t afterSecond = afterFirst + second.size();
    const std::size_t routeRead = afterSecond + routeHead.size();
    // The last byte of a route point is not used.
    const std::size_t firstPoint = routeRead + point.size() - 1;
    const std::size_t secondPoint = firstPoint + point.size();
    ScratchDir dir;
    // Every cut from the bare header up to the whole file is tried, one byte at a time.
    for (std::size_t size = header.size(); size <= file.size(); ++size) {
        geodoc::ReadTarget target;
        ASSERT_EQ(ReadMapSendFile(dir.Write("cut.wpt", file.substr(0, size)), target),
                  geodoc::ReaderResult::Ok)
            << size;
        std::string expected = "GPS device [11]\n";
        if (size >= header.size() + 4)
            expected += "  Waypoints [0]\n";
        if (size >= afterFirst)
            expected += "    A [1] (1|1|1)\n";
        if (size >= afterSecond)
            expected += "    B [1] (2|2|2)\n";
        if (size >= afterSecond + 4)
            expected += "  Routes [0]\n";
        if (size >= routeRead) {
            // A point counts once all but its last byte are present, so a cut one byte before the
            // end of the second point still shows two points.
            const int points = size >= secondPoint ? 2 : size >= firstPoint ? 1 : 0;
            expected += points == 0   ? "    R [2]\n"
                        : points == 1 ? "    R (1 point) [2]\n"
                                      : "    R (2 points) [2]\n";
            for (int i = 0; i < points; ++i)
                expected += "      P [4] (3|3|0)\n";
        }
        EXPECT_EQ(WithoutFileInfo(target), expected) << size;
        // Only the cuts between the parts of the file go unnoticed; the file
        // announces three routes and holds one, so it is never whole after
        // its route count.
        const bool whole = size == header.size() || size == afterSecond;
        EXPECT_EQ(target.Warnings, whole ? std::vector<std::string>{}
                                         : std::vector<std::string>{std::string(geodoc::WarningEndedEarly)})
            << size;
    }
}

TEST(ReadMapSendFile, TrackFileCutAnywhere)
{
    // head is the header, the track name T and a point count of 2; two point records follow it.
    const std::string head = MapSendHeader(MapSendVersionText("36"), 2) + Bytes().PString("T").I32(2).str();
    const std::string point = MapSendTrackPoint(36, 1, -1, 5, Noon, 1);
    const std::string file = head + point + point;
    ScratchDir dir;
    // Starting 4 bytes before the end of head cuts inside the point count, yet the code below
    // still expects a track with one segment to exist.
    for (std::size_t size = head.size() - 4; size <= file.size(); ++size) {
        geodoc::ReadTarget target;
        ASSERT_EQ(ReadMapSendFile(dir.Write("cut.trk", file.substr(0, size)), target),
                  geodoc::ReaderResult::Ok)
            << size;
        // The last byte of a point record is not used.
        const std::size_t points = size >= head.size() + 2 * point.size() - 1 ? 2
                                   : size >= head.size() + point.size() - 1   ? 1
                                                                              : 0;
        const geodoc::ItemTree& tree = target.ItemTree;
        // Walks from the device node to the Tracks group, the track and its segment by first
        // children, which EmptyBodies shows exist even without points.
        const auto segment = tree.Child(tree.Child(tree.Child(tree.FirstNode(), 0), 0), 0);
        EXPECT_EQ(tree.ChildCount(segment), points) << size;
        // Only cuts at the end of head or at a whole record boundary after it give no warning; for
        // example, size head + point.size() - 1 already shows one point but warns.
        const bool whole = size >= head.size() && (size - head.size()) % point.size() == 0;
        EXPECT_EQ(target.Warnings, whole ? std::vector<std::string>{}
                                         : std::vector<std::string>{std::string(geodoc::WarningEndedEarly)})
            << size;
    }
}

}  // namespace
}  // namespace formats
