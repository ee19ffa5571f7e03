// The memory budget of a read: its setting, and the readers that hold a whole
// document refusing files that would pass it while streamed reads go on.
#include "formats/read_budget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "formats/format_table.h"
#include "formats/gpx_reader.h"
#include "formats/item_dump.h"
#include "formats/kml_reader.h"
#include "formats/zip_builder.h"

namespace formats {
namespace {

TEST(ParseReadBudget, BytesAndBinaryMultiples)
{
    const struct {
        const char* text;
        std::optional<std::uint64_t> bytes;
    } cases[] = {
        {"1000", 1000},
        {"64k", 64 << 10},
        {"64M", std::uint64_t{64} << 20},
        {"8g", std::uint64_t{8} << 30},
        {"0", std::nullopt},
        {"", std::nullopt},
        {"-5", std::nullopt},
        {"12T", std::nullopt},
        {"1.5G", std::nullopt},
        {"G", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"17179869184G", std::nullopt},  // beyond 64 bits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseReadBudget(c.text), c.bytes);
    }
}

// Sets the budget for one test and restores the default afterwards.
class BudgetTest : public ::testing::Test {
protected:
    void TearDown() override { ::unsetenv(ReadBudgetVariable); }
    static void SetBudget(const char* text) { ::setenv(ReadBudgetVariable, text, 1); }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = ::testing::TempDir() + name;
        std::ofstream(path, std::ios::binary) << bytes;
        written_.push_back(path);
        return path;
    }
    ~BudgetTest() override
    {
        for (const std::string& path : written_)
            std::filesystem::remove(path);
    }

private:
    std::vector<std::string> written_;
};

TEST_F(BudgetTest, DefaultAndEnvironment)
{
    ::unsetenv(ReadBudgetVariable);
    EXPECT_EQ(ReadBudget(), DefaultReadBudget);
    SetBudget("2M");
    EXPECT_EQ(ReadBudget(), std::uint64_t{2} << 20);
    EXPECT_EQ(LargestWholeDocument(), (std::uint64_t{2} << 20) / WholeDocumentFactor);
    SetBudget("lots");
    EXPECT_EQ(ReadBudget(), DefaultReadBudget);
}

// A document of some 2 KB: within a budget of 64 KiB, beyond one of 8 KiB.
TEST_F(BudgetTest, WholeDocumentsBeyondTheBudgetAreRefused)
{
    std::string placemarks;
    for (int i = 0; i < 40; ++i)
        placemarks +=
            "<Placemark><name>P</name><Point><coordinates>8.5,47.3</coordinates></Point></Placemark>";
    const std::string kml = "<kml><Document><name>Big</name>" + placemarks + "</Document></kml>";
    ASSERT_GT(kml.size(), 1024u);
    ASSERT_LT(kml.size(), 8192u);
    std::string points;
    for (int i = 0; i < 40; ++i)
        points += "<trkpt lat=\"47.3\" lon=\"8.5\"><ele>420</ele></trkpt>\n";
    // UTF-16 takes a GPX or KML off the streamed path; the plain ones and
    // one with a DTD subset stay on it. A KMZ's document is inflated whole.
    const std::string track = "<gpx><trk><trkseg>" + points + "</trkseg></trk></gpx>";
    const std::string subset = "<!DOCTYPE gpx [<!ENTITY e 'x'>]>" + track;
    const auto utf16 = [](const std::string& ascii) {
        std::string out = "\xFF\xFE";
        for (const char c : ascii) {
            out += c;
            out += '\0';
        }
        return out;
    };
    const struct {
        const char* name;
        std::string bytes;
        bool whole;  // held whole, so refused with the small budget
    } files[] = {
        {"big.kml", kml, false},
        {"big_utf16.kml", utf16(kml), true},
        {"big.kmz", testzip::Builder().Add({"doc.kml", kml}).Build(), true},
        {"utf16.gpx", utf16(track), true},
        {"subset.gpx", subset, false},
        {"streamed.gpx", track, false},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = Write(f.name, f.bytes);
        const ReaderFn reader = std::string_view(f.name).ends_with(".gpx")
                                    ? static_cast<ReaderFn>(ReadGpxFile)
                                    : static_cast<ReaderFn>(ReadKmlFile);
        geodoc::ReadTarget target;
        SetBudget("64K");
        ASSERT_EQ(reader(path, target), geodoc::ReaderResult::Ok);
        const std::string before = testing::Dump(target.ItemTree);
        SetBudget("8K");
        const geodoc::ReaderResult result = reader(path, target);
        if (f.whole) {
            EXPECT_EQ(result, geodoc::ReaderResult::TooLarge);
            EXPECT_EQ(FailureMessage(f.name[0] == 'b' ? ReaderId::Kml : ReaderId::Gpx, result, ".x"),
                      std::optional<std::string_view>("File too large"));
            EXPECT_EQ(testing::Dump(target.ItemTree), before);  // the previous tree stays
        } else {
            EXPECT_EQ(result, geodoc::ReaderResult::Ok);
        }
    }
}

}  // namespace
}  // namespace formats
