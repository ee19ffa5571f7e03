// The binary readers as the open-file window runs them: chosen through the
// format table, their results turned into the window's messages.
#include <gtest/gtest.h>

#include <optional>

#include "formats/binary_fixture_list.h"
#include "formats/format_table.h"

namespace formats {
namespace {

using namespace binlayout;

// Outcome holds what the open-file window gets: the numeric result code, a message that is nullopt
// when the window shows none, and the reader's warnings.
struct Outcome {
    int result;
    std::optional<std::string_view> message;
    std::vector<std::string> warnings;
};

// Index 1 means "choose by extension", and IndexForExtension maps the lower-cased ending to a
// table row. Any other index picks a row directly. ResultMessage turns the reader kind, the result
// and the extension into the window's text.
Outcome Open(int index, const std::string& path)
{
    const std::string extension = LowerExtension(path);
    if (index == 1)
        index = IndexForExtension(extension);
    const FileFormat* format = FormatAt(index);
    EXPECT_NE(format, nullptr) << path;
    const ReaderFn reader = ReaderOf(format->Reader);
    EXPECT_NE(reader, nullptr) << path;
    geodoc::ReadTarget target;
    const geodoc::ReaderResult result = reader(path, target);
    return {geodoc::ResultCode(result), ResultMessage(format->Reader, result, extension), target.Warnings};
}

TEST(BinaryFixtures, AreTheSamplesOfTheLayoutWriters)
{
    // Each fixture on disk must equal, byte for byte, what the layout writers produce now.
    for (const Fixture& fixture : Fixtures()) {
        EXPECT_EQ(ReadFile(VELTRANO_FIXTURES "/" + fixture.name), fixture.bytes)
            << fixture.name << ": run binfmt_fixtures to write it again";
    }
}

TEST(BinaryReaders, DroppedFixturesChooseTheirReaderByExtension)
{
    for (const Fixture& fixture : Fixtures()) {
        const Outcome outcome = Open(1, VELTRANO_FIXTURES "/" + fixture.name);
        // Only gpi/encrypted.gpi is expected to fail, with code -20. Every other fixture reads
        // with code 1 and no message, and warns exactly when it is marked damaged.
        if (fixture.name == "gpi/encrypted.gpi") {
            EXPECT_EQ(outcome.result, -20);
            EXPECT_EQ(outcome.message, "Encrypted file");
        } else {
            EXPECT_EQ(outcome.result, 1) << fixture.name;
            EXPECT_EQ(outcome.message, std::nullopt) << fixture.name;
            // Cut and forged files are read up to the damage and say so.
            EXPECT_EQ(outcome.warnings.empty(), !fixture.damaged) << fixture.name;
        }
    }
}

TEST(BinaryReaders, FailuresGiveTheWindowsMessages)
{
    struct Case {
        int index;
        const char* name;
        std::string bytes;
        int result;
        const char* message;
    };
    // body is two zero 32-bit integers placed after a MapSend header.
    const std::string body = Bytes().I32(0).I32(0).str();
    // Under index 8 the file ending sets the expected kind: type 2 in a .wpt wants Waypoint/Route,
    // type 1 in a .trk wants Track, and a .dat ending gives -3. Code -20 stands for both the
    // version message and the encrypted message; which one appears depends on the reader kind
    // passed to ResultMessage.
    const Case cases[] = {
        {6, "bad.ov2", Bytes().U8(7).str(), -2, "File invalid or corrupt"},
        {6, "short.ov2", Ov2Skipped(0, 3, ""), -2, "File invalid or corrupt"},
        {8, "type2.wpt", MapSendHeader(MapSendVersionText("30"), 2) + body, -21,
         "File type mismatch (Waypoint/Route expected)"},
        {8, "type1.trk", MapSendHeader(MapSendVersionText("36"), 1), -21,
         "File type mismatch (Track expected)"},
        {10, "v35.trk", MapSendHeader(MapSendVersionText("35"), 2), -20, "File version not supported"},
        {9, "short.wpt", MapSendHeader("36", 1), -20, "File version not supported"},
        {8, "points.dat", MapSendHeader(MapSendVersionText("30"), 1) + body, -3, "Unknown file format"},
        {8, "cut.wpt", Bytes().PString(MapSendVersionText("30")).str(), -2, "File invalid or corrupt"},
        {11, "plain.gpi", "not a GPI file at all", -3, "Unknown file format"},
        {11, "late.gpi",
         GpiFileHeader({.signature = "GRMREC01", .mainLength = true}) + std::string(40, '\x5A'), -20,
         "Encrypted file"},
        {12, "other.aba", "BEGIN:VCARD\r\n", -3, "Unknown file format"},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        const Outcome outcome = Open(c.index, dir.Write(c.name, c.bytes));
        EXPECT_EQ(outcome.result, c.result) << c.name;
        EXPECT_EQ(outcome.message, c.message) << c.name;
    }
    // For each directly chosen reader, a missing file gives -1 and "File not found".
    for (const int index : {6, 8, 11, 12}) {
        const Outcome outcome = Open(index, (dir.Path() / "missing.bin").string());
        EXPECT_EQ(outcome.result, -1) << index;
        EXPECT_EQ(outcome.message, "File not found") << index;
    }
}

}  // namespace
}  // namespace formats
