/*
 * Builds GPI files byte by byte with layout helpers, or takes them from fixture files, writes them
 * to a scratch directory and reads them with ReadGpiFile into a ReadTarget. Each test then
 * compares a text dump of the item tree, the result code and the warnings with what the case
 * expects. Most tests compare only the part of the dump above "File information", using
 * WithoutFileInfo. Several tests first read a good file into the same target, so that a failed
 * read can be shown to leave the earlier tree unchanged. The last two tests cover how the user's
 * language is picked from locale variables, both directly and through the reader, and they restore
 * the environment afterwards.
 */
#include "formats/gpi_reader.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdlib>
#include <optional>

#include "formats/binary_fixture_list.h"
#include "formats/item_dump.h"

namespace formats {
namespace {

using namespace binlayout;

// Dumps the whole tree and cuts it at the file-information group, so waypoints can be compared
// without the file name and format lines. If the marker is absent, find gives npos and substr
// keeps the full dump.
std::string WithoutFileInfo(const geodoc::ReadTarget& target)
{
    const std::string dump = testing::Dump(target.ItemTree);
    return dump.substr(0, dump.find("  File information"));
}

// A full turn's half, 180 degrees, is 2^31 semicircles, so 2^29 / 2^31 * 180 = 45.
constexpr std::int32_t k45 = 1 << 29;  // 45 degrees in semicircles

// The three POIs stand in separate areas of the sample, yet all come out under one Waypoints group
// in file order. The first name and comment are converted from the file's single-byte text, and
// the POI without a comment gets no quoted text.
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
    // Each value reads as 180 * semicircles / 2^31 degrees. 1 << 30 gives 90, and 1 gives 180 /
    // 2^31 = 8.38190317153931E-8. The largest int32 stops just short of 180, and -2^31 is written
    // as -2147483647 - 1 because 2147483648 does not fit an int literal. -0x0E38E38E (-238609294)
    // is the whole semicircle value nearest 20 degrees and prints as -19.9999999813735.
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
    // One scratch directory serves every case, and each one overwrites one.gpi; each case gets a
    // fresh target.
    for (const auto& [semicircles, degrees] : cases) {
        geodoc::ReadTarget target;
        // As longitude: the whole range of semicircles is within -180..180.
        ASSERT_EQ(ReadGpiFile(dir.Write("one.gpi", GpiHeader() + GpiPoi(k45, semicircles, "P")), target),
                  geodoc::ReaderResult::Ok);
        // The latitude is always k45, so every line starts with 45 and only the longitude varies.
        // The semicircle value is streamed so that a failure names its case.
        EXPECT_EQ(WithoutFileInfo(target),
                  "GPS device [11]\n  Waypoints [0]\n    P [1] (45|" + std::string(degrees) + "|0)\n")
            << semicircles;
    }
}

// Checks which signatures pass: 1 is success, and -3 is the code every rejected signature here
// expects, including empty and eight-byte files.
TEST(ReadGpiFile, Signatures)
{
    // The result is compared as the int from ResultCode. internalType is what
    // FileInfo.InternalType holds after the read, even on failure: the bytes found at the
    // signature position, seven of them for a 15-byte file and none for files of eight bytes or
    // fewer.
    struct Case {
        const char* what;
        std::string bytes;
        int result;
        std::string internalType;
    };
    // The signature is taken at offset 8 when the header has no main-length word, and at 12 when
    // its flags word is 8. In "main length but signature at 8" the bytes at 12 are the tail "EC00"
    // plus four zeros, so the check fails. Only GRMREC00 and GRMREC01 in capitals pass, and a
    // 16-byte prefix holding just the header start already succeeds.
    const Case cases[] = {
        {"plain", GpiHeader("GRMREC00"), 1, "GRMREC00"},
        // "GRMREC01" marks a plain file too; obfuscated records make a file
        // encrypted (RecordStructure).
        {"version 01 at 8", GpiHeader("GRMREC01"), 1, "GRMREC01"},
        {"version 01 at 12", GpiFileHeader({.signature = "GRMREC01", .mainLength = true}), 1, "GRMREC01"},
        {"version 00 at 12", GpiFileHeader({.signature = "GRMREC00", .mainLength = true}), 1, "GRMREC00"},
        // The signature stands at 12 only after a main-length word.
        {"version 01 at 12 only", GpiHeader("\x01\x02\x03\x04GRMR", "GRMREC01"), -3, "\x01\x02\x03\x04GRMR"},
        {"plain text at 12 only", GpiHeader("abcdGRMR", "GRMREC00"), -3, "abcdGRMR"},
        {"main length but signature at 8", Bytes().U16(0).U16(8).U32(30).Raw("GRMREC00").Zeros(26).str(), -3,
         std::string("EC00\0\0\0\0", 8)},
        {"other version", GpiHeader("GRMREC02"), -3, "GRMREC02"},
        {"lower case", GpiHeader("grmrec00"), -3, "grmrec00"},
        {"cut signature", GpiHeader("GRMREC00").substr(0, 15), -3, "GRMREC0"},
        {"eight bytes", std::string(8, 'x'), -3, ""},
        {"empty", "", -3, ""},
        {"signature only", GpiHeader("GRMREC00").substr(0, 16), 1, "GRMREC00"},
    };
    ScratchDir dir;
    const std::string good = dir.Write("good.gpi", SampleGpiAreas());
    // Each case starts from a target filled by the good file, so a failing read can be checked to
    // leave the earlier tree in place.
    for (const Case& c : cases) {
        geodoc::ReadTarget target;
        ASSERT_EQ(ReadGpiFile(good, target), geodoc::ReaderResult::Ok);
        const std::string before = testing::Dump(target.ItemTree);
        // The same sig.gpi path is rewritten for each case before it is read.
        const int result = geodoc::ResultCode(ReadGpiFile(dir.Write("sig.gpi", c.bytes), target));
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(target.FileInfo.InternalType, c.internalType) << c.what;
        // Only failures are compared with the earlier dump, since a successful read replaces the
        // tree.
        if (result != 1) {
            EXPECT_EQ(testing::Dump(target.ItemTree), before) << c.what;
        }
    }
    // An empty path and a path to a file that does not exist both give NotFound instead of a
    // signature code.
    geodoc::ReadTarget target;
    EXPECT_EQ(ReadGpiFile("", target), geodoc::ReaderResult::NotFound);
    EXPECT_EQ(ReadGpiFile((dir.Path() / "missing.gpi").string(), target), geodoc::ReaderResult::NotFound);
}

// Headers alone, an empty area, areas holding only records of types 5 and 0x13, and an end record
// all read as success. Each gives an empty Waypoints group and no warning.
TEST(ReadGpiFile, FileWithoutPoisGivesAnEmptyWaypointGroup)
{
    ScratchDir dir;
    const std::pair<const char*, std::string> cases[] = {
        {"header", GpiHeader()},
        {"empty area", GpiHeader() + GpiArea("")},
        {"other records",
         GpiHeader() + GpiArea(GpiRecord(5, 0, "bitmap") + GpiRecord(0x13, 4, "xxxxxxxxxxxxxxxxxxxxxxx"))},
        {"end record", GpiHeader() + GpiEnd()},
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
    // The language is passed explicitly, so the names do not depend on the locale variables that
    // the reader would otherwise consult.
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadGpiFile(VELTRANO_FIXTURES "/gpi/sub_records.gpi", target, "EN"), geodoc::ReaderResult::Ok);
    // The small offsets come from whole semicircles. 45.0000838190317 is 45 plus 1000 semicircles
    // (1000 * 180 / 2^31 = 0.0000838190317), and 44.9999161809683 is 45 minus 1000.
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
    // The POI's sub-records open with eight bytes whose length field runs past the POI, then a
    // comment. Reading sub-records stops at the bad length, so "lost" never becomes a description,
    // while P and Next are both kept.
    const std::string poi = GpiPoi(k45, k45, "P", Bytes().U32(0).U32(0x000E0011).str() + GpiComment("lost"));
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadGpiFile(dir.Write("words.gpi", GpiHeader() + poi + GpiPoi(0, 0, "Next")), target),
              geodoc::ReaderResult::Ok);
    EXPECT_EQ(WithoutFileInfo(target),
              "GPS device [11]\n  Waypoints [0]\n    P [1] (45|45|0)\n    Next [1] (0|0|0)\n");
    // Exactly one WarningDamaged is expected for the whole file.
    EXPECT_EQ(target.Warnings, std::vector<std::string>{std::string(geodoc::WarningDamaged)});
}

TEST(ReadGpiFile, Rec01WithPlainRecordsIsRead)
{
    geodoc::ReadTarget target;
    // The signature is GRMREC01, but the records are plain, so the file reads like a GRMREC00 one.
    ASSERT_EQ(ReadGpiFile(VELTRANO_FIXTURES "/gpi/grmrec01_plain.gpi", target), geodoc::ReaderResult::Ok);
    EXPECT_EQ(target.FileInfo.InternalType, "GRMREC01");
    EXPECT_EQ(
        WithoutFileInfo(target),
        "GPS device [11]\n  Waypoints [0]\n    First [1] (45|45|0)\n    Second [1] (-45|45|0) \"two\"\n");
    EXPECT_TRUE(target.Warnings.empty());
    // The same records scrambled no longer look like records: encrypted.
    // Cut, they are read up to the cut.
    ScratchDir dir;
    std::string scrambled = SampleGpiPlainRec01();
    // The header's size marks where the records start. Only bytes from there on are XORed with
    // 0xA7, so the signature stays valid and the read fails on the records alone, as Encrypted.
    const std::size_t body = GpiHeader("GRMREC01").size();
    for (std::size_t i = body; i < scrambled.size(); ++i)
        scrambled[i] = static_cast<char>(scrambled[i] ^ 0xA7);
    EXPECT_EQ(ReadGpiFile(dir.Write("rec01.gpi", scrambled), target), geodoc::ReaderResult::Encrypted);
    const std::string plain = SampleGpiPlainRec01();
    // Dropping the last three bytes cuts into the second POI's comment. The read still succeeds,
    // keeps both POIs without that comment, and warns WarningEndedEarly once.
    ASSERT_EQ(ReadGpiFile(dir.Write("rec01.gpi", plain.substr(0, plain.size() - 3)), target),
              geodoc::ReaderResult::Ok);
    // The cut takes the end of the second POI's comment; its name is whole.
    EXPECT_EQ(WithoutFileInfo(target),
              "GPS device [11]\n  Waypoints [0]\n    First [1] (45|45|0)\n    Second [1] (-45|45|0)\n");
    EXPECT_EQ(target.Warnings, std::vector<std::string>{std::string(geodoc::WarningEndedEarly)});
}

// The nested records of an area start where its main length says, however
// short its own fields: the bounds are not read.
TEST(ReadGpiFile, AreaWithMainPartShorterThanItsBounds)
{
    ScratchDir dir;
    const std::string poi = GpiPoi(k45, 0, "Inside");
    // With main length 0 or 4, the area's record length is main + poi.size(), which does not count
    // the main-length word. For 4, four zero bytes of own fields sit before the POI, which is
    // reached in both cases without a warning.
    for (const std::uint32_t main : {0u, 4u}) {
        const std::string area = Bytes()
                                     .U16(8)
                                     .U16(8)
                                     .U32(static_cast<std::uint32_t>(main + poi.size()))
                                     .U32(main)
                                     .Zeros(main)
                                     .str();
        geodoc::ReadTarget target;
        ASSERT_EQ(ReadGpiFile(dir.Write("short.gpi", GpiHeader() + area + poi), target),
                  geodoc::ReaderResult::Ok);
        EXPECT_EQ(WithoutFileInfo(target), "GPS device [11]\n  Waypoints [0]\n    Inside [1] (45|0|0)\n")
            << main;
        EXPECT_TRUE(target.Warnings.empty()) << main;
    }
}

TEST(ReadGpiFile, LengthsBeyondTheirBounds)
{
    ScratchDir dir;
    // First is read ahead of every case, so each case shows what survives after its bad bytes.
    const std::string first = GpiPoi(0, 0, "First");
    // "record" has type 9, no main length and length 0xFFFFFFFF. "main part" declares a main
    // length of 0xFFFFFFF0 in an 8-byte record. "sub-record" and "comment" place an oversized
    // length inside the POI Second.
    const std::pair<const char*, std::string> cases[] = {
        {"record", Bytes().U16(9).U16(0).U32(0xFFFFFFFF).str()},
        {"main part", Bytes().U16(9).U16(8).U32(8).U32(0xFFFFFFF0).Zeros(8).str()},
        {"sub-record", GpiPoi(0, 0, "Second", Bytes().U32(3).U32(0xFFFFFFFF).str())},
        {"comment", GpiPoi(0, 0, "Second", Bytes().U32(10).Zeros(10).U16(500).Raw("cut").str())},
    };
    for (const auto& [what, bytes] : cases) {
        geodoc::ReadTarget target;
        ASSERT_EQ(
            ReadGpiFile(dir.Write("long.gpi", GpiHeader() + first + bytes + GpiPoi(0, 0, "Hidden")), target),
            geodoc::ReaderResult::Ok)
            << what;
        // A record's length beyond the file ends the read; a main length
        // beyond its record is damage to that record, which is stepped over
        // by its length; a sub-record's length beyond its POI ends only that
        // POI's sub-records.
        const bool record = std::string_view(what) == "record";
        // Second shows up only in the two cases whose bytes build it, and only in "record" is
        // Hidden lost.
        const bool second = bytes.find("Second") != std::string::npos;
        EXPECT_EQ(WithoutFileInfo(target),
                  std::string("GPS device [11]\n  Waypoints [0]\n    First [1] (0|0|0)\n") +
                      (second ? "    Second [1] (0|0|0)\n" : "") + (record ? "" : "    Hidden [1] (0|0|0)\n"))
            << what;
        // The first ends the file as far as the reader can tell; the others
        // are damage inside a record that fits in the file.
        EXPECT_EQ(target.Warnings, std::vector<std::string>{std::string(record ? geodoc::WarningEndedEarly
                                                                               : geodoc::WarningDamaged)})
            << what;
    }
}

// Every cut of the file reads the POIs whose name is complete, and nothing
// beyond the end.
TEST(ReadGpiFile, FileCutAnywhere)
{
    // The sample file is cut at every size from 16 bytes to its full length, and each cut is
    // written and read.
    const std::string file = SampleGpiAreas();
    std::vector<std::pair<std::size_t, std::string>> nameEnds;
    // Names are searched in the file's own bytes, where the first name is stored single-byte. The
    // offset just past each name is kept with that name.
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
    // 16 is the smallest prefix that still holds the whole signature, so every cut here is
    // expected to read as Ok.
    for (std::size_t size = 16; size <= file.size(); ++size) {
        geodoc::ReadTarget target;
        ASSERT_EQ(ReadGpiFile(dir.Write("cut.gpi", file.substr(0, size)), target), geodoc::ReaderResult::Ok)
            << size;
        const geodoc::ItemTree& tree = target.ItemTree;
        // Child 0 of the root is the Waypoints group, as in the dumps.
        const auto group = tree.Child(tree.FirstNode(), 0);
        std::size_t expected = 0;
        // A POI is expected once the cut reaches the end of its name, even when its comment or
        // later bytes are gone.
        for (const auto& [end, name] : nameEnds)
            expected += size >= end ? 1 : 0;
        ASSERT_EQ(tree.ChildCount(group), expected) << size;
        // Only the full file must give no warning. Other cuts are checked for the POI count, and
        // for WarningEndedEarly only when they fall inside a name.
        if (size == file.size()) {
            EXPECT_TRUE(target.Warnings.empty());
        }
        if (insideAName(size)) {
            EXPECT_EQ(target.Warnings, std::vector<std::string>{std::string(geodoc::WarningEndedEarly)})
                << size;
        }
    }
}

// ---- The record structure of real files -----------------------------------

// One waypoint line of a dump.
std::string Wpt(std::string_view name, std::string_view position = "45|45", std::string_view description = {})
{
    // Builds one dump line at indent 4 with a zero height. The description passes through
    // testing::Escaped, so a \r\n joining a description and a comment appears as the escaped
    // \\r\\n seen in expected dumps.
    std::string line = "    " + std::string(name) + " [1] (" + std::string(position) + "|0)";
    if (!description.empty())
        line += " \"" + testing::Escaped(description) + "\"";
    return line + "\n";
}

// The record with its length field raised by `more`.
std::string Longer(std::string record, std::uint32_t more)
{
    // The length is the little-endian 32-bit word at bytes 4 to 7, after the 16-bit type and
    // flags. It is read high byte first, raised, and written back low byte first, so a length of
    // 20 with more 100 becomes 120. The bytes after it stay, so the record claims more than it
    // holds.
    std::uint32_t length = 0;
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | static_cast<unsigned char>(record[4 + i]);
    length += more;
    for (int i = 0; i < 4; ++i)
        record[4 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    return record;
}

std::string Nested(int levels, const std::string& inner)
{
    // Wraps inner in that many areas built by GpiArea(bytes, 7), innermost first. 32 levels are
    // read, while 33 drop the inner POI and warn WarningDamaged.
    std::string bytes = inner;
    for (int i = 0; i < levels; ++i)
        bytes = GpiArea(bytes, 7);
    return bytes;
}

// Each case gives bytes, the user's language, the expected result code, the waypoint lines and the
// warnings. One loop at the end runs them all against a target first filled from the good sample.
TEST(ReadGpiFile, RecordStructure)
{
    const std::string plain = GpiFileHeader();
    const std::string a = GpiPoi(k45, k45, "A");
    const std::string b = GpiPoi(-k45, k45, "B");
    const std::string c = GpiPoi(0, 0, "C");
    // The same EN, DE and FR name list serves the language cases, so only the language argument
    // changes the chosen name.
    const std::string bridge = GpiStringList({{"EN", "Bridge"}, {"DE", "Bruecke"}, {"FR", "Pont"}});
    // Forty equal bytes that do not parse as records, used for the -20 cases.
    const std::string garbage(40, '\x5A');
    // A type-5 record placed among a group's nested records, where the reader must step over it.
    const std::string bitmap = GpiRecord(5, 0, Bytes().U16(0).U16(2).U16(2).Zeros(20).str());
    const std::vector<std::string> none;
    const std::vector<std::string> endedEarly{std::string(geodoc::WarningEndedEarly)};
    const std::vector<std::string> damaged{std::string(geodoc::WarningDamaged)};

    // The cases encode these rules. Damage inside a record that fits the file warns
    // WarningDamaged, and the record is stepped over by its length. A record running past the
    // file, or a cut, warns WarningEndedEarly and ends the read. Bytes that are no records give
    // -20, and a file header too short for its signature gives -2, each with no warning.
    struct Case {
        const char* what;
        std::string bytes;
        std::string language;  // the user's
        int result;
        // Expected lines hold converted text. Single-byte names are converted, code page 65001 is
        // kept as UTF-8 with bad bytes repaired, the POI header's code page is used first, and a
        // zero there falls back to the file header's.
        std::string waypoints;  // the lines below "Waypoints"
        std::vector<std::string> warnings;
    };
    // Headers with or without the main-length word read alike, and records may stand before the
    // POI header. POIs are found in groups, areas and top-level records up to 32 levels deep. POIs
    // nested in a POI or in an unknown record are not listed. Names follow the user's language in
    // any letter case, then EN, then the first entry, else "<noname>". The last comment wins, and
    // a description comes first, joined to the comment by \r\n.
    const Case cases[] = {
        // Headers.
        {"header without main length, GRMREC00", plain + GpiGroup("G", GpiArea(a, 7)), "", 1, Wpt("A"), none},
        {"header without main length, GRMREC01",
         GpiFileHeader({.signature = "GRMREC01"}) + GpiGroup("G", GpiArea(a)), "", 1, Wpt("A"), none},
        {"header with main length, GRMREC01",
         GpiFileHeader({.signature = "GRMREC01", .mainLength = true}) + GpiGroup("G", GpiArea(a)), "", 1,
         Wpt("A"), none},
        {"header with main length, GRMREC00", GpiFileHeader({.mainLength = true}) + GpiGroup("G", GpiArea(a)),
         "", 1, Wpt("A"), none},
        {"POI header nested in the file header",
         GpiFileHeader(
             {.signature = "GRMREC01", .mainLength = true, .codePage = 65001, .poiHeaderNested = true}) +
             GpiGroup("G", GpiArea(GpiPoi(k45, k45, "Caf\xC3\xA9"))),
         "", 1, Wpt("Caf\xC3\xA9"), none},
        {"longer POI header",
         GpiFileHeader({.poiHeaderExtra = "\x11\x11\x11\x11\x11\x11\x11\x11\x11\x11\x11\x11\x11"}) + a, "", 1,
         Wpt("A"), none},
        {"records before the POI header",
         plain.substr(0, 32) + GpiRecord(15, 0, "\x01\x02\x03\x04\x05") + plain.substr(32) + a, "", 1,
         Wpt("A"), none},
        {"only the headers", plain, "", 1, "", none},
        {"end record", plain + a + GpiEnd(), "", 1, Wpt("A"), none},

        // Where POIs stand.
        {"POIs in groups in areas",
         plain +
             GpiGroup("G", GpiArea(GpiArea(GpiArea(a, 7) + b, 7) + c, 7) + GpiArea(GpiPoi(0, k45, "D"), 7),
                      GpiCategory(1, "Cat") + bitmap) +
             GpiGroup("H", GpiArea(GpiPoi(k45, 0, "E"))),
         "", 1, Wpt("A") + Wpt("B", "-45|45") + Wpt("C", "0|0") + Wpt("D", "0|45") + Wpt("E", "45|0"), none},
        {"POIs at the top, in an area, in a group's nested records",
         plain + a + GpiArea(b) + GpiGroup("G", "", GpiCategory(1, "Cat") + c), "", 1,
         Wpt("A") + Wpt("B", "-45|45") + Wpt("C", "0|0"), none},
        {"group without main length (older versions)",
         plain + GpiRecord(9, 0, GpiStringList("G") + GpiArea(a)), "", 1, Wpt("A"), none},
        {"group whose own fields go on with fields that are no records",
         plain + GpiNestedRecord(9, GpiStringList("G") + Bytes().U32(0x01000100).U16(7).str(), GpiArea(a)) +
             GpiNestedRecord(9, GpiStringList("H") + std::string(12, '\0'), GpiArea(b)),
         "", 1, Wpt("A") + Wpt("B", "-45|45"), none},
        {"32 levels deep", plain + Nested(32, a) + b, "", 1, Wpt("A") + Wpt("B", "-45|45"), none},
        {"33 levels deep", plain + Nested(33, a) + b, "", 1, Wpt("B", "-45|45"), damaged},
        {"unknown records between POIs",
         plain + GpiArea(a + GpiRecord(0x13, 0, "xyz") + GpiNestedRecord(0x20, "main", "no records here") +
                         GpiRecord(0x7F, 0, "") + GpiRecord(0xFFFF, 0, "") + b),
         "", 1, Wpt("A") + Wpt("B", "-45|45"), none},
        {"POI after an unknown nested record",
         plain + GpiArea(GpiNestedRecord(0x15, "m", GpiPoi(0, 0, "Hidden") + GpiComment("x")) + a), "", 1,
         Wpt("A"), none},
        {"records nested in a POI besides its texts",
         plain + GpiPoi(k45, k45, "A", GpiPoi(0, 0, "Inner") + GpiAddress("X", "Y") + GpiComment("c")), "", 1,
         Wpt("A", "45|45", "c"), none},

        // Languages.
        {"the user's language", plain + GpiPoiNamed(k45, k45, bridge), "DE", 1, Wpt("Bruecke"), none},
        {"the user's language in small letters", plain + GpiPoiNamed(k45, k45, bridge), "fr", 1, Wpt("Pont"),
         none},
        {"a code in small letters",
         plain + GpiPoiNamed(k45, k45, GpiStringList({{"en", "Bridge"}, {"de", "Bruecke"}})), "DE", 1,
         Wpt("Bruecke"), none},
        {"English without the user's language", plain + GpiPoiNamed(k45, k45, bridge), "IT", 1, Wpt("Bridge"),
         none},
        {"English without a user language", plain + GpiPoiNamed(k45, k45, bridge), "", 1, Wpt("Bridge"),
         none},
        {"the first without English",
         plain + GpiPoiNamed(k45, k45, GpiStringList({{"FR", "Pont"}, {"DE", "Bruecke"}})), "IT", 1,
         Wpt("Pont"), none},
        {"an empty name list", plain + GpiPoiNamed(k45, k45, GpiStringList(GpiTexts{})), "", 1,
         Wpt("<noname>"), none},

        // Comments and descriptions.
        {"comment", plain + GpiPoi(k45, k45, "A", GpiComment("c")), "", 1, Wpt("A", "45|45", "c"), none},
        {"last comment", plain + GpiPoi(k45, k45, "A", GpiComment("c1") + GpiComment("c2")), "", 1,
         Wpt("A", "45|45", "c2"), none},
        {"description after a leading byte",
         plain + GpiPoi(k45, k45, "A", GpiDescription(GpiStringList("d"))), "", 1, Wpt("A", "45|45", "d"),
         none},
        {"description as a string list alone",
         plain + GpiPoi(k45, k45, "A", GpiDescription(GpiStringList("d"), false)), "", 1,
         Wpt("A", "45|45", "d"), none},
        {"description and comment",
         plain + GpiPoi(k45, k45, "A", GpiComment("c") + GpiDescription(GpiStringList("d"))), "", 1,
         Wpt("A", "45|45", "d\r\nc"), none},
        {"description and comment by language",
         plain + GpiPoi(k45, k45, "A",
                        GpiRecord(10, 0, GpiStringList({{"EN", "c"}, {"DE", "k"}})) +
                            GpiDescription(GpiStringList({{"DE", "b"}, {"EN", "d"}}))),
         "DE", 1, Wpt("A", "45|45", "b\r\nk"), none},
        {"description in a plain text",
         plain + GpiPoi(k45, k45, "A", GpiRecord(14, 0, Bytes().U16(5).Raw("plain").str())), "", 1, Wpt("A"),
         none},
        {"comment and description of another POI",
         plain + GpiPoi(k45, k45, "A", GpiComment("a")) + GpiPoi(-k45, k45, "B") +
             GpiPoi(0, 0, "C", GpiDescription(GpiStringList("c"))),
         "", 1, Wpt("A", "45|45", "a") + Wpt("B", "-45|45") + Wpt("C", "0|0", "c"), none},

        // Code pages.
        {"Windows-1252", plain + GpiPoi(k45, k45, "Caf\xE9 \x80", GpiComment("\x93q\x94")), "", 1,
         Wpt("Caf\xC3\xA9 \xE2\x82\xAC", "45|45", "\xE2\x80\x9Cq\xE2\x80\x9D"), none},
        {"UTF-8", GpiFileHeader({.codePage = 65001}) + GpiPoi(k45, k45, "S\xC3\xA3o \xE2\x82\xAC"), "", 1,
         Wpt("S\xC3\xA3o \xE2\x82\xAC"), none},
        {"UTF-8 repaired", GpiFileHeader({.codePage = 65001}) + GpiPoi(k45, k45, "A\xFF"), "", 1,
         Wpt("A\xEF\xBF\xBD"), none},
        {"code page of the file header",
         GpiFileHeader({.codePage = 0, .fileHeaderCodePage = 65001}) + GpiPoi(k45, k45, "S\xC3\xA3o"), "", 1,
         Wpt("S\xC3\xA3o"), none},
        {"code page of the POI header first",
         GpiFileHeader({.codePage = 1252, .fileHeaderCodePage = 65001}) + GpiPoi(k45, k45, "Caf\xE9"), "", 1,
         Wpt("Caf\xC3\xA9"), none},
        {"no code page", GpiFileHeader({.codePage = 0}) + GpiPoi(k45, k45, "Caf\xE9"), "", 1,
         Wpt("Caf\xC3\xA9"), none},

        // Files cut short.
        {"cut in the second POI", Cut(plain + GpiGroup("G", GpiArea(a + b)), 3), "", 1, Wpt("A"), endedEarly},
        {"cut in a POI's comment",
         Cut(plain + GpiGroup("G", GpiArea(GpiPoi(k45, k45, "A", GpiComment("long text")))), 2), "", 1,
         Wpt("A"), endedEarly},
        {"cut in the file header", plain.substr(0, 30), "", 1, "", endedEarly},
        {"cut in the POI header", plain.substr(0, 40), "", 1, "", endedEarly},
        {"cut in the first record's header", plain + a.substr(0, 5), "", 1, "", endedEarly},
        {"cut in the first record's main length", plain + a.substr(0, 10), "", 1, "", endedEarly},

        // Damage.
        {"nested POI longer than its area", plain + GpiArea(a + Longer(b, 100)) + c, "", 1,
         Wpt("A") + Wpt("C", "0|0"), damaged},
        {"nested record longer than its POI", plain + GpiPoi(k45, k45, "A", Longer(GpiComment("x"), 1)) + c,
         "", 1, Wpt("A") + Wpt("C", "0|0"), damaged},
        {"main length beyond its record",
         plain + GpiArea(a + Bytes().U16(0x20).U16(8).U32(4).U32(10).U32(0).str() + b), "", 1,
         Wpt("A") + Wpt("B", "-45|45"), damaged},
        {"main-length word beyond the area", plain + GpiArea(a + Bytes().U16(0x20).U16(8).U32(0).str()) + b,
         "", 1, Wpt("A") + Wpt("B", "-45|45"), damaged},
        {"name list beyond the POI's own fields",
         plain +
             GpiNestedRecord(2, Bytes().I32(0).I32(0).U16(1).U8(0).U32(50).Raw("EN").U16(1).Raw("x").str(),
                             "") +
             b,
         "", 1, Wpt("B", "-45|45"), damaged},
        {"name beyond its list",
         plain +
             GpiNestedRecord(2, Bytes().I32(0).I32(0).U16(1).U8(0).U32(5).Raw("EN").U16(9).Raw("x").str(),
                             "") +
             b,
         "", 1, Wpt("B", "-45|45"), damaged},
        {"position beyond the POI's own fields", plain + GpiNestedRecord(2, Bytes().I32(0).str(), "") + b, "",
         1, Wpt("B", "-45|45"), damaged},
        {"comment beyond its record",
         plain + GpiPoi(k45, k45, "A", GpiRecord(10, 0, Bytes().U32(9).Raw("EN").str())) + b, "", 1,
         Wpt("A") + Wpt("B", "-45|45"), damaged},
        {"stray bytes in an area", plain + GpiArea(a + "\x01\x02\x03") + b, "", 1,
         Wpt("A") + Wpt("B", "-45|45"), damaged},
        {"record beyond the file", plain + a + Longer(b, 1000), "", 1, Wpt("A") + Wpt("B", "-45|45"),
         endedEarly},
        {"group name beyond its own fields",
         plain + GpiNestedRecord(9, Bytes().U32(99).str(), GpiArea(a)) + b, "", 1,
         Wpt("A") + Wpt("B", "-45|45"), damaged},

        // Not read.
        {"garbage after the headers", plain + garbage, "", -20, "", none},
        {"garbage after the headers, GRMREC01", GpiHeader("GRMREC01") + garbage, "", -20, "", none},
        {"garbage after a header with main length",
         GpiFileHeader({.signature = "GRMREC01", .mainLength = true}) + garbage, "", -20, "", none},
        {"garbage instead of the POI header", plain.substr(0, 32) + garbage, "", -20, "", none},
        {"flags other than 0 and 8", plain + GpiRecord(9, 1, GpiStringList("G")), "", -20, "", none},
        {"type above 0xFF", plain + GpiRecord(0x100, 0, ""), "", -20, "", none},
        {"main length beyond the length", plain + Bytes().U16(9).U16(8).U32(4).U32(5).str(), "", -20, "",
         none},
        {"file header shorter than its signature", Bytes().U16(0).U16(0).U32(4).Raw("GRMREC00").str() + a, "",
         -2, "", none},
        {"file header's own fields shorter than its signature",
         Bytes().U16(0).U16(8).U32(12).U32(4).Raw("GRMREC00").str() + a, "", -2, "", none},
        {"file header's main length beyond its length",
         Bytes().U16(0).U16(8).U32(8).U32(9).Raw("GRMREC00").str() + a, "", -2, "", none},
    };
    ScratchDir dir;
    const std::string good = dir.Write("good.gpi", SampleGpiAreas());
    for (const Case& c : cases) {
        geodoc::ReadTarget target;
        // The good sample fills the target first, so failed reads can be seen to keep its tree.
        ASSERT_EQ(ReadGpiFile(good, target), geodoc::ReaderResult::Ok);
        const std::string before = testing::Dump(target.ItemTree);
        const int result =
            geodoc::ResultCode(ReadGpiFile(dir.Write("case.gpi", c.bytes), target, c.language));
        // ASSERT stops at a wrong result, since the dump checks below depend on which branch
        // applies.
        ASSERT_EQ(result, c.result) << c.what;
        if (result == 1) {
            EXPECT_EQ(WithoutFileInfo(target), "GPS device [11]\n  Waypoints [0]\n" + c.waypoints) << c.what;
        } else {
            // A failing read must leave the previously read tree unchanged.
            EXPECT_EQ(testing::Dump(target.ItemTree), before) << c.what;
        }
        // Warnings are compared in every case, so failed reads must add none.
        EXPECT_EQ(target.Warnings, c.warnings) << c.what;
    }
}

// A file as GPSBabel's writer lays it out (its garmin_gpi.cc), written here
// word by word without the layout helpers: the tag and flags as one 32-bit
// word (0x80002 for a POI with main length), record lengths that do not
// count the main-length word, the group's areas in its own fields after its
// name and its bitmap nested after them.
TEST(ReadGpiFile, AsGpsBabelWritesIt)
{
    // The list's length counts "EN" and the 2-byte text length. For "first" it is 9, and the whole
    // list is 8 + 5 = 13 bytes.
    const auto list = [](std::string_view text) {
        return Bytes()
            .U32(static_cast<std::uint32_t>(text.size() + 4))
            .Raw("EN")
            .U16(static_cast<std::uint16_t>(text.size()))
            .Raw(text)
            .str();
    };
    // main is 19 + name: two 4-byte coordinates, 2 + 1 bytes, and the list of 8 + name, so 24 for
    // "North". all adds 10 for the 4-byte tag, 4-byte length and 2 data bytes of the bitmap
    // reference, and 16 + comment for the comment record. "North"/"first" gives 55, four less than
    // the 59 bytes after the length field.
    const auto poi = [&](std::int32_t lat, std::int32_t lon, std::string_view name,
                         std::string_view comment) {
        const auto main = static_cast<std::uint32_t>(19 + name.size());
        const auto all = static_cast<std::uint32_t>(main + 10 + 12 + 4 + comment.size());
        return Bytes()
            .U32(0x80002)
            .U32(all)
            .U32(main)
            .I32(lat)
            .I32(lon)
            .U16(1)
            .U8(0)
            .Raw(list(name))
            .U32(4)  // bitmap reference
            .U32(2)
            .U16(0)
            .U32(0xa)  // comment
            .U32(static_cast<std::uint32_t>(comment.size() + 8))
            .Raw(list(comment))
            .str();
    };
    const std::string pois = poi(k45, k45 / 2, "North", "first") + poi(-k45, -k45 / 2, "South", "second");
    // The area's 23 main bytes are four 32-bit bounds, a 4-byte zero and 2 + 1 bytes. Its length
    // again leaves out the main-length word.
    const std::string area = Bytes()
                                 .U32(0x80008)
                                 .U32(static_cast<std::uint32_t>(23 + pois.size()))
                                 .U32(23)
                                 .I32(k45)
                                 .I32(k45 / 2)
                                 .I32(-k45)
                                 .I32(-k45 / 2)
                                 .U32(0)
                                 .U16(1)
                                 .U8(0)
                                 .Raw(pois)
                                 .str();
    const std::string image(24, '\x33');
    // The group's main part is its list ("My points!", 8 + 10 = 18) plus the whole area, so the
    // area stands in the group's own fields. The length adds the bitmap's 8-byte tag and length
    // and its 24 image bytes.
    const auto groupMain = static_cast<std::uint32_t>(8 + 10 + area.size());
    const std::string group = Bytes()
                                  .U32(0x80009)
                                  .U32(static_cast<std::uint32_t>(groupMain + image.size() + 8))
                                  .U32(groupMain)
                                  .Raw(list("My points!"))
                                  .Raw(area)
                                  .U32(5)  // bitmap
                                  .U32(static_cast<std::uint32_t>(image.size()))
                                  .Raw(image)
                                  .str();
    // File header tag 0 with length 0x16 = 22: 8 signature bytes, 4 + 2 + 2, and 6 name bytes.
    // Record 1 follows with length 12: 3 + 3 + 2 bytes, code page 1252, and a final 2 bytes.
    const std::string header = Bytes()
                                   .U32(0)
                                   .U32(0x16)
                                   .Raw("GRMREC00")
                                   .U32(0x1234567)
                                   .U16(0)
                                   .U16(6)
                                   .Raw("my.gpi")
                                   .U32(1)
                                   .U32(0xc)
                                   .Raw("POI")
                                   .Zeros(3)
                                   .Raw("00")
                                   .U16(1252)
                                   .U16(0)
                                   .str();
    ScratchDir dir;
    geodoc::ReadTarget target;
    // The POIs can only be reached through the area inside the group's own fields. k45 / 2 gives
    // 22.5 degrees.
    ASSERT_EQ(ReadGpiFile(dir.Write("gpsbabel.gpi", header + group), target, ""), geodoc::ReaderResult::Ok);
    EXPECT_EQ(WithoutFileInfo(target), "GPS device [11]\n  Waypoints [0]\n" +
                                           Wpt("North", "45|22.5", "first") +
                                           Wpt("South", "-45|-22.5", "second"));
    EXPECT_TRUE(target.Warnings.empty());
}

// A file laid out as POI Loader writes one (binary_samples.h), in three
// languages.
TEST(ReadGpiFile, PoiLoaderLayout)
{
    // One fixture is read with no language, with DE and with FR. DE changes the first and third
    // names and the first description, and FR only the third name. No language falls back to the
    // English entries, and the first text joins description and comment with \r\n.
    const std::pair<const char*, std::string> cases[] = {
        {"",
         "    Zurich main station [1] (46.9999971985817|7.99999952316284|0) \"Platforms 1 to 18\\r\\nSBB\"\n"
         "    Bern [1] (45.9999972581863|6.99999958276749|0) \"Bundesstadt\"\n"
         "    Geneva [1] (45.9999972581863|5.99999964237213|0) \"Jet d'eau\"\n"},
        {"DE",
         "    Z\xC3\xBCrich Hauptbahnhof [1] (46.9999971985817|7.99999952316284|0) \"Gleis 1 bis "
         "18\\r\\nSBB\"\n"
         "    Bern [1] (45.9999972581863|6.99999958276749|0) \"Bundesstadt\"\n"
         "    Genf [1] (45.9999972581863|5.99999964237213|0) \"Jet d'eau\"\n"},
        {"FR",
         "    Zurich main station [1] (46.9999971985817|7.99999952316284|0) \"Platforms 1 to 18\\r\\nSBB\"\n"
         "    Bern [1] (45.9999972581863|6.99999958276749|0) \"Bundesstadt\"\n"
         "    Gen\xC3\xA8ve [1] (45.9999972581863|5.99999964237213|0) \"Jet d'eau\"\n"},
    };
    for (const auto& [language, waypoints] : cases) {
        geodoc::ReadTarget target;
        ASSERT_EQ(ReadGpiFile(VELTRANO_FIXTURES "/gpi/poi_loader.gpi", target, language),
                  geodoc::ReaderResult::Ok);
        EXPECT_EQ(target.FileInfo.InternalType, "GRMREC01");
        EXPECT_EQ(WithoutFileInfo(target), "GPS device [11]\n  Waypoints [0]\n" + waypoints) << language;
        EXPECT_TRUE(target.Warnings.empty()) << language;
    }
    geodoc::ReadTarget target;
    // -14.9999999441206 is what -178956970 semicircles give, since 15 degrees falls between two
    // whole semicircle values.
    ASSERT_EQ(ReadGpiFile(VELTRANO_FIXTURES "/gpi/utf8.gpi", target, ""), geodoc::ReaderResult::Ok);
    EXPECT_EQ(WithoutFileInfo(target),
              "GPS device [11]\n  Waypoints [0]\n"
              "    S\xC3\xA3o Paulo \xE2\x82\xAC [1] (-14.9999999441206|11.25|0) \"Caf\xC3\xA9\"\n");
    EXPECT_TRUE(target.Warnings.empty());
}

// Every byte of a file changed in turn: the read gives a result of the
// table and never reads beyond the file (the fuzz target goes further).
TEST(ReadGpiFile, EveryByteChanged)
{
    // Each byte of the sample is replaced in turn by four values, and each changed file is read
    // with DE.
    const std::string file = SampleGpiPoiLoader();
    ScratchDir dir;
    for (std::size_t i = 0; i < file.size(); ++i) {
        for (const unsigned char value : {0x00, 0x08, 0x7F, 0xFF}) {
            std::string changed = file;
            changed[i] = static_cast<char>(value);
            geodoc::ReadTarget target;
            const int result =
                geodoc::ResultCode(ReadGpiFile(dir.Write("changed.gpi", changed), target, "DE"));
            // Any result must be one of 1, -2, -3 or -20. The tree is capped at 12 nodes, and the
            // byte offset is streamed so a failure names it.
            ASSERT_TRUE(result == 1 || result == -2 || result == -3 || result == -20) << i << " " << result;
            ASSERT_LE(target.ItemTree.NodeCount(), 3u + 3u + 6u) << i;
        }
    }
}

// The locale comes from the first non-empty of LC_ALL, LC_MESSAGES and LANG. Its letters before
// "_", "." or "@" give the code in capitals, but only a two-letter one; C, POSIX, C.UTF-8 and
// empty give "". LANGUAGE, a colon list, counts only when that locale is set and not C. Its first
// two-letter entry wins, skipping empty and longer ones, and otherwise the locale's code is used,
// so "fil" with en_US gives EN.
TEST(UserLanguage, FromTheLocaleEnvironmentAsGettextReadsIt)
{
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* code;
    };
    const Case cases[] = {
        {"", "", "", "de_DE.UTF-8", "DE"},
        {"", "", "", "fr", "FR"},
        {"", "", "", "sr@latin", "SR"},
        {"", "", "", "", ""},
        {"", "", "", "C", ""},
        {"", "", "", "POSIX", ""},
        {"", "", "", "C.UTF-8", ""},
        {"", "", "", "fil_PH", ""},  // not a two-letter code
        {"", "", "it_IT", "de_DE", "IT"},
        {"", "es_ES", "it_IT", "de_DE", "ES"},
        {"pt_BR:pt", "", "", "en_US.UTF-8", "PT"},
        {"fil:nl", "", "", "en_US.UTF-8", "NL"},
        {":nl", "", "", "en_US.UTF-8", "NL"},
        {"fil", "", "", "en_US.UTF-8", "EN"},
        // LANGUAGE counts only with a locale other than C.
        {"pt_BR:pt", "", "", "", ""},
        {"pt_BR:pt", "C", "", "de", ""},
        {"pt_BR:pt", "", "C", "de", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UserLanguageFrom(c.language, c.lcAll, c.lcMessages, c.lang), c.code)
            << c.language << "|" << c.lcAll << "|" << c.lcMessages << "|" << c.lang;
    }
}

// The reader without a language takes the user's from the environment.
TEST(UserLanguage, ReadsTheEnvironment)
{
    // The four variables are saved first, and an optional tells an unset variable from an empty
    // one, so each can be restored exactly at the end.
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    // setenv with overwrite 1 replaces each value. An empty string sets the variable to empty
    // rather than unsetting it.
    const auto set = [&](const char* language, const char* lcAll, const char* lcMessages, const char* lang) {
        const char* values[] = {language, lcAll, lcMessages, lang};
        for (int i = 0; i < 4; ++i)
            ::setenv(names[i], values[i], 1);
    };
    ScratchDir dir;
    const std::string path =
        dir.Write("bridge.gpi",
                  GpiHeader() + GpiPoiNamed(k45, k45, GpiStringList({{"EN", "Bridge"}, {"DE", "Bruecke"}})));
    // LANGUAGE "de" overrides an English LANG, LC_ALL=C turns German off, and LANGUAGE with an
    // empty LANG falls back to the EN name.
    const std::pair<std::array<const char*, 4>, const char*> cases[] = {
        {{"", "", "", "de_DE.UTF-8"}, "Bruecke"},
        {{"de", "", "", "en_GB.UTF-8"}, "Bruecke"},
        {{"", "C", "", "de_DE.UTF-8"}, "Bridge"},
        {{"de", "", "", ""}, "Bridge"},
    };
    for (const auto& [values, name] : cases) {
        set(values[0], values[1], values[2], values[3]);
        geodoc::ReadTarget target;
        // No language argument is passed, so the reader takes the language from the variables just
        // set.
        ASSERT_EQ(ReadGpiFile(path, target), geodoc::ReaderResult::Ok);
        EXPECT_EQ(WithoutFileInfo(target), "GPS device [11]\n  Waypoints [0]\n" + Wpt(name))
            << values[0] << "|" << values[3];
    }
    // Each variable goes back to its saved value, or is unset if it had none before the test.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i])
            ::setenv(names[i], saved[i]->c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}

}  // namespace
}  // namespace formats
