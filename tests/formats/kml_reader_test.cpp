#include "formats/kml_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "formats/format_table.h"
#include "formats/item_dump.h"
#include "formats/xml_element_text.h"
#include "formats/zip_builder.h"
#include "formats/zip_reader.h"
#include "geodoc/html_text.h"

namespace formats {
namespace {

const std::string Dir = VELTRANO_FIXTURES "/kml/";

std::string FileInfoLines(const std::string& name, const std::string& type = "XML ANSI")
{
    return "  File information [9]\n"
           "    Format: Keyhole Markup Language [7]\n"
           "    Internal type: " +
           type +
           " [7]\n"
           "    Name: " +
           name + " [7]\n";
}

std::string Read(const std::string& path, int expected = 1)
{
    geodoc::ReadTarget target;
    EXPECT_EQ(geodoc::ResultCode(ReadKmlFile(path, target)), expected) << path;
    return testing::Dump(target.ItemTree);
}

const std::string SampleTree =
    "KML sample file [10]\n"
    "  Summit [1] (47.3|8.5|420) \"Top of the hill\"\n"
    "  Ridge walk (3 points) [2]\n"
    "    Point 1 [4] (47.3|8.5|420)\n"
    "    Point 2 [4] (47.4|8.6|430)\n"
    "    Point 3 [4] (47.5|8.7|440)\n";

TEST(ReadKmlFile, ReadsFixtures)
{
    struct Case {
        const char* file;
        std::string tree;  // without the file information
        const char* type;
    };
    const std::vector<Case> cases = {
        {"sample.kml", SampleTree, "XML ANSI"},
        // No Document: the placemark names the root and is its first child.
        {"no_document.kml", "Lonely pin [10]\n  Lonely pin [1] (47.3|8.5|0)\n", "XML ANSI"},
        {"altitude_modes.kml",
         "Modes [10]\n"
         "  clamp [1] (2|1|0)\n"
         "  relative [1] (2|1|0)\n"
         "  absolute [1] (2|1|100)\n"
         "  Absolute [1] (2|1|0)\n"
         "  none [1] (2|1|100)\n"
         "  line ignores mode (1 point) [2]\n"
         "    Point 1 [4] (2|1|100)\n",
         "XML ANSI"},
        // Element names in any case; child names exactly; prefixed names are
        // not features, unknown elements are searched.
        {"names.kml",
         "Case rules [10]\n"
         "  mixed [6]\n"
         "  lower [6]\n"
         "  upper [6]\n"
         "  noname [6]\n"
         "  inside an unknown element [6]\n",
         "XML ANSI"},
        {"features.kml",
         "Trip [10] @2008-10-11T08:00:00.000/0 \"short\\r\\nLine oneand \xC3\xA9t\xC3\xA9 A\"\n"
         "  Day 1 [0] @2008-10-11T09:00:00.000/120\n"
         "    Both geometries (3 points) [2] @2008-10-11T10:00:00.000/0\n"
         "      Point 1 [4] (2|1|3)\n"
         "      Point 2 [4] (5|4|6)\n"
         "      Point 3 [4] (11|10|0)\n"
         "    No geometry [6] @2008-10-11T11:00:00.000/0 \"only snippet\"\n"
         "    Inner [10]\n"
         "      deep [1] (0|0|0)\n"
         "    noname [0]\n"
         "      in nameless folder [6]\n"
         "  Map [6]\n"
         "  noname [6] \"logo\"\n",
         "XML ANSI"},
        {"coordinates.kml",
         "Messy [10]\n"
         "  Messy (6 points) [2]\n"
         "    Point 1 [4] (47.3|8.5|420)\n"
         "    Point 2 [4] (47.4|8.6|430)\n"
         "    Point 3 [4] (47.5|8.7|0)\n"
         "    Point 4 [4] (47.6|8.8|1)\n"
         "    Point 5 [4] (48|9|0)\n"
         "    Point 6 [4] (2|1.5|0)\n",
         "XML ANSI"},
        // Features after the container that made the root, and a second
        // top-level Document, go below the root instead of failing.
        {"two_documents.kml", "First [10]\n  a [6]\n  Second [10]\n    b [6]\n", "XML ANSI"},
        {"after_container.kml", "first [10]\n  first [6]\n  second [6]\n", "XML ANSI"},
        {"utf16.kml", "Z\xC3\xBCrich [10]\n  Z\xC3\xBCrich [1] (47.4|8.5|0)\n", "XML UTF-16LE"},
        {"utf8_bom.kml", "Z\xC3\xBCrich [10]\n  Z\xC3\xBCrich [6]\n", "XML UTF-8"},
        {"cp1252.kml", "\xE2\x82\xAC z\xC3\xBCrich [10]\n  \xE2\x82\xAC z\xC3\xBCrich [6]\n", "XML ANSI"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(Dir + c.file), c.tree + FileInfoLines(c.file, c.type)) << c.file;
    }
}

TEST(ReadKmlFile, ReadsTheDocumentOfAKmz)
{
    EXPECT_EQ(Read(VELTRANO_FIXTURES "/kmz/sample.kmz"), SampleTree + FileInfoLines("sample.kmz"));

    // A byte-order mark inside the archive is reported as such.
    const std::string path = ::testing::TempDir() + "bom.kmz";
    std::ofstream(path, std::ios::binary)
        << testzip::Builder()
               .Add({"doc.kml", "\xEF\xBB\xBF<kml><Placemark><name>p</name></Placemark></kml>"})
               .Build();
    EXPECT_EQ(Read(path), "p [10]\n  p [6]\n" + FileInfoLines("bom.kmz", "XML UTF-8"));
    std::filesystem::remove(path);
}

TEST(ReadKmlFile, FailuresLeaveThePreviousTree)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadKmlFile(Dir + "sample.kml", target), geodoc::ReaderResult::Ok);
    const std::string before = testing::Dump(target.ItemTree);
    const std::string kmz = VELTRANO_FIXTURES "/kmz/";
    const std::vector<std::pair<std::string, int>> cases = {
        {"", -1},
        {Dir + "missing.kml", -1},
        {Dir + "sample.txt", 0},      // neither .kml nor .kmz
        {Dir + "empty.kml", 0},       // no line
        {Dir + "empty_root.kml", 1},  // read, but nothing to show
        {Dir + "no_features.kml", 1},
        {Dir + "broken.kml", -2},
        {Dir + "wrong_root.kml", -3},
        {kmz + "subfolder.kmz", -22},  // "KML file not found"
        {kmz + "stored.kmz", -23},     // "KMZ compression method not supported"
        {kmz + "streamed.kmz", -21},   // data descriptor: "Invalid ZIP file"
        {Dir + "../gpx/full.gpx", 0},
    };
    for (const auto& [path, result] : cases) {
        EXPECT_EQ(geodoc::ResultCode(ReadKmlFile(path, target)), result) << path;
        EXPECT_EQ(testing::Dump(target.ItemTree), before) << path;
    }
}

TEST(ReadKmlFile, KmzContainerCodes)
{
    const std::string path = ::testing::TempDir() + "codes.kmz";
    const std::string doc = "<kml><Placemark><name>p</name></Placemark></kml>";
    std::string damagedCrc = testzip::Builder().Add({"doc.kml", doc}).Build();
    damagedCrc[14] = static_cast<char>(damagedCrc[14] ^ 1);
    const std::string good = testzip::Builder().Add({"doc.kml", doc}).Build();
    const auto central = good.find("PK\x01\x02");
    const std::vector<std::pair<std::string, int>> cases = {
        {"not a zip at all", -21},
        {testzip::Builder().Add({"DOC.KML", doc, 8, false, "doc.kml"}).Build(), -24},
        {good.substr(central) + "JUNK" + good.substr(0, central), -25},
        {good.substr(central) + good.substr(0, central - 10), -26},
        {damagedCrc, -27},
    };
    for (const auto& [bytes, result] : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        geodoc::ReadTarget target;
        EXPECT_EQ(geodoc::ResultCode(ReadKmlFile(path, target)), result);
    }
    std::filesystem::remove(path);
}

TEST(ReadKmlFile, TextErrorsEndTheRead)
{
    geodoc::ReadTarget target;
    EXPECT_THROW(ReadKmlFile(Dir + "mixed_name.kml", target), XmlTextError);
    EXPECT_THROW(ReadKmlFile(Dir + "bad_charref.kml", target), geodoc::XmlCharRefError);
    EXPECT_TRUE(target.ItemTree.Empty());
}

TEST(ReadKmlFile, DeepNestingDoesNotExhaustTheStack)
{
    const std::string path = ::testing::TempDir() + "deep.kml";
    {
        std::ofstream out(path, std::ios::binary);
        const int depth = 200000;
        out << "<kml>";
        for (int i = 0; i < depth; ++i)
            out << "<Folder><name>f</name>";
        out << "<Placemark><name>p</name><MultiGeometry>";
        for (int i = 0; i < depth; ++i)
            out << "<g>";
        out << "<Point><coordinates>1,2</coordinates></Point>";
        for (int i = 0; i < depth; ++i)
            out << "</g>";
        out << "</MultiGeometry></Placemark>";
        for (int i = 0; i < depth; ++i)
            out << "</Folder>";
        out << "</kml>";
    }
    geodoc::ReadTarget target;
    EXPECT_EQ(ReadKmlFile(path, target), geodoc::ReaderResult::Ok);
    // The root (made from the first folder), the folders, the point, and the
    // six nodes of the file information.
    EXPECT_EQ(target.ItemTree.NodeCount(), 1u + 200000u + 1u + 6u);
    std::filesystem::remove(path);
}

TEST(SplitCoordinateTuple, Fields)
{
    struct Case {
        const char* text;
        const char *lon, *lat, *alt;
    };
    const std::vector<Case> cases = {
        {"8.5,47.3,420", "8.5", "47.3", "420"},
        {"8.5,47.3", "8.5", "47.3", "0"},
        {" 8.5 , 47.3 , 420 ", "8.5", "47.3", "420"},
        {"8.5,47.3,420,7", "8.5", "47.3", "4207"},
        {"8.5", "", "", ""},
        {"", "", "", ""},
        {",,", "", "", ""},
    };
    for (const auto& c : cases) {
        const geodoc::Coord coord = SplitCoordinateTuple(c.text);
        EXPECT_EQ(coord.Lon, std::string_view(c.lon)) << c.text;
        EXPECT_EQ(coord.Lat, std::string_view(c.lat)) << c.text;
        EXPECT_EQ(coord.Alt, std::string_view(c.alt)) << c.text;
    }
}

// Every tuple list, including ones that stop in the middle of a tuple or
// hold junk, is taken apart in finitely many tuples.
TEST(TakeCoordinateTuple, WalksTheWholeList)
{
    struct Case {
        const char* raw;
        std::vector<std::string> tuples;  // "lon|lat|alt"
    };
    const std::vector<Case> cases = {
        {"8.5,47.3,420 8.6,47.4,430", {"8.5|47.3|420", "8.6|47.4|430"}},
        {"8.5,47.3 8.6,47.4", {"8.5|47.3|0", "8.6|47.4|0"}},
        {"8.5, 47.3, 420\n\n8.6 ,47.4", {"8.5|47.3|420", "8.6|47.4|0"}},
        {"8.5", {"8.5||0"}},
        {"8.5,", {"8.5||0"}},
        {"8.5,47.3,", {"8.5|47.3|"}},
        {"1,2;3", {"1|2|", "3||0"}},  // neither blank nor comma: no altitude
        {"a,b,c", {"||0"}},
        {"-1,-2,-3 -4,-5,-6", {"-1|-2|-3", "-4|-5|-6"}},
        // Exponents belong to their number.
        {"8.5e0,4.73e1 1e-05,-1E+1,2e2", {"8.5e0|4.73e1|0", "1e-05|-1E+1|2e2"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const std::string list = NormalizeCoordinateList(c.raw);
        std::string_view rest = list;
        std::vector<std::string> tuples;
        while (!rest.empty() && tuples.size() < 10) {
            const geodoc::Coord coord = TakeCoordinateTuple(rest);
            tuples.push_back(coord.Lon.str() + "|" + coord.Lat.str() + "|" + coord.Alt.str());
        }
        EXPECT_EQ(tuples, c.tuples) << c.raw;
    }
}

// Coordinates in any form of the XML number syntax are read; points whose
// coordinates are no numbers or lie beyond the poles or the date line are
// left out of the tree and counted.
TEST(ReadKmlFile, CoordinateNumbers)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadKmlFile(Dir + "numbers.kml", target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(testing::Dump(target.ItemTree),
              "Numbers [10]\n"
              "  exponents [1] (4.73e1|8.5e0|4.2E2)\n"
              "  tiny [1] (-1E-05|1e-05|0)\n"
              "  pole [1] (90|-180|0)\n"
              "  line (3 points) [2]\n"
              "    Point 1 [4] (4.73e1|8.5e0|1e2)\n"
              "    Point 2 [4] (4.74E+1|8.6|0)\n"
              "    Point 4 [4] (-9e1|-1.8e2|0)\n"
              "  track (1 segment) [3]\n"
              "    Segment 1 (2 points) [5]\n"
              "      Point 1 [4] (4.73e1|8.5e0|4.2e2)\n"
              "      Point 3 [4] (4.74e1|8.6|1E1)\n" +
                  FileInfoLines("numbers.kml"));
    EXPECT_EQ(target.Warnings, std::vector<std::string>{geodoc::SkippedPointsWarning(7)});
    EXPECT_EQ(geodoc::SkippedPointsWarning(7),
              "7 points were skipped: coordinates that are no numbers within -90..90 latitude and "
              "-180..180 longitude.");

    // A sound file has no warnings, and a new read forgets those of the last.
    ASSERT_EQ(ReadKmlFile(Dir + "sample.kml", target), geodoc::ReaderResult::Ok);
    EXPECT_TRUE(target.Warnings.empty());
}

// Ill-formed UTF-8 in names and descriptions arrives as U+FFFD, also in a
// text split by a comment.
TEST(ReadKmlFile, IllFormedUtf8IsRepaired)
{
    const std::string r = "\xEF\xBF\xBD";
    EXPECT_EQ(Read(Dir + "bad_utf8.kml"), "Z" + r +
                                              "rich [10]\n"
                                              "  a" +
                                              r + " [1] (47.3|8.5|0) \"x" + r + r + r + r +
                                              "\"\n"
                                              "  \xE2\x82\xAC " +
                                              r + " [0]\n" + FileInfoLines("bad_utf8.kml"));
}

TEST(NormalizeCoordinateList, BlanksAndJunk)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"  1,2\r\n\t3 , 4  +5,6 .7,8 x-9,1  ", "1,2 3,4 5,6 7,8 -9,1"},
        {"1  ,2", "1,2"},
        {"1, \n 2", "1,2"},
        // Commas count as junk after a blank once something was dropped there.
        {"1 x,2", "1 2"},
        {"1 x ,2", "1 2"},
        {"1 x, 2", "1 2"},
        {"1 ,x2", "1,x2"},
        {"", ""},
    };
    for (const auto& [raw, normalized] : cases) {
        EXPECT_EQ(NormalizeCoordinateList(raw), normalized) << raw;
    }
}

// Recorded tracks: the n-th "when" is the time of the n-th coord; every
// gx:Track or Track gives segments of the placemark's track.
TEST(ReadKmlFile, GxTracks)
{
    const std::pair<const char*, const char*> cases[] = {
        {"gx_track.kml",
         "Recorded track [10]\n"
         "  Morning ride (1 segment) [3]\n"
         "    Segment 1 (3 points) [5]\n"
         "      Point 1 [4] (37.371915|-122.207881|156.0) @2010-05-28T02:02:09.000/0\n"
         "      Point 2 [4] (37.373288|-122.205712|152.0) @2010-05-28T02:02:35.000/0\n"
         "      Point 3 [4] (37.373939|-122.204678|147.0) @2010-05-28T02:02:44.000/0\n"},
        {"opentracks.kml",
         "Walk [10]\n"
         "  Walk (2 segments) [3] \"Evening walk\"\n"
         "    Segment 1 (2 points) [5]\n"
         "      Point 1 [4] (47.3781|8.5401|410.5) @2021-06-01T18:00:00.000/120\n"
         "      Point 2 [4] (47.3785|8.5405|411.0) @2021-06-01T18:00:10.000/120\n"
         "    Segment 2 (3 points) [5]\n"
         "      Point 1 [4] (47.3800|8.5420|415) @2021-06-01T18:05:00.000/120\n"
         "      Point 2 [4] (47.3805|8.5425|0) @2021-06-01T18:05:10.000/120\n"
         "      Point 3 [4] (47.3810|8.5430|417) @2021-06-01T18:05:20.000/120\n"},
        {"line_and_track.kml",
         "Export [10]\n"
         "  Lap (2 points) [2]\n"
         "    Point 1 [4] (46.1|7.1|500)\n"
         "    Point 2 [4] (46.2|7.2|510)\n"
         "  Lap (1 segment) [3]\n"
         "    Segment 1 (2 points) [5]\n"
         "      Point 1 [4] (46.1|7.1|500) @2019-03-02T10:00:00.000/0\n"
         "      Point 2 [4] (46.2|7.2|510) @2019-03-02T10:01:00.000/0\n"},
        // Track in the KML 2.3 namespace, with "coord".
        {"kml23_track.kml",
         "KML 2.3 track [10]\n"
         "  Climb (1 segment) [3]\n"
         "    Segment 1 (3 points) [5]\n"
         "      Point 1 [4] (45.9763|7.6581|3100) @2022-08-14T07:30:00.000/0\n"
         "      Point 2 [4] (45.9770|7.6590|3115.5) @2022-08-14T07:30:20.000/0\n"
         "      Point 3 [4] (45.9778|7.6601|3131) @2022-08-14T07:30:40.000/0\n"},
        // A pause marked by an empty gx:coord: a second segment, no warning.
        {"opentracks_pauses.kml",
         "Ride [10]\n"
         "  Ride (2 segments) [3]\n"
         "    Segment 1 (2 points) [5]\n"
         "      Point 1 [4] (47.3781|8.5401|410.5) @2023-04-02T09:00:00.000/120\n"
         "      Point 2 [4] (47.3785|8.5405|411) @2023-04-02T09:00:10.000/120\n"
         "    Segment 2 (2 points) [5]\n"
         "      Point 1 [4] (47.3800|8.5420|415) @2023-04-02T09:25:00.000/120\n"
         "      Point 2 [4] (47.3805|8.5425|416) @2023-04-02T09:25:10.000/120\n"},
    };
    for (const auto& [file, tree] : cases) {
        geodoc::ReadTarget target;
        EXPECT_EQ(ReadKmlFile(Dir + file, target), geodoc::ReaderResult::Ok) << file;
        const std::string dump = testing::Dump(target.ItemTree);
        EXPECT_EQ(dump.substr(0, dump.find("  File information")), tree) << file;
        EXPECT_TRUE(target.Warnings.empty()) << file;
    }
}

// A read's result, exception, item tree and warnings as one text.
std::string Outcome(const std::string& path, KmlParsing parsing)
{
    geodoc::ReadTarget target;
    std::string result;
    try {
        result = std::to_string(geodoc::ResultCode(ReadKmlFile(path, target, parsing)));
    } catch (const XmlTextError& error) {
        result = error.what();
    } catch (const geodoc::XmlCharRefError& error) {
        result = error.what();
    }
    std::string warnings;
    for (const std::string& warning : target.Warnings)
        warnings += warning + "\n";
    return result + "\n" + testing::Dump(target.ItemTree) + warnings;
}

// Tracks of KML 2.3 read as Google's gx:Track; an empty coord is a fix
// without position that ends the segment, with no point and no warning, and
// takes its when along. Each placemark is read whole and streamed.
TEST(ReadKmlFile, TrackSegmentsAndPauses)
{
    struct Case {
        const char* what;
        const char* placemark;  // the Placemark's content
        std::string tree;       // below the document item
        std::string warnings;
    };
    const std::string skipped = geodoc::SkippedPointsWarning(1) + "\n";
    const std::vector<Case> cases = {
        {"KML 2.3 Track",
         "<Track><altitudeMode>absolute</altitudeMode>"
         "<when>2020-07-01T10:00:00Z</when><when>2020-07-01T10:00:05Z</when>"
         "<when>2020-07-01T10:00:10Z</when>"
         "<coord>8.5 47.3 400</coord><coord>8.6 47.4</coord><coord> 8.7  47.5 420 </coord></Track>",
         "  t (1 segment) [3]\n"
         "    Segment 1 (3 points) [5]\n"
         "      Point 1 [4] (47.3|8.5|400) @2020-07-01T10:00:00.000/0\n"
         "      Point 2 [4] (47.4|8.6|0) @2020-07-01T10:00:05.000/0\n"
         "      Point 3 [4] (47.5|8.7|420) @2020-07-01T10:00:10.000/0\n",
         ""},
        {"KML 2.3 MultiTrack",
         "<MultiTrack><interpolate>0</interpolate>"
         "<Track><when>2020-07-01T10:00:00Z</when><coord>8.5 47.3 400</coord>"
         "<when>2020-07-01T10:00:05Z</when><coord>8.6 47.4 410</coord></Track>"
         "<Track><when>2020-07-01T11:00:00+02:00</when><coord>9.5 48.3 500</coord></Track></MultiTrack>",
         "  t (2 segments) [3]\n"
         "    Segment 1 (2 points) [5]\n"
         "      Point 1 [4] (47.3|8.5|400) @2020-07-01T10:00:00.000/0\n"
         "      Point 2 [4] (47.4|8.6|410) @2020-07-01T10:00:05.000/0\n"
         "    Segment 2 (1 point) [5]\n"
         "      Point 1 [4] (48.3|9.5|500) @2020-07-01T11:00:00.000/120\n",
         ""},
        // The whens after the pause belong to the coords after it, not one
        // earlier.
        {"pause in a gx:Track",
         "<gx:Track><when>2020-07-01T10:00:00Z</when><when>2020-07-01T10:00:05Z</when>"
         "<when>2020-07-01T10:00:10Z</when><when>2020-07-01T10:05:00Z</when>"
         "<when>2020-07-01T10:05:05Z</when>"
         "<gx:coord>8.5 47.3 400</gx:coord><gx:coord>8.6 47.4 410</gx:coord><gx:coord/>"
         "<gx:coord>8.7 47.5 420</gx:coord><gx:coord>8.8 47.6 430</gx:coord></gx:Track>",
         "  t (2 segments) [3]\n"
         "    Segment 1 (2 points) [5]\n"
         "      Point 1 [4] (47.3|8.5|400) @2020-07-01T10:00:00.000/0\n"
         "      Point 2 [4] (47.4|8.6|410) @2020-07-01T10:00:05.000/0\n"
         "    Segment 2 (2 points) [5]\n"
         "      Point 1 [4] (47.5|8.7|420) @2020-07-01T10:05:00.000/0\n"
         "      Point 2 [4] (47.6|8.8|430) @2020-07-01T10:05:05.000/0\n",
         ""},
        // Pauses at both ends, two in a row and one of blanks only make no
        // empty segment; the segments of a second Track go on numbering.
        {"pauses at the ends",
         "<MultiTrack><Track>"
         "<when>2020-07-01T10:00:00Z</when><coord></coord>"
         "<when>2020-07-01T10:00:05Z</when><coord>8.5 47.3 400</coord>"
         "<when>2020-07-01T10:00:10Z</when><coord/>"
         "<when>2020-07-01T10:00:15Z</when><coord> \n </coord>"
         "<when>2020-07-01T10:00:20Z</when><coord>8.6 47.4 410</coord>"
         "<when>2020-07-01T10:00:25Z</when><coord/></Track>"
         "<Track><when>2020-07-01T11:00:00Z</when><coord/></Track>"
         "<Track><when>2020-07-01T12:00:00Z</when><coord>8.7 47.5 420</coord></Track></MultiTrack>",
         "  t (3 segments) [3]\n"
         "    Segment 1 (1 point) [5]\n"
         "      Point 1 [4] (47.3|8.5|400) @2020-07-01T10:00:05.000/0\n"
         "    Segment 2 (1 point) [5]\n"
         "      Point 1 [4] (47.4|8.6|410) @2020-07-01T10:00:20.000/0\n"
         "    Segment 3 (1 point) [5]\n"
         "      Point 1 [4] (47.5|8.7|420) @2020-07-01T12:00:00.000/0\n",
         ""},
        // A coord that holds something other than numbers is bad data: its
        // point is skipped with a warning and the segment goes on.
        {"coord that is no number",
         "<gx:Track><when>2020-07-01T10:00:00Z</when><when>2020-07-01T10:00:05Z</when>"
         "<when>2020-07-01T10:00:10Z</when>"
         "<gx:coord>8.5 47.3 400</gx:coord><gx:coord>east north</gx:coord>"
         "<gx:coord>8.7 47.5 420</gx:coord></gx:Track>",
         "  t (1 segment) [3]\n"
         "    Segment 1 (2 points) [5]\n"
         "      Point 1 [4] (47.3|8.5|400) @2020-07-01T10:00:00.000/0\n"
         "      Point 3 [4] (47.5|8.7|420) @2020-07-01T10:00:10.000/0\n",
         skipped},
    };
    const std::string path = ::testing::TempDir() + "track.kml";
    for (const auto& c : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            << "<kml xmlns=\"http://www.opengis.net/kml/2.3\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\">"
               "<Document><name>d</name><Placemark><name>t</name>"
            << c.placemark << "</Placemark></Document></kml>";
        const std::string expected = "1\nd [10]\n" + c.tree + FileInfoLines("track.kml") + c.warnings;
        EXPECT_EQ(Outcome(path, KmlParsing::WholeDocument), expected) << c.what;
        EXPECT_EQ(Outcome(path, KmlParsing::StreamOnly), expected) << c.what;
    }
    std::filesystem::remove(path);
}

// Comments, processing instructions and CDATA sections inside a text do not
// end the read; the text is read around them.
TEST(ReadKmlFile, TextsAcrossCommentsCdataAndInstructions)
{
    const std::string dump = Read(Dir + "comment_in_coordinates.kml");
    EXPECT_EQ(dump.substr(0, dump.find("  File information")),
              "Split texts [10]\n"
              "  Path one (3 points) [2] \"Start here and go\"\n"
              "    Point 1 [4] (47.3|8.5|420)\n"
              "    Point 2 [4] (47.4|8.6|430)\n"
              "    Point 3 [4] (47.5|8.7|440)\n");
}

// An element inside a text is still no text, but through the format table
// it is a corrupt file, never the parser's own words.
TEST(ReadKmlFile, UnforeseenFailuresAreCorruptFilesThroughTheTable)
{
    const std::string path = (std::filesystem::temp_directory_path() / "veltrano_nested_name.kml").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << "<kml><Placemark><name>a<b>c</b></name><Point><coordinates>1,2</coordinates></Point></Placemark></"
           "kml>";
    geodoc::ReadTarget target;
    EXPECT_THROW(ReadKmlFile(path, target), XmlTextError);
    const ReaderFn reader = ReaderOf(ReaderId::Kml);
    ASSERT_NE(reader, nullptr);
    const geodoc::ReaderResult result = reader(path, target);
    EXPECT_EQ(result, geodoc::ReaderResult::Corrupt);
    EXPECT_EQ(ResultMessage(ReaderId::Kml, result, ".kml"),
              std::optional<std::string_view>("File invalid or corrupt"));
    std::filesystem::remove(path);
}

// A file that exists but cannot be read gets the open-failure message,
// never a corrupt-file or invalid-archive one.
TEST(ReadKmlFile, UnreadableFilesGiveTheOpenFailureMessage)
{
    const auto dir = std::filesystem::temp_directory_path() / "veltrano_unreadable";
    std::filesystem::create_directories(dir);
    const std::pair<ReaderId, std::pair<const char*, const char*>> cases[] = {
        {ReaderId::Kml, {"a.kml", "Cannot open source file"}},
        {ReaderId::Kml, {"a.kmz", "Cannot open source file"}},
        {ReaderId::Gpx, {"a.gpx", "Cannot load file"}},
    };
    for (const auto& [reader, file] : cases) {
        const std::string path = (dir / file.first).string();
        std::ofstream(path) << "<kml/>";
        std::filesystem::permissions(path, std::filesystem::perms::none);
        if (std::ifstream(path)) {
            std::filesystem::remove_all(dir);
            GTEST_SKIP() << "files without permission are readable here (root)";
        }
        geodoc::ReadTarget target;
        const geodoc::ReaderResult result = ReaderOf(reader)(path, target);
        EXPECT_EQ(ResultMessage(reader, result, LowerExtension(path)),
                  std::optional<std::string_view>(file.second))
            << path;
    }
    std::filesystem::remove_all(dir);
}

// The streamed reading must give exactly what parsing the whole document
// gives, and must really be used for ordinary files.
TEST(ReadKmlFile, StreamedAndWholeReadingsAgree)
{
    for (const char* dir : {"/kml/", "/kmz/"}) {
        for (const auto& entry : std::filesystem::directory_iterator(VELTRANO_FIXTURES + std::string(dir))) {
            const std::string path = entry.path().string();
            EXPECT_EQ(Outcome(path, KmlParsing::Auto), Outcome(path, KmlParsing::WholeDocument)) << path;
        }
    }
    // Texts of containers after their features, nested and text-only
    // folders, CDATA, comments, entities, a declared windows-1252 encoding,
    // a byte-order mark, a DTD subset, text after the root and a KMZ's
    // document stream.
    for (const char* plain :
         {"kml/texts_after_features.kml", "kml/features.kml", "kml/names.kml", "kml/cp1252.kml",
          "kml/doctype_subset.kml", "kml/utf8_bom.kml", "kml/comment_in_coordinates.kml",
          "kml/empty_root.kml", "kml/kml23_track.kml", "kml/opentracks_pauses.kml", "kmz/sample.kmz"}) {
        geodoc::ReadTarget target;
        EXPECT_EQ(ReadKmlFile(VELTRANO_FIXTURES "/" + std::string(plain), target, KmlParsing::StreamOnly),
                  geodoc::ReaderResult::Ok)
            << plain;
    }
    // What the scanner does not take plainly is left to the whole reading.
    for (const char* refused : {"utf16.kml", "broken.kml", "wrong_root.kml"}) {
        geodoc::ReadTarget target;
        EXPECT_EQ(ReadKmlFile(Dir + refused, target, KmlParsing::StreamOnly), geodoc::ReaderResult::Corrupt)
            << refused;
    }
    EXPECT_EQ(Read(Dir + "doctype_subset.kml"),
              "a &place; & b [10]\n  a &place; & b [1] (47.3|8.5|0)\n" + FileInfoLines("doctype_subset.kml"));
    EXPECT_EQ(Read(Dir + "texts_after_features.kml"),
              "Outer [10] @2008-10-11T08:00:00.000/0 \"snip\"\n"
              "  Outer [0] @2008-10-11T08:00:00.000/0 \"snip\"\n"
              "    first [1] (47.3|8.5|0)\n"
              "    Middle [0] @2008-10-11T09:00:00.000/0 \"inner \xC3\xA9t\xC3\xA9\"\n"
              "      R&D <site> [1] (47.4|8.6|5)\n"
              "      Inner & deep [0]\n"
              "        deepest [6]\n"
              "    noname [0]\n"
              "    noname [0]\n"
              "    wrapped [6]\n"
              "    in wrapper [10]\n"
              "      w [6]\n"
              "  Second [10]\n"
              "    after the root [6]\n" +
                  FileInfoLines("texts_after_features.kml"));
}

TEST(ReadKmlFile, StreamedBatchesSpanManyPlacemarks)
{
    // Enough placemarks for several batches, in folders named after them.
    const std::string path = ::testing::TempDir() + "many.kml";
    {
        std::ofstream out(path, std::ios::binary);
        out << "<kml><Document><Folder>";
        for (int i = 0; i < 20000; ++i) {
            out << "<Placemark><name>p" << i << "</name><description>d &amp; e</description>"
                << "<Point><coordinates>8.5," << (i % 90) << ".5</coordinates></Point></Placemark>\n";
            if (i == 10000)
                out << "<Folder><Placemark><name>inner</name></Placemark><name>Half</name></Folder>";
        }
        out << "<name>Big</name></Folder><name>Doc</name></Document></kml>";
    }
    const std::string streamed = Outcome(path, KmlParsing::StreamOnly);
    EXPECT_EQ(streamed, Outcome(path, KmlParsing::WholeDocument));
    EXPECT_TRUE(streamed.starts_with("1\nDoc [10]\n  Big [0]\n    p0 [1] (0.5|8.5|0)"))
        << streamed.substr(0, 40);
    EXPECT_NE(
        streamed.find("    p10000 [1] (10.5|8.5|0) \"d & e\"\n    Half [0]\n      inner [6]\n    p10001"),
        std::string::npos);
    EXPECT_NE(streamed.find("    p19999 [1] (19.5|8.5|0)"), std::string::npos);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace formats
