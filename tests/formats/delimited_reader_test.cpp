/*
 * Tests the readers of delimited point files and TomTom itineraries, plus SplitPointLine on its
 * own. Each reader test reads a fixture into a fresh ReadTarget and compares a text dump of its
 * item tree with the expected tree. FileInfoLines builds the file-information block that ends
 * every full dump. The failure tests first fill the target from madrid.csv, then check that a
 * failing read leaves that dump unchanged.
 */
#include "formats/delimited_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "formats/item_dump.h"
#include "formats/lined_file_stream.h"

namespace formats {
namespace {

// The fixture macro is joined to these suffixes at compile time, so each path is the folder prefix
// followed by a file name.
const std::string Csv = VELTRANO_FIXTURES "/csv/";
const std::string Itn = VELTRANO_FIXTURES "/itn/";

// The dump shows the format and file name as read, with an empty internal type. The bracketed
// numbers are copied exactly as the dump prints them.
std::string FileInfoLines(const std::string& format, const std::string& name)
{
    return "  File information [9]\n"
           "    Format: " +
           format +
           " [7]\n"
           "    Internal type:  [7]\n"
           "    Name: " +
           name + " [7]\n";
}

TEST(ReadDelimitedFile, QuotedNameGivesAWaypoint)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadDelimitedFile(Csv + "madrid.csv", target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(testing::Dump(target.ItemTree),
              "GPS device [11]\n"
              "  Waypoints [0]\n"
              "    Madrid [1] (40.41678|-3.70379|0)\n" +
                  FileInfoLines("CSV ASCII comma delimited", "madrid.csv"));
}

// Quoted names with commas and doubled quotes, two fields only, "40,5" as
// latitude, blanks around fields, a longitude that is no number, a name
// without closing quote, float rounding (179.99999), a Windows-1252 name.
TEST(ReadDelimitedFile, EveryLineOnItsOwn)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadDelimitedFile(Csv + "lines.csv", target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(testing::Dump(target.ItemTree),
              "GPS device [11]\n"
              "  Waypoints [0]\n"
              "    Madrid, Spain [1] (40.41678|-3.70379|0)\n"
              "    noname [1] (48.85661|2.35222|0)\n"
              "    5 [1] (40.00000|2.35222|0)\n"
              "    Berlin [1] (52.52001|13.40495|0)\n"
              "    Say \"hi\" London [1] (51.50853|-0.12574|0)\n"
              "    Unterminated [1] (-45.50000|179.99998|0)\n"
              "    Z\xC3\xBCrich [1] (47.50000|7.50000|0)\n" +
                  FileInfoLines("CSV ASCII comma delimited", "lines.csv"));
}

TEST(ReadDelimitedFile, LinesEndingInLfAlone)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadDelimitedFile(Csv + "lines_lf.csv", target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(testing::Dump(target.ItemTree),
              "GPS device [11]\n"
              "  Waypoints [0]\n"
              "    Madrid [1] (40.41678|-3.70379|0)\n"
              "    Paris [1] (48.85661|2.35222|0)\n"
              "    Berlin [1] (52.52001|13.40495|0)\n" +
                  FileInfoLines("CSV ASCII comma delimited", "lines_lf.csv"));
}

TEST(ReadDelimitedFile, LongLineIsReadWhole)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadDelimitedFile(Csv + "long_line.csv", target), geodoc::ReaderResult::Ok);
    // Walks down from the first node to its first child, the waypoints folder, and then to that
    // folder's first point. Checking the item itself, rather than a dump, keeps the 2991-character
    // name exact in the comparison.
    const geodoc::GeoItem* point =
        target.ItemTree.Item(target.ItemTree.Child(target.ItemTree.Child(target.ItemTree.FirstNode(), 0), 0));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->Name, std::string(2991, 'N'));
    EXPECT_EQ(point->Coord.Lat, "47.30000");
}

TEST(ReadDelimitedFile, NoPointLeavesTheTreeOfThePreviousRead)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadDelimitedFile(Csv + "madrid.csv", target), geodoc::ReaderResult::Ok);
    const std::string before = testing::Dump(target.ItemTree);
    // A read that finds no point still records the new file name in FileInfo, even though it
    // leaves the item tree of the earlier read in place.
    EXPECT_EQ(ReadDelimitedFile(Csv + "nothing.csv", target), geodoc::ReaderResult::NothingLoaded);
    EXPECT_EQ(testing::Dump(target.ItemTree), before);
    EXPECT_EQ(target.FileInfo.FileName, "nothing.csv");
}

// Spreadsheets save "Unicode text" as UTF-16 with a byte-order mark.
TEST(ReadDelimitedFile, Utf16FilesInBothByteOrders)
{
    for (const char* file : {"utf16le.csv", "utf16be.csv"}) {
        geodoc::ReadTarget target;
        ASSERT_EQ(ReadDelimitedFile(Csv + file, target), geodoc::ReaderResult::Ok) << file;
        const std::string dump = testing::Dump(target.ItemTree);
        // Only the part of the dump before the file information is compared, so the format text
        // reported for UTF-16 files is not pinned down here. Both byte orders must decode the
        // accented names to the same UTF-8 text.
        EXPECT_EQ(dump.substr(0, dump.find("  File information")),
                  "GPS device [11]\n"
                  "  Waypoints [0]\n"
                  "    Z\xC3\xBCrich HB [1] (47.37000|8.54000|0)\n"
                  "    Bern [1] (46.95000|7.44000|0)\n"
                  "    Gen\xC3\xA8ve [1] (46.20000|6.14000|0)\n")
            << file;
    }
}

// A line longer than the line reader's limit is a corrupt file, not an
// allocation of the whole line; the previous tree stays.
TEST(ReadDelimitedFile, OverlongLineIsACorruptFile)
{
    // The overlong line sits between two valid lines. The valid first line does not turn the
    // result into Ok, and it does not add a point to the existing tree.
    const std::string path = (std::filesystem::temp_directory_path() / "veltrano_overlong.csv").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << "1,2,first\r\n"
        << std::string(LinedFileStream::MaxLineLength + 70000, 'x') << "\r\n3,4,after\r\n";
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadDelimitedFile(Csv + "madrid.csv", target), geodoc::ReaderResult::Ok);
    const std::string before = testing::Dump(target.ItemTree);
    EXPECT_EQ(ReadDelimitedFile(path, target), geodoc::ReaderResult::Corrupt);
    EXPECT_EQ(testing::Dump(target.ItemTree), before);
    std::filesystem::remove(path);
}

TEST(ReadItineraryFile, PointsOfOneRoute)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadItineraryFile(Itn + "madrid.itn", target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(testing::Dump(target.ItemTree),
              "GPS device [11]\n"
              "  Routes (1 item) [0]\n"
              "    Route 1 (2 points) [2]\n"
              "      Madrid [4] (40.41678|-3.70379|0)\n"
              "      noname [4] (51.50853|-0.12574|0)\n" +
                  FileInfoLines("TomTom itinerary", "madrid.itn"));
}

// The first field is the longitude and the second the latitude, with blanks around them trimmed. A
// name is unquoted only when its field starts with a quote after blanks. Text after the closing
// quote is dropped, as in "x"y giving x. A quote later in the field is kept as it stands. A line
// with a single field yields an empty latitude and an empty name.
TEST(SplitPointLine, QuotesOnlyMatterAtTheStartOfTheName)
{
    const struct {
        const char* line;
        char separator;
        const char* lon;
        const char* lat;
        const char* name;
    } cases[] = {
        {"1|2|\"a|b\"|4", '|', "1", "2", "a|b"},
        {"1,2,a \"b\" c,d", ',', "1", "2", "a \"b\" c"},
        {"1,2,\"\"", ',', "1", "2", ""},
        {" 1 , 2 ,  \"x\"y", ',', "1", "2", "x"},
        {"1", ',', "1", "", ""},
    };
    // Each case streams its input line, so a failure shows which case broke.
    for (const auto& c : cases) {
        const PointLineFields fields = SplitPointLine(c.line, c.separator);
        EXPECT_EQ(fields.Lon, c.lon) << c.line;
        EXPECT_EQ(fields.Lat, c.lat) << c.line;
        EXPECT_EQ(fields.Name, c.name) << c.line;
    }
}

}  // namespace
}  // namespace formats
