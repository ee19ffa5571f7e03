#include "formats/gpi_reader.h"

#include <gtest/gtest.h>

#include "formats/binary_samples.h"
#include "formats/item_dump.h"

namespace formats {
namespace {

using namespace binlayout;

std::string WithoutFileInfo(const geodoc::ReadTarget& target)
{
    const std::string dump = testing::Dump(target.ItemTree);
    return dump.substr(0, dump.find("  File information"));
}

constexpr std::int32_t k45 = 1 << 29;  // 45 degrees in semicircles

TEST(ReadGpiFile, ReadsThePoisOfAllAreas)
{
    ScratchDir dir;
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadGpiFile(dir.Write("areas.gpi", SampleGpiAreas()), target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(testing::Dump(target.ItemTree),
              "GPS device [11]\n"
              "  Waypoints [0]\n"
              "    Caf\xC3\xA9 [1] (45|-45|0) \"Last \xE2\x82\xAC\"\n"
              "    Bare [1] (-45|90|0)\n"
              "    Later [1] (0|-90|0) \"third\"\n"
              "  File information [9]\n"
              "    Format: Garmin Point of Interest [7]\n"
              "    Internal type: GRMREC00 [7]\n"
              "    Name: areas.gpi [7]\n");
}

TEST(ReadGpiFile, SemicirclesToDegrees)
{
    const std::pair<std::int32_t, const char*> cases[] = {
        {k45, "45"},
        {-k45, "-45"},
        {1 << 30, "90"},
        {-2147483647 - 1, "-180"},
        {2147483647, "179.999999916181"},
        {1, "8.38190317153931E-8"},
        {-0x0E38E38E, "-19.9999999813735"},
    };
    ScratchDir dir;
    for (const auto& [semicircles, degrees] : cases) {
        geodoc::ReadTarget target;
        // As longitude: the whole range of semicircles is within -180..180.
        ASSERT_EQ(ReadGpiFile(dir.Write("one.gpi", GpiHeader() + GpiPoi(k45, semicircles, "P")), target),
                  geodoc::ReaderResult::Ok);
        EXPECT_EQ(WithoutFileInfo(target),
                  "GPS device [11]\n  Waypoints [0]\n    P [1] (45|" + std::string(degrees) + "|0)\n")
            << semicircles;
    }
}

TEST(ReadGpiFile, Signatures)
{
    struct Case {
        const char* what;
        std::string bytes;
        int result;
        const char* internalType;
    };
    const Case cases[] = {
        {"plain", GpiHeader("GRMREC00"), 1, "GRMREC00"},
        {"encrypted at 8", GpiHeader("GRMREC01"), -20, "GRMREC01"},
        {"encrypted at 12", GpiHeader("\x01\x02\x03\x04GRMR", "GRMREC01"), -20, "\x01\x02\x03\x04GRMR"},
        {"plain text at 12 only", GpiHeader("abcdGRMR", "GRMREC00"), -3, "abcdGRMR"},
        {"other version", GpiHeader("GRMREC02"), -3, "GRMREC02"},
        {"lower case", GpiHeader("grmrec00"), -3, "grmrec00"},
        {"cut signature", GpiHeader("GRMREC00").substr(0, 15), -3, "GRMREC0"},
        {"eight bytes", std::string(8, 'x'), -3, ""},
        {"empty", "", -3, ""},
        {"signature only", GpiHeader("GRMREC00").substr(0, 16), 1, "GRMREC00"},
    };
    ScratchDir dir;
    const std::string good = dir.Write("good.gpi", SampleGpiAreas());
    for (const Case& c : cases) {
        geodoc::ReadTarget target;
        ASSERT_EQ(ReadGpiFile(good, target), geodoc::ReaderResult::Ok);
        const std::string before = testing::Dump(target.ItemTree);
        const int result = geodoc::ResultCode(ReadGpiFile(dir.Write("sig.gpi", c.bytes), target));
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(target.FileInfo.InternalType, c.internalType) << c.what;
        if (result != 1) {
            EXPECT_EQ(testing::Dump(target.ItemTree), before) << c.what;
        }
    }
    geodoc::ReadTarget target;
    EXPECT_EQ(ReadGpiFile("", target), geodoc::ReaderResult::NotFound);
    EXPECT_EQ(ReadGpiFile((dir.Path() / "missing.gpi").string(), target), geodoc::ReaderResult::NotFound);
}

TEST(ReadGpiFile, FileWithoutPoisGivesAnEmptyWaypointGroup)
{
    ScratchDir dir;
    const std::pair<const char*, std::string> cases[] = {
        {"header", GpiHeader()},
        {"empty area", GpiHeader() + GpiArea("")},
        {"other records",
         GpiHeader() + GpiArea(GpiRecord(5, 0, "bitmap") + GpiRecord(2, 4, "xxxxxxxxxxxxxxxxxxxxxxx"))},
    };
    for (const auto& [what, bytes] : cases) {
        geodoc::ReadTarget target;
        ASSERT_EQ(ReadGpiFile(dir.Write("none.gpi", bytes), target), geodoc::ReaderResult::Ok) << what;
        EXPECT_EQ(WithoutFileInfo(target), "GPS device [11]\n  Waypoints [0]\n") << what;
        EXPECT_TRUE(target.Warnings.empty()) << what;
    }
}

// Every sub-record is stepped over by its own length, so the POIs after
// one with an address, a phone number or a category are all read.
TEST(ReadGpiFile, SubRecordsOfRealFilesBetweenPois)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadGpiFile(VELTRANO_FIXTURES "/gpi/sub_records.gpi", target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(WithoutFileInfo(target),
              "GPS device [11]\n"
              "  Waypoints [0]\n"
              "    Museum [1] (45|22.5|0) \"Open daily\"\n"
              "    Station [1] (45.0000838190317|22.5000838190317|0)\n"
              "    Bakery [1] (44.9999161809683|22.5|0)\n"
              "    Bridge [1] (14.9999999441206|8.99999996647239|0) \"Old\"\n"
              "    Lake [1] (-45|-45|0) \"Swimming\"\n");
    EXPECT_TRUE(target.Warnings.empty());
}

// A sub-record whose length runs past its POI ends that POI's sub-records;
// the POI itself and the next one stay.
TEST(ReadGpiFile, ForgedSubRecordLengthStopsAtThePoi)
{
    ScratchDir dir;
    const std::string poi = GpiPoi(k45, k45, "P", Bytes().U32(0).U32(0x000E0011).str() + GpiComment("lost"));
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadGpiFile(dir.Write("words.gpi", GpiHeader() + poi + GpiPoi(0, 0, "Next")), target),
              geodoc::ReaderResult::Ok);
    EXPECT_EQ(WithoutFileInfo(target),
              "GPS device [11]\n  Waypoints [0]\n    P [1] (45|45|0)\n    Next [1] (0|0|0)\n");
    EXPECT_EQ(target.Warnings, std::vector<std::string>{std::string(geodoc::WarningDamaged)});
}

TEST(ReadGpiFile, Rec01WithPlainRecordsIsRead)
{
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadGpiFile(VELTRANO_FIXTURES "/gpi/grmrec01_plain.gpi", target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(target.FileInfo.InternalType, "GRMREC01");
    EXPECT_EQ(
        WithoutFileInfo(target),
        "GPS device [11]\n  Waypoints [0]\n    First [1] (45|45|0)\n    Second [1] (-45|45|0) \"two\"\n");
    // The same records scrambled, or cut so that the last runs past the end,
    // no longer chain: encrypted.
    ScratchDir dir;
    std::string scrambled = SampleGpiPlainRec01();
    const std::size_t body = GpiHeader("GRMREC01").size();
    for (std::size_t i = body; i < scrambled.size(); ++i)
        scrambled[i] = static_cast<char>(scrambled[i] ^ 0xA7);
    const std::string plain = SampleGpiPlainRec01();
    for (const auto& [what, bytes] : {std::pair<const char*, std::string>{"scrambled", scrambled},
                                      {"cut", plain.substr(0, plain.size() - 3)}}) {
        EXPECT_EQ(ReadGpiFile(dir.Write("rec01.gpi", bytes), target), geodoc::ReaderResult::Encrypted)
            << what;
    }
}

TEST(ReadGpiFile, AreaWithMainPartShorterThanItsBounds)
{
    ScratchDir dir;
    // Main length 4: nothing to skip after the bounds, never a step backwards.
    const std::string poi = GpiPoi(k45, 0, "Inside");
    const std::string area =
        Bytes().U16(8).U16(8).U32(static_cast<std::uint32_t>(20 + poi.size())).U32(4).Zeros(16).str();
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadGpiFile(dir.Write("short.gpi", GpiHeader() + area + poi), target),
              geodoc::ReaderResult::Ok);
    EXPECT_EQ(WithoutFileInfo(target), "GPS device [11]\n  Waypoints [0]\n    Inside [1] (45|0|0)\n");
}

TEST(ReadGpiFile, LengthsBeyondTheirBounds)
{
    ScratchDir dir;
    const std::string first = GpiPoi(0, 0, "First");
    const std::pair<const char*, std::string> cases[] = {
        {"record", Bytes().U16(9).U16(0).U32(0xFFFFFFFF).str()},
        {"main part", Bytes().U16(9).U16(8).U32(8).U32(0xFFFFFFF0).str()},
        {"sub-record", GpiPoi(0, 0, "Second", Bytes().U32(3).U32(0xFFFFFFFF).str())},
        {"comment", GpiPoi(0, 0, "Second", Bytes().U32(10).Zeros(10).U16(500).Raw("cut").str())},
    };
    for (const auto& [what, bytes] : cases) {
        geodoc::ReadTarget target;
        ASSERT_EQ(
            ReadGpiFile(dir.Write("long.gpi", GpiHeader() + first + bytes + GpiPoi(0, 0, "Hidden")), target),
            geodoc::ReaderResult::Ok)
            << what;
        // A record's length beyond the file ends the read; a sub-record's
        // length beyond its POI ends only that POI's sub-records.
        const bool second = bytes.find("Second") != std::string::npos;
        EXPECT_EQ(WithoutFileInfo(target),
                  std::string("GPS device [11]\n  Waypoints [0]\n    First [1] (0|0|0)\n") +
                      (second ? "    Second [1] (0|0|0)\n    Hidden [1] (0|0|0)\n" : ""))
            << what;
        // The first ends the file as far as the reader can tell; the other
        // two are damage inside a record that fits in the file.
        EXPECT_EQ(target.Warnings, std::vector<std::string>{std::string(second ? geodoc::WarningDamaged
                                                                               : geodoc::WarningEndedEarly)})
            << what;
    }
}

// Every cut of the file reads the POIs whose name is complete, and nothing
// beyond the end.
TEST(ReadGpiFile, FileCutAnywhere)
{
    const std::string file = SampleGpiAreas();
    std::vector<std::pair<std::size_t, std::string>> nameEnds;
    for (const char* name : {"Caf\xE9", "Bare", "Later"}) {
        nameEnds.emplace_back(file.find(name) + std::string_view(name).size(), name);
    }
    // A cut inside a name, or its length field, is inside a record.
    const auto insideAName = [&](std::size_t size) {
        for (const auto& [end, name] : nameEnds) {
            if (size + name.size() + 2 > end && size < end)
                return true;
        }
        return false;
    };
    ScratchDir dir;
    for (std::size_t size = 16; size <= file.size(); ++size) {
        geodoc::ReadTarget target;
        ASSERT_EQ(ReadGpiFile(dir.Write("cut.gpi", file.substr(0, size)), target), geodoc::ReaderResult::Ok)
            << size;
        const geodoc::ItemTree& tree = target.ItemTree;
        const auto group = tree.Child(tree.FirstNode(), 0);
        std::size_t expected = 0;
        for (const auto& [end, name] : nameEnds)
            expected += size >= end ? 1 : 0;
        ASSERT_EQ(tree.ChildCount(group), expected) << size;
        if (size == file.size()) {
            EXPECT_TRUE(target.Warnings.empty());
        }
        if (insideAName(size)) {
            EXPECT_EQ(target.Warnings, std::vector<std::string>{std::string(geodoc::WarningEndedEarly)})
                << size;
        }
    }
}

}  // namespace
}  // namespace formats
