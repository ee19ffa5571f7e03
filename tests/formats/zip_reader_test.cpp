/*
 * Tests UnpackKmz, which finds the KMZ's document in a ZIP stream and inflates it, along with the
 * helpers it uses: InflateRawDeflate, Crc32Of and ListZipEntries. Most archives are made in memory
 * by testzip::Builder, sometimes cut or reordered as strings, and are fed in through an
 * istringstream. Fixtures written by Info-ZIP's zip check real files through the path overload.
 * Each case checks the result code and the text left in the output, which is expected empty on
 * every failure shown here.
 */
#include "formats/zip_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "formats/zip_builder.h"

namespace formats {
namespace {

const std::string Doc = "<kml><Document><name>a</name></Document></kml>";
const std::string Other = "<kml><Document><name>b</name></Document></kml>";

// Wraps the stream overload so that each case can pass an archive held in a string; the limit
// defaults to MaxKmlBytes.
int Unpack(const std::string& zip, std::string& kml, std::size_t limit = MaxKmlBytes)
{
    std::istringstream in(zip);
    return UnpackKmz(in, kml, limit);
}

// Reads a whole file as bytes; the caller asserts that the result is not empty.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ArchiveCase {
    const char* what;
    std::vector<testzip::Entry> entries;
    int result;
    std::string kml;  // expected document on success
};

TEST(UnpackKmz, SelectsAndChecksTheTopLevelDocument)
{
    // The first .kml at the top level is taken, with its name matched without regard to case, and
    // .kml files in sub-folders are passed over. A stored entry is refused, and an entry whose
    // local name differs in case from its directory name is not found.
    const std::vector<ArchiveCase> cases = {
        {"one document", {{"doc.kml", Doc}}, KmzOk, Doc},
        {"document after an image", {{"images/i.png", "PNG"}, {"doc.kml", Doc}}, KmzOk, Doc},
        {"first of two at the top", {{"a.kml", Doc}, {"doc.kml", Other}}, KmzOk, Doc},
        {"upper-case name", {{"DOC.KML", Doc}}, KmzOk, Doc},
        {"sub-folder only", {{"files/doc.kml", Doc}}, KmzNoKml, ""},
        {"sub-folder before top", {{"files/a.kml", Other}, {"z.kml", Doc}}, KmzOk, Doc},
        {"no kml at all", {{"readme.txt", "x"}}, KmzNoKml, ""},
        {"stored, not deflated", {{"doc.kml", Doc, 0}}, KmzBadMethod, ""},
        {"local name differs in case", {{"DOC.KML", Doc, 8, false, "doc.kml"}}, KmzNoLocalHeader, ""},
        // Sizes in a trailing descriptor are not supported: the header says 0,
        // the scan lands inside the data and never reaches the directory.
        {"data descriptor", {{"doc.kml", Doc, 8, true}}, KmzNoEntries, ""},
        {"data descriptor before", {{"x.txt", Other, 8, true}, {"doc.kml", Doc}}, KmzNoEntries, ""},
        {"empty document", {{"doc.kml", ""}}, KmzOk, ""},
    };
    for (const auto& c : cases) {
        testzip::Builder builder;
        for (const auto& e : c.entries)
            builder.Add(e);
        // kml starts as "stale", so the check shows that it is replaced on success and cleared on
        // failure.
        std::string kml = "stale";
        EXPECT_EQ(Unpack(builder.Build(), kml), c.result) << c.what;
        EXPECT_EQ(kml, c.kml) << c.what;
    }
}

TEST(UnpackKmz, RejectsWhatIsNotAZipArchive)
{
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"text", "<?xml version=\"1.0\"?><kml/>"},
        {"three bytes", "PK\x03"},
        {"local header cut short", std::string("PK\x03\x04\x14\x00", 6)},
    };
    for (const auto& [what, bytes] : cases) {
        std::string kml;
        EXPECT_EQ(Unpack(bytes, kml), KmzNoEntries) << what;
    }
}

TEST(UnpackKmz, UnknownRecordBeforeTheEntry)
{
    // A central directory listed first, then junk, then the local header:
    // the listing keeps what it saw, the extraction stops at the junk.
    const std::string zip = testzip::Builder().Add({"doc.kml", Doc}).Build();
    // central is the start of the first directory record; everything from there to the end,
    // directory and end record, is moved in front of the local entry, with four junk bytes between
    // them.
    const auto central = zip.find("PK\x01\x02");
    const std::string reordered = zip.substr(central) + "JUNK" + zip.substr(0, central);
    std::string kml;
    EXPECT_EQ(Unpack(reordered, kml), KmzUnknownHeader);
}

TEST(UnpackKmz, DamagedDataIsReported)
{
    const std::string doc(4000, 'x');
    std::string zip = testzip::Builder().Add({"doc.kml", doc + "<kml/>"}).Build();
    const std::string body = testzip::RawDeflate(doc + "<kml/>");
    // RawDeflate gives the same bytes for the same input and level, so deflating again locates the
    // exact body inside the archive.
    const auto at = zip.find(body);
    ASSERT_NE(at, std::string::npos);
    // Flip every byte of the deflate data in turn: each damage must be caught
    // by the inflater or the CRC check, and never reported as success.
    for (std::size_t i = 0; i < body.size(); ++i) {
        std::string damaged = zip;
        // XOR with 0x5A changes four bits of the byte.
        damaged[at + i] = static_cast<char>(damaged[at + i] ^ 0x5A);
        std::string kml;
        const int result = Unpack(damaged, kml);
        // Which of the two codes appears depends on whether the damaged stream still inflates.
        EXPECT_TRUE(result == KmzDataError || result == KmzCrcError) << "byte " << i << ": " << result;
        EXPECT_TRUE(kml.empty());
    }
}

TEST(UnpackKmz, CrcMismatchIsReported)
{
    std::string zip = testzip::Builder().Add({"doc.kml", Doc}).Build();
    // Damage the CRC field of the local header (offset 14).
    zip[14] = static_cast<char>(zip[14] ^ 1);
    std::string kml;
    EXPECT_EQ(Unpack(zip, kml), KmzCrcError);
}

TEST(UnpackKmz, TruncatedDataIsADataError)
{
    const std::string doc(20000, 'y');
    const std::string zip = testzip::Builder().Add({"doc.kml", doc}).Build();
    // Directory first, then the entry with the end of its data cut off: the
    // listing sees the entry, the copy comes up short.
    const auto central = zip.find("PK\x01\x02");
    // Cutting at central - 10 drops the last 10 bytes of the deflated data, while the moved
    // directory still lists the entry with its full sizes.
    const std::string cut = zip.substr(central) + zip.substr(0, central - 10);
    std::string kml;
    EXPECT_EQ(Unpack(cut, kml), KmzDataError);
    EXPECT_TRUE(kml.empty());
}

TEST(UnpackKmz, RefusesDocumentsAboveTheLimit)
{
    const std::string doc(100000, '0');
    const std::string zip = testzip::Builder().Add({"doc.kml", doc}).Build();
    std::string kml;
    // The limit is inclusive: a document of exactly limit bytes is accepted, while one byte over
    // is refused and leaves kml empty.
    EXPECT_EQ(Unpack(zip, kml, doc.size() - 1), KmzTooLarge);
    EXPECT_TRUE(kml.empty());
    EXPECT_EQ(Unpack(zip, kml, doc.size()), KmzOk);
    EXPECT_EQ(kml, doc);
}

TEST(InflateRawDeflate, ZipBombStopsAtTheLimitWithoutGrowing)
{
    // 64 MiB of zeros deflate to about 64 KiB.
    const std::string bomb = testzip::RawDeflate(std::string(std::size_t{64} << 20, '\0'), 9);
    ASSERT_LT(bomb.size(), std::size_t{200} << 10);
    std::string out;
    bool overLimit = false;
    // With a 1 MiB limit, the inflater must stop and report overLimit; the output is cleared and
    // its capacity stays at most 2 MiB, well short of the 64 MiB the stream would produce.
    EXPECT_FALSE(InflateRawDeflate(bomb, out, std::size_t{1} << 20, &overLimit));
    EXPECT_TRUE(overLimit);
    EXPECT_TRUE(out.empty());
    EXPECT_LE(out.capacity(), std::size_t{2} << 20);
}

TEST(InflateRawDeflate, RejectsTruncatedAndGarbageInput)
{
    const std::string data(5000, 'q');
    const std::string packed = testzip::RawDeflate(data);
    std::string out;
    EXPECT_TRUE(InflateRawDeflate(packed, out));
    EXPECT_EQ(out, data);
    // Dropping the last two bytes leaves the stream unfinished, and the four 0xFF bytes do not
    // form a valid deflate stream; both must fail, as must empty input.
    EXPECT_FALSE(InflateRawDeflate(packed.substr(0, packed.size() - 2), out));
    EXPECT_FALSE(InflateRawDeflate("", out));
    EXPECT_FALSE(InflateRawDeflate(std::string("\xFF\xFF\xFF\xFF", 4), out));
}

TEST(Crc32Of, MatchesTheZipCheckValue)
{
    // 0xCBF43926 is the standard CRC-32 check value of the nine digits; the CRC of no data is 0.
    EXPECT_EQ(Crc32Of("123456789"), 0xCBF43926u);
    EXPECT_EQ(Crc32Of(""), 0u);
}

TEST(ListZipEntries, SplitsFolderAndNameAndReadsTheHeader)
{
    const std::string zip =
        testzip::Builder().Add({"doc.kml", Doc}).Add({"files/img/a.png", "PNG", 0}).Build();
    std::istringstream in(zip);
    std::vector<ZipFileInfo> entries;
    // 0 means the listing succeeded; the entries are expected back in archive order.
    ASSERT_EQ(ListZipEntries(in, entries), 0);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "doc.kml");
    // The folder is written with backslashes, one leading and one trailing, so a top-level entry
    // gets "\\" and files/img/ becomes "\\files\\img\\".
    EXPECT_EQ(entries[0].folder, "\\");
    EXPECT_EQ(entries[0].uncompressedSize, Doc.size());
    EXPECT_EQ(entries[0].crc32, Crc32Of(Doc));
    EXPECT_EQ(entries[0].externalAttributes, 0x20u);
    // 2008-10-11 12:00:00 is day 39732 after 1899-12-30.
    EXPECT_DOUBLE_EQ(entries[0].date, 39732.5);
    EXPECT_EQ(entries[1].name, "a.png");
    EXPECT_EQ(entries[1].folder, "\\files\\img\\");
    // The second entry is stored, so its compressed size is the 3 bytes of "PNG".
    EXPECT_EQ(entries[1].compressedSize, 3u);

    std::istringstream none("PK\x05\x06");
    // A stream holding only the end record signature makes ListZipEntries return 1.
    EXPECT_EQ(ListZipEntries(none, entries), 1);
}

// Archives written by Info-ZIP's zip, with its extra fields.
TEST(UnpackKmz, ArchivesWrittenByZip)
{
    const std::string dir = VELTRANO_FIXTURES "/kmz/";
    const std::string sample = ReadFile(VELTRANO_FIXTURES "/kml/sample.kml");
    ASSERT_FALSE(sample.empty());
    // streamed.kmz fails with KmzNoEntries like the built descriptor cases, and missing.kmz gives
    // KmzNoEntries through the path overload too.
    const std::vector<std::pair<const char*, int>> cases = {
        {"sample.kmz", KmzOk},         {"subfolder.kmz", KmzNoKml},
        {"stored.kmz", KmzBadMethod},  {"streamed.kmz", KmzNoEntries},  // written to a pipe: data descriptor
        {"missing.kmz", KmzNoEntries},
    };
    for (const auto& [name, result] : cases) {
        std::string kml;
        EXPECT_EQ(UnpackKmz(dir + name, kml), result) << name;
        // Only the successful fixture is compared byte for byte with sample.kml.
        if (result == KmzOk) {
            EXPECT_EQ(kml, sample) << name;
        }
    }
}

}  // namespace
}  // namespace formats
