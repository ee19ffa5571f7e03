#include "formats/navigon_reader.h"

#include <gtest/gtest.h>

#include "formats/item_dump.h"

namespace formats {
namespace {

const std::string Dir = VELTRANO_FIXTURES "/navigon/";

std::string FileInfoLines(const std::string& version, const std::string& name)
{
    return "  File information [9]\n"
           "    Format: Navigon MobileNavigator " +
           version +
           " [7]\n"
           "    Internal type:  [7]\n"
           "    Name: " +
           name + " [7]\n";
}

// The name of the name field, else of the first bracket group, else
// noname; numbers as written up to the first other character; the line
// without brackets at the end is skipped.
TEST(ReadNavigonMN6File, BracketGroupsAndNumberFields)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadNavigonMN6File(Dir + "mn6.rte", target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(testing::Dump(target.ItemTree),
              "GPS device [11]\n"
              "  Waypoints [0]\n"
              "    Office [1] (48.1173|11.51666|0)\n"
              "    Home [1] (48.1173|11.51666|0)\n"
              "    noname [1] (48.1173|11.51666|0)\n"
              "    noname [1] (48.1173|11.51|0)\n" +
                  FileInfoLines("MN6", "mn6.rte"));
}

// Coordinates in exponent form read whole; signs alone, several points and
// longitudes beyond 180 are no coordinates: those waypoints are skipped.
TEST(ReadNavigonMN6File, CoordinateNumbers)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadNavigonMN6File(Dir + "mn6_numbers.rte", target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(testing::Dump(target.ItemTree),
              "GPS device [11]\n"
              "  Waypoints [0]\n"
              "    Exp [1] (4.73e1|8.5e0|0)\n"
              "    Tiny [1] (-1E-05|1e-05|0)\n" +
                  FileInfoLines("MN6", "mn6_numbers.rte"));
    EXPECT_EQ(target.Warnings, std::vector<std::string>{geodoc::SkippedPointsWarning(3)});
}

TEST(ReadNavigonMN5File, FieldsSixTwelveAndThirteen)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadNavigonMN5File(Dir + "mn5.rte", target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(testing::Dump(target.ItemTree),
              "GPS device [11]\n"
              "  Waypoints [0]\n"
              "    Home [1] (48.1172981262207|11.5166597366333|0)\n"
              "    noname [1] (40.4167785644531|-3.70378994941711|0)\n" +
                  FileInfoLines("MN5", "mn5.rte"));
}

TEST(ReadNavigonMN4File, OneFieldFurtherLeft)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadNavigonMN4File(Dir + "mn4.rte", target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(testing::Dump(target.ItemTree),
              "GPS device [11]\n"
              "  Waypoints [0]\n"
              "    Home [1] (48.1172981262207|11.5166597366333|0)\n" +
                  FileInfoLines("MN4", "mn4.rte"));
}

// -2 leaves the tree of the previous read.
TEST(ReadNavigonFiles, FilesThatGiveNoWaypoints)
{
    using Reader = geodoc::ReaderResult (*)(const std::string&, geodoc::ReadTarget&);
    const struct {
        Reader reader;
        const char* file;
    } cases[] = {
        {ReadNavigonMN5File, "mn5_dash.rte"},      // "-" as longitude
        {ReadNavigonMN5File, "mn5_header.rte"},    // column titles first
        {ReadNavigonMN5File, "mn4.rte"},           // a version 4 line
        {ReadNavigonMN4File, "mn5.rte"},           // version 5 lines
        {ReadNavigonMN6File, "mn6_broken.rte"},    // a second line cut short
        {ReadNavigonMN6File, "mn6_none.storage"},  // no longitude, no brackets
        {ReadNavigonMN6File, "mn5.rte"},
    };
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadNavigonMN4File(Dir + "mn4.rte", target), geodoc::ReaderResult::Ok);
    const std::string before = testing::Dump(target.ItemTree);
    for (const auto& c : cases) {
        EXPECT_EQ(c.reader(Dir + c.file, target), geodoc::ReaderResult::Corrupt) << c.file;
        EXPECT_EQ(testing::Dump(target.ItemTree), before) << c.file;
    }
}

}  // namespace
}  // namespace formats
