/*
 * Tests for the GPX reader. Each test reads a fixture or a generated file into a ReadTarget and
 * checks the result code, a thrown XmlTextError, or the text outline printed by testing::Dump.
 * Expected outlines end with the file-information lines from FileInfoLines. Several tests read one
 * file both streamed and as a whole document and require equal dumps, so a change to either
 * parsing path must keep the other in step.
 */
#include "formats/gpx_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "formats/item_dump.h"
#include "formats/xml_element_text.h"

namespace formats {
namespace {

// Fixture paths are this folder plus a file name; the folder path alone is also used as a failure
// case.
const std::string Dir = VELTRANO_FIXTURES "/gpx/";

// The file-information subtree as Dump prints it, with the size and date lines left out. The
// internal type is empty for GPX, which leaves two blanks before its icon index.
std::string FileInfoLines(const std::string& name)
{
    return "  File information [9]\n"
           "    Format: GPS exchange format [7]\n"
           "    Internal type:  [7]\n"
           "    Name: " +
           name + " [7]\n";
}

TEST(ReadGpxFile, ReadsWaypointsRoutesAndTracks)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadGpxFile(Dir + "full.gpx", target), geodoc::ReaderResult::Ok);
    // Times end in their zone offset in minutes (0, 120, -330). A description and a comment are
    // joined by CR LF. A route without points and an empty segment get no count suffix, and one
    // point is counted as "1 point".
    EXPECT_EQ(
        testing::Dump(target.ItemTree),
        "GPS device [11]\n"
        "  Waypoints [0]\n"
        "    Summit & cross [1] (47.3|8.5|420) @2008-10-11T12:34:56.000/0 \"a description\\r\\na comment\"\n"
        "    noname [1] (47.4|8.6| 12.5 ) \"only a comment\"\n"
        "    <noname> [1] (47.5|8.7|0)\n"
        "  Routes [0]\n"
        "    Route A (2 points) [2]\n"
        "      First [4] (1|2|0) @2008-10-11T12:00:00.000/120\n"
        "      noname [4] (3|4|0)\n"
        "    noname [2]\n"
        "  Tracks [0]\n"
        "    Morning run (3 segments) [3]\n"
        "      Segment 1 (2 points) [5]\n"
        "        Point 1 [4] (10|20|5) @2008-10-11T06:00:00.000/-330\n"
        "        Point 2 [4] (11|21|0)\n"
        "      Segment 2 [5]\n"
        "      Segment 3 (1 point) [5]\n"
        "        Point 1 [4] (12|22|0)\n" +
            FileInfoLines("full.gpx"));
    EXPECT_EQ(target.FileInfo.FormatName, "GPS exchange format");
    EXPECT_EQ(target.FileInfo.InternalType, "");
    // A sound file must give no warnings.
    EXPECT_TRUE(target.Warnings.empty());
}

// Ill-formed UTF-8 in names and descriptions (a Latin-1 byte, a cut
// sequence, an overlong form, a surrogate) arrives as U+FFFD.
TEST(ReadGpxFile, IllFormedUtf8IsRepaired)
{
    // r holds the UTF-8 bytes of U+FFFD; the route name expects three of them in a row.
    const std::string r = "\xEF\xBF\xBD";
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadGpxFile(Dir + "bad_utf8.gpx", target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(testing::Dump(target.ItemTree),
              "GPS device [11]\n"
              "  Waypoints [0]\n"
              "    Z" +
                  r + "rich [1] (47.3|8.5|0) \"ok " + r + r + " end\\r\\na" + r +
                  "\"\n"
                  "  Routes [0]\n"
                  "    " +
                  r + r + r +
                  " route (1 point) [2]\n"
                  "      \xE2\x82\xAC fine [4] (1|2|0)\n" +
                  FileInfoLines("bad_utf8.gpx"));
}

// Upper-case waypoint, route and track elements are still recognised, but the route and track
// labels fall back to noname, so child elements must match their names exactly.
TEST(ReadGpxFile, ElementNamesWithoutCaseChildNamesExactly)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadGpxFile(Dir + "upper.gpx", target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(testing::Dump(target.ItemTree),
              "GPS device [11]\n"
              "  Waypoints [0]\n"
              "    Upper [1] (1|2|0)\n"
              "  Routes [0]\n"
              "    noname (1 point) [2]\n"
              "      noname [4] (3|4|0)\n"
              "  Tracks [0]\n"
              "    noname (2 segments) [3]\n"
              "      Segment 1 (1 point) [5]\n"
              "        Point 1 [4] (5|6|7)\n"
              "      Segment 2 [5]\n" +
                  FileInfoLines("upper.gpx"));
}

// A file with no content is still Ok and gives the root item and its file information.
TEST(ReadGpxFile, NoContentGivesTheRootAndFileInformation)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadGpxFile(Dir + "empty.gpx", target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(testing::Dump(target.ItemTree), "GPS device [11]\n" + FileInfoLines("empty.gpx"));
}

TEST(ReadGpxFile, EncodingsFromMarkOrDeclaration)
{
    // Each case pairs a fixture with the expected UTF-8 label of the first child of the root's
    // first group.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"latin1.gpx", "Z\xC3\xBCrich"},
        {"cp1252.gpx", "\xE2\x82\xAC 5"},
        {"utf16.gpx", "Z\xC3\xBCrich"},
    };
    for (const auto& [file, name] : cases) {
        geodoc::ReadTarget target;
        ASSERT_EQ(ReadGpxFile(Dir + file, target), geodoc::ReaderResult::Ok) << file;
        const auto root = target.ItemTree.FirstNode();
        const auto group = target.ItemTree.Child(root, 0);
        EXPECT_EQ(target.ItemTree.Label(target.ItemTree.Child(group, 0)), name) << file;
    }
}

TEST(ReadGpxFile, FailuresLeaveThePreviousTree)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadGpxFile(Dir + "full.gpx", target), geodoc::ReaderResult::Ok);
    const std::string before = testing::Dump(target.ItemTree);
    // -1 means the path could not be opened, -2 that it does not parse (a KMZ archive counts
    // here), and -3 that it parses but is not GPX.
    const std::vector<std::pair<std::string, int>> cases = {
        {"", -1},
        {Dir + "missing.gpx", -1},
        {Dir, -1},  // a folder is not a file
        {Dir + "broken.gpx", -2},
        {Dir + "not_gpx.gpx", -3},
        {VELTRANO_FIXTURES "/kmz/sample.kmz", -2},
    };
    for (const auto& [path, result] : cases) {
        EXPECT_EQ(geodoc::ResultCode(ReadGpxFile(path, target)), result) << path;
        // A failed read must leave the tree of the earlier successful read unchanged.
        EXPECT_EQ(testing::Dump(target.ItemTree), before) << path;
    }
}

TEST(ReadGpxFile, MixedContentInATextElementEndsTheRead)
{
    geodoc::ReadTarget target;
    // The target is fresh, so the tree stays empty when the exception ends the read.
    EXPECT_THROW(ReadGpxFile(Dir + "mixed_desc.gpx", target), XmlTextError);
    EXPECT_TRUE(target.ItemTree.Empty());
}

// The streamed reading must give exactly what parsing the whole file gives,
// and must really be used for ordinary files.
TEST(ReadGpxFile, StreamedAndWholeReadingsAgree)
{
    // Every fixture is read both ways, the broken ones too. A thrown XmlTextError is mapped to 99,
    // so both modes must also throw alike.
    for (const auto& entry : std::filesystem::directory_iterator(Dir)) {
        const std::string path = entry.path().string();
        const std::string name = entry.path().filename().string();
        geodoc::ReadTarget whole, streamed;
        int wholeResult = 0, streamedResult = 0;
        try {
            wholeResult = geodoc::ResultCode(ReadGpxFile(path, whole, GpxParsing::WholeDocument));
        } catch (const XmlTextError&) {
            wholeResult = 99;
        }
        try {
            streamedResult = geodoc::ResultCode(ReadGpxFile(path, streamed, GpxParsing::Auto));
        } catch (const XmlTextError&) {
            streamedResult = 99;
        }
        EXPECT_EQ(streamedResult, wholeResult) << name;
        EXPECT_EQ(testing::Dump(streamed.ItemTree), testing::Dump(whole.ItemTree)) << name;
    }
    // A document type declaration, with or without internal subset, is
    // stepped over. Declared single-byte encodings are transcoded on the way;
    // text and elements after the root are stepped over.
    for (const char* plain : {"full.gpx", "upper.gpx", "empty.gpx", "doctype.gpx", "doctype_subset.gpx",
                              "latin1.gpx", "cp1252.gpx", "trailing.gpx"}) {
        geodoc::ReadTarget target;
        // StreamOnly answers Corrupt whenever the streamed path declines a file, so Ok here proves
        // these files really are streamed.
        EXPECT_EQ(ReadGpxFile(Dir + plain, target, GpxParsing::StreamOnly), geodoc::ReaderResult::Ok)
            << plain;
    }
    // One with a conditional section is left to the whole reading.
    geodoc::ReadTarget subset;
    // The conditional section makes the streamed path decline. The default call still reads the
    // file, as the waypoint found on the next lines shows.
    EXPECT_EQ(ReadGpxFile(Dir + "doctype_conditional.gpx", subset, GpxParsing::StreamOnly),
              geodoc::ReaderResult::Corrupt);
    EXPECT_EQ(ReadGpxFile(Dir + "doctype_conditional.gpx", subset), geodoc::ReaderResult::Ok);
    EXPECT_NE(testing::Dump(subset.ItemTree).find("conditional [1] (47.3|8.5|0)"), std::string::npos);
    // What follows the root must parse: a stray end tag or a broken element
    // there makes the file corrupt, as for the whole reading.
    for (const char* bad : {"trailing_end_tag.gpx", "trailing_bad_element.gpx"}) {
        // These files must be Corrupt in both modes, not only in the streamed one.
        EXPECT_EQ(ReadGpxFile(Dir + bad, subset, GpxParsing::StreamOnly), geodoc::ReaderResult::Corrupt)
            << bad;
        EXPECT_EQ(ReadGpxFile(Dir + bad, subset), geodoc::ReaderResult::Corrupt) << bad;
    }
}

TEST(ReadGpxFile, StreamedBatchesSpanManyPoints)
{
    // Enough points for several batches, with a waypoint after the track.
    const std::string path = ::testing::TempDir() + "many.gpx";
    {
        std::ofstream out(path, std::ios::binary);
        out << "<gpx><trk><trkseg>";
        // Latitudes are "1." followed by i, so the last point has latitude 1.29999.
        for (int i = 0; i < 30000; ++i) {
            out << "<trkpt lat=\"1." << i
                << "\" lon=\"1\"><ele>2</ele><time>2008-10-11T00:00:00Z</time></trkpt>\n";
        }
        // The waypoint after the long track checks that reading goes on correctly once the batches
        // of points are done.
        out << "</trkseg></trk><wpt lat=\"5\" lon=\"6\"/></gpx>";
    }
    geodoc::ReadTarget streamed, whole;
    ASSERT_EQ(ReadGpxFile(path, streamed, GpxParsing::StreamOnly), geodoc::ReaderResult::Ok);
    ASSERT_EQ(ReadGpxFile(path, whole, GpxParsing::WholeDocument), geodoc::ReaderResult::Ok);
    const std::string dump = testing::Dump(streamed.ItemTree);
    EXPECT_EQ(dump, testing::Dump(whole.ItemTree));
    // All 30000 points must land in one segment, whatever the batch boundaries.
    EXPECT_NE(dump.find("Segment 1 (30000 points)"), std::string::npos);
    EXPECT_NE(dump.find("Point 30000 [4] (1.29999|1|2)"), std::string::npos);
    // The generated file is removed so later runs start from a fresh file.
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace formats
