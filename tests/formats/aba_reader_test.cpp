/*
 * Tests the reader of Palm address book files. ReadAbaFile fills a ReadTarget's item tree with a
 * waypoint for each record whose text holds a "garmin" position; ParseGarminPosition reads that
 * position from two hexadecimal 32-bit words. The byte samples come from the binlayout writers
 * (SampleAbaBook, AbaHeader, AbaRecord and Bytes) and are written into a ScratchDir. The results
 * are compared as text dumps of the tree. A file that is not an address book reports UnknownFormat
 * and leaves the tree as it was, while a cut file keeps the waypoints read so far and adds a
 * warning.
 */
#include "formats/aba_reader.h"

#include <gtest/gtest.h>

#include "formats/binary_samples.h"
#include "formats/item_dump.h"

namespace formats {
namespace {

using namespace binlayout;

std::string WithoutFileInfo(const geodoc::ReadTarget& target)
{
    const std::string dump = testing::Dump(target.ItemTree);
    // When the dump has no File information group, find gives npos and substr keeps the whole
    // dump.
    return dump.substr(0, dump.find("  File information"));
}

TEST(ReadAbaFile, ReadsAddressesWithCoordinateTexts)
{
    ScratchDir dir;
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadAbaFile(dir.Write("book.aba", SampleAbaBook()), target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(testing::Dump(target.ItemTree),
              "GPS device [11]\n"
              "  Waypoints [0]\n"
              "    Alice [1] (45|-90|0)\n"
              "    Bob Ltd [1] (2.17929482460022E-6|3.6042183637619E-6|0)\n"
              "    Caf\xC3\xA9 [1] (0|0|0)\n"
              "    Point7 [1] (-45|90|0)\n"
              "  File information [9]\n"
              "    Format: Palm Address Book [7]\n"
              "    Internal type:  [7]\n"
              "    Name: book.aba [7]\n");
}

// The two words are read as signed 32-bit values and scaled by 180 / 2^31 degrees, latitude first.
// 0x20000000 = 2^29 gives 45, 0xC0000000 = -2^30 gives -90, and 0x80000000 gives -180. The leading
// word is matched in any case, but it must stand alone.
TEST(ParseGarminPosition, Forms)
{
    struct Case {
        const char* text;
        bool valid;
        double lat;
        double lon;
    };
    const Case cases[] = {
        {"garmin 20000000 C0000000", true, 45, -90},
        {"Garmin c0000000 20000000 trailing words", true, -90, 45},
        {"garmin  \t 20000000    C0000000", true, 45, -90},
        {"garmin 20000000;x C0000000,", true, 45, -90},  // digits up to the first other character
        {"garmin 80000000 7FFFFFFF", true, -180, 2147483647 * 180.0 / 2147483648.0},
        {"garmin 0000000020000000 0", true, 45, 0},  // leading zeros are no overflow
        {"garmin 100000000 0", false, 0, 0},         // more than 32 bits
        {"garmin 20000000", false, 0, 0},
        {"garmin x1 1", false, 0, 0},
        {"garminx 20000000 C0000000", false, 0, 0},
        {"gps 20000000 C0000000", false, 0, 0},
        {"12 Main Street", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto position = ParseGarminPosition(c.text);
        ASSERT_EQ(position.has_value(), c.valid) << c.text;
        if (!position)
            continue;
        EXPECT_EQ(position->Lat, c.lat) << c.text;
        EXPECT_EQ(position->Lon, c.lon) << c.text;
    }
}

TEST(ReadAbaFile, BookWithoutCoordinatesGivesAnEmptyWaypointGroup)
{
    ScratchDir dir;
    // The category-count row sets the four bytes at offset 4 + 5 + 12 + 4 = 25 to -1. The
    // signature-only row shows that four bytes are enough to read Ok.
    const std::pair<const char*, std::string> cases[] = {
        {"header only", AbaHeader()},
        {"no categories, no fields", AbaHeader(0, 0) + AbaRecord("A", "", "", "")},
        {"negative category count", AbaHeader(0, 0).replace(4 + 5 + 12 + 4, 4, "\xFF\xFF\xFF\xFF")},
        {"records without coordinates",
         AbaHeader() + AbaRecord("A", "", "", "") + AbaRecord("B", "", "", "  ")},
        {"signature only", Bytes().U32(0x41420100).str()},
    };
    for (const auto& [what, bytes] : cases) {
        geodoc::ReadTarget target;
        ASSERT_EQ(ReadAbaFile(dir.Write("none.aba", bytes), target), geodoc::ReaderResult::Ok) << what;
        EXPECT_EQ(WithoutFileInfo(target), "GPS device [11]\n  Waypoints [0]\n") << what;
    }
}

TEST(ReadAbaFile, OtherFilesKeepThePreviousTree)
{
    ScratchDir dir;
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadAbaFile(dir.Write("book.aba", SampleAbaBook()), target), geodoc::ReaderResult::Ok);
    const std::string before = testing::Dump(target.ItemTree);
    // The byte-order row writes the signature 0x41420100 with its bytes reversed, so only an exact
    // signature is taken as an address book.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"short", "\x00\x01\x42"},
        {"byte order", Bytes().U32(0x00014241).str() + SampleAbaBook().substr(4)},
        {"text", "Name,Latitude,Longitude\r\n"},
    };
    for (const auto& [what, bytes] : cases) {
        EXPECT_EQ(ReadAbaFile(dir.Write("other.aba", bytes), target), geodoc::ReaderResult::UnknownFormat)
            << what;
        EXPECT_EQ(testing::Dump(target.ItemTree), before) << what;
    }
    // An empty path or an absent file gives NotFound, not UnknownFormat, and is checked separately
    // from the rows above.
    EXPECT_EQ(ReadAbaFile("", target), geodoc::ReaderResult::NotFound);
    EXPECT_EQ(ReadAbaFile((dir.Path() / "missing.aba").string(), target), geodoc::ReaderResult::NotFound);
}

// A record cut short gives its waypoint only once its coordinate text has
// been read in full; its last two words may be missing.
TEST(ReadAbaFile, FileCutAnywhere)
{
    const std::string header = AbaHeader();
    const std::string first = AbaRecord("A", "", "", "garmin 20000000 0");
    const std::string second = AbaRecord("", "", "", "garmin 0 20000000");
    const std::string file = header + first + second;
    // secondDone works out to file.size() - 8, so cuts within the last 8 bytes still show both
    // waypoints.
    const std::size_t firstDone = header.size() + first.size() - 8;
    const std::size_t secondDone = firstDone + second.size();
    ScratchDir dir;
    // The loop starts at size 4, the signature alone, and tries every cut up to the whole file.
    // Each cut must read Ok.
    for (std::size_t size = 4; size <= file.size(); ++size) {
        geodoc::ReadTarget target;
        ASSERT_EQ(ReadAbaFile(dir.Write("cut.aba", file.substr(0, size)), target), geodoc::ReaderResult::Ok)
            << size;
        std::string expected = "GPS device [11]\n  Waypoints [0]\n";
        if (size >= firstDone)
            expected += "    A [1] (45|0|0)\n";
        if (size >= secondDone)
            expected += "    Point2 [1] (0|45|0)\n";
        ASSERT_EQ(WithoutFileInfo(target), expected) << size;
        // Only cuts between the header and the records go unnoticed.
        const bool whole =
            size == header.size() || size == header.size() + first.size() || size == file.size();
        EXPECT_EQ(target.Warnings, whole ? std::vector<std::string>{}
                                         : std::vector<std::string>{std::string(geodoc::WarningEndedEarly)})
            << size;
    }
}

}  // namespace
}  // namespace formats
