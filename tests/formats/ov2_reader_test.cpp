/*
 * Checks the OV2 reader on byte files that the binlayout helpers build and ScratchDir writes to
 * disk, comparing the dumped item tree, the warnings and the result code. Point records carry
 * integer coordinates in hundred-thousandths of a degree, which Ov2DegreesText turns into the
 * texts seen in the dumps, so its tests pin that formatting against util::FormatGeneral. A reader
 * can leave a previous tree in place, so several tests read a good file into one ReadTarget first
 * and then check what a later read leaves behind.
 */
#include "formats/ov2_reader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "formats/binary_samples.h"
#include "formats/item_dump.h"
#include "util/number_text.h"

namespace formats {
namespace {

using namespace binlayout;

// The tail every successful dump ends with; the reader sets no internal type, so that line ends
// right after its colon.
std::string FileInfoLines(const std::string& name)
{
    return "  File information [9]\n"
           "    Format: TomTom Navigator overlay [7]\n"
           "    Internal type:  [7]\n"
           "    Name: " +
           name + " [7]\n";
}

// Waypoint lines of a dump, without the file information.
std::string Waypoints(const geodoc::ReadTarget& target)
{
    const std::string dump = testing::Dump(target.ItemTree);
    // If the dump has no file information, find gives npos and substr keeps the whole dump.
    return dump.substr(0, dump.find("  File information"));
}

TEST(ReadOv2File, ReadsEveryRecordType)
{
    ScratchDir dir;
    const std::string path = dir.Write("mixed.ov2", SampleOv2());
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadOv2File(path, target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(testing::Dump(target.ItemTree),
              "GPS device [11]\n"
              "  Waypoints [0]\n"
              "    Dam Square [1] (52.37215|4.89123|0)\n"
              "    Times Sq [1] (40.71274|-74.00602|0)\n"
              "    Caf\xC3\xA9 [1] (-33.85678|151.21529|0)\n" +
                  FileInfoLines("mixed.ov2"));
    EXPECT_EQ(target.FileInfo.FormatName, "TomTom Navigator overlay");
    EXPECT_EQ(target.FileInfo.InternalType, "");
}

TEST(ReadOv2File, EmptyFileGivesAnEmptyWaypointGroup)
{
    ScratchDir dir;
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadOv2File(dir.Write("empty.ov2", ""), target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(testing::Dump(target.ItemTree),
              "GPS device [11]\n  Waypoints [0]\n" + FileInfoLines("empty.ov2"));
}

TEST(ReadOv2File, NamesAreTakenAsTheyStandFromWindows1252)
{
    ScratchDir dir;
    // The first record has an empty name, which dumps as "<noname>", while a record that really
    // says "noname" keeps it, so the two cases stay apart.
    const std::string path =
        dir.Write("names.ov2", Ov2Poi(0, 0, "") + Ov2Poi(0, 0, " Caf\xE9 \x80 5 ") + Ov2Poi(0, 0, "noname"));
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadOv2File(path, target), geodoc::ReaderResult::Ok);
    // The literal is split after \x20 because a hex escape goes on through every hex digit, and
    // "\x20Caf" would read C, a and f as part of the escape; the spaces around the name stay, 0xE9
    // becomes é and 0x80 becomes the euro sign.
    EXPECT_EQ(Waypoints(target),
              "GPS device [11]\n"
              "  Waypoints [0]\n"
              "    <noname> [1] (0|0|0)\n"
              "    \x20"
              "Caf\xC3\xA9 \xE2\x82\xAC 5  [1] (0|0|0)\n"
              "    noname [1] (0|0|0)\n");
}

// Records that would end before their fixed part, or move the reading
// backwards, and records of unknown type: a file that has them from its first
// record on is corrupt and the tree of the previous read stays; after
// records read whole, the file is damaged and those records are kept.
TEST(ReadOv2File, CorruptRecords)
{
    ScratchDir dir;
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadOv2File(dir.Write("good.ov2", Ov2Poi(100000, 200000, "Kept")), target),
              geodoc::ReaderResult::Ok);
    const std::string before = testing::Dump(target.ItemTree);
    // Each case starts with a type byte and a 32-bit length, so the reader meets bad framing
    // before any payload.
    const std::vector<std::pair<std::string, std::string>> corrupt = {
        {"unknown type 4", Bytes().U8(4).I32(14).str()},
        {"unknown type 255", Bytes().U8(255).str()},
        {"point length 13", Bytes().U8(2).I32(13).I32(0).I32(0).U8(0).str()},
        {"point length -1", Bytes().U8(3).I32(-1).Zeros(20).str()},
        {"deleted length 4", Ov2Skipped(0, 4, "")},
        {"extension length -100", Ov2Skipped(100, -100, std::string(200, 'x'))},
    };
    const std::string good = Ov2Poi(0, 0, "First");
    // With the bad record first, the read gives Corrupt and the tree from good.ov2 must still dump
    // the same.
    for (const auto& [what, bytes] : corrupt) {
        EXPECT_EQ(ReadOv2File(dir.Write("bad.ov2", bytes + good), target), geodoc::ReaderResult::Corrupt)
            << what;
        EXPECT_EQ(testing::Dump(target.ItemTree), before) << what;
    }
    // With a good record first, the read gives Ok but stops at the bad record, so the good record
    // after it never shows and only First is kept.
    for (const auto& [what, bytes] : corrupt) {
        ASSERT_EQ(ReadOv2File(dir.Write("damaged.ov2", good + bytes + good), target),
                  geodoc::ReaderResult::Ok)
            << what;
        EXPECT_EQ(Waypoints(target), "GPS device [11]\n  Waypoints [0]\n    First [1] (0|0|0)\n") << what;
        EXPECT_EQ(target.Warnings, std::vector<std::string>{std::string(geodoc::WarningDamaged)}) << what;
    }
}

TEST(ReadOv2File, MissingFiles)
{
    ScratchDir dir;
    geodoc::ReadTarget target;
    // An empty path, a missing file and a directory all count as not found, and the fresh target's
    // tree stays empty.
    for (const std::string& path :
         {std::string(), (dir.Path() / "missing.ov2").string(), dir.Path().string()}) {
        EXPECT_EQ(ReadOv2File(path, target), geodoc::ReaderResult::NotFound) << path;
    }
    EXPECT_TRUE(target.ItemTree.Empty());
}

// Every cut of a file reads up to the cut: a point record gives its waypoint
// once its name is complete (the terminating byte may be missing), never
// from bytes beyond the end.
TEST(ReadOv2File, FileCutAnywhereReadsTheCompleteRecords)
{
    const std::vector<std::string> records = {Ov2Poi(100000, 100000, "One"), Ov2Skipper(5),
                                              Ov2Skipped(0, 10, "12345"), Ov2Poi(200000, 200000, "Two"),
                                              Ov2Poi(300000, 300000, "Three", 3)};
    std::string file;
    std::vector<std::pair<std::size_t, std::string>> pointsComplete;  // size at which a name is complete
    for (const std::string& record : records) {
        file += record;
        if (record[0] == 2 || record[0] == 3) {
            // A point record has 13 fixed bytes before its name and one terminating byte after it,
            // so for "One" the record is 17 bytes, the name is substr(13, 3), and the name is
            // complete one byte before the record's end.
            pointsComplete.emplace_back(file.size() - 1, record.substr(13, record.size() - 14));
        }
    }
    // recordEnds holds the offset of every record boundary, starting at 0, so a cut at 0 or at the
    // whole file also counts as between records.
    std::vector<std::size_t> recordEnds = {0};
    for (const std::string& record : records)
        recordEnds.push_back(recordEnds.back() + record.size());
    ScratchDir dir;
    for (std::size_t size = 0; size <= file.size(); ++size) {
        geodoc::ReadTarget target;
        ASSERT_EQ(ReadOv2File(dir.Write("cut.ov2", file.substr(0, size)), target), geodoc::ReaderResult::Ok)
            << size;
        // A cut inside a record is told; one between records cannot be.
        const bool betweenRecords = std::count(recordEnds.begin(), recordEnds.end(), size) != 0;
        EXPECT_EQ(target.Warnings, betweenRecords
                                       ? std::vector<std::string>{}
                                       : std::vector<std::string>{std::string(geodoc::WarningEndedEarly)})
            << size;
        std::string expected = "GPS device [11]\n  Waypoints [0]\n";
        for (const auto& [complete, name] : pointsComplete) {
            // Points are listed in file order, so the first one whose name is not yet complete
            // ends the expected list.
            if (size < complete)
                break;
            // Each coordinate was written as n times 100000, which reads back as n degrees.
            const std::string degrees = name == "One" ? "1" : name == "Two" ? "2" : "3";
            expected += "    " + name + " [1] (" + degrees + "|" + degrees + "|0)\n";
        }
        EXPECT_EQ(Waypoints(target), expected) << size;
    }
}

TEST(ReadOv2File, SkippedRecordLongerThanTheFileEndsTheRead)
{
    ScratchDir dir;
    geodoc::ReadTarget target;
    // A skipped length of 0x7FFFFFFF reaches past the end of the file, so the read stops there:
    // Hidden never appears, and the warning is the one for an early end, not for damage.
    const std::string path = dir.Write(
        "long.ov2", Ov2Poi(0, 0, "Before") + Ov2Skipped(100, 0x7FFFFFFF, "") + Ov2Poi(0, 0, "Hidden"));
    ASSERT_EQ(ReadOv2File(path, target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(Waypoints(target), "GPS device [11]\n  Waypoints [0]\n    Before [1] (0|0|0)\n");
    EXPECT_EQ(target.Warnings, std::vector<std::string>{std::string(geodoc::WarningEndedEarly)});
}

TEST(Ov2DegreesText, Examples)
{
    // The texts drop trailing zeros, as in -7400000 giving "-74", and the most negative int32
    // needs no special case: it gives "-21474.83648".
    const std::pair<std::int32_t, const char*> cases[] = {
        {489123, "4.89123"},
        {-7400000, "-74"},
        {1, "0.00001"},
        {-10, "-0.0001"},
        {0, "0"},
        {18000000, "180"},
        {120, "0.0012"},
        {2147483647, "21474.83647"},
        {-2147483647 - 1, "-21474.83648"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(Ov2DegreesText(value), text) << value;
}

// The integer formatting stands in for the general format of the quotient:
// both must agree on every value, whatever its digits.
TEST(Ov2DegreesText, IsTheGeneralFormatOfTheQuotient)
{
    const auto agrees = [](std::int32_t value) {
        return Ov2DegreesText(value) == util::FormatGeneral(value / 100000.0);
    };
    // Every value within two degrees of zero is checked.
    for (std::int32_t value = -200000; value <= 200000; ++value)
        ASSERT_TRUE(agrees(value)) << value;
    // The loop counts in 64 bits so that adding the stride near INT32_MAX cannot overflow.
    for (std::int64_t value = INT32_MIN; value <= INT32_MAX; value += 104729) {
        ASSERT_TRUE(agrees(static_cast<std::int32_t>(value))) << value;
    }
    // The stride can miss the ends of the range, so they are checked by name.
    for (const std::int32_t value : {INT32_MIN, INT32_MAX, INT32_MIN + 1, INT32_MAX - 1}) {
        EXPECT_TRUE(agrees(value)) << value;
    }
}

}  // namespace
}  // namespace formats
