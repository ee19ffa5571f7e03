/*
 * Checks the tile decoders against hand-built bytes: elevation words, whole elevation tiles,
 * imagery tiles with their sub-cell blocks, and place records read from a fixture. Most cases feed
 * short or overlong input. Elevation tiles are padded with the void word, imagery tiles are padded
 * with zero bytes, and a place record that is cut short is dropped. Buffers come from
 * LittleEndianWords, PositionImage or Fixture and go straight to the decoder under test.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <vector>

#include "tile_fixture.h"
#include "tiles/tile_elevation.h"
#include "tiles/tile_imagery.h"
#include "tiles/tile_places.h"

namespace tiles {
namespace {

// Packs each word low byte first, two bytes per word, so 0x5388 becomes 0x88 then 0x53. The mask
// keeps eight bits even when a negative word is shifted.
QByteArray LittleEndianWords(const std::vector<std::int16_t>& words)
{
    QByteArray bytes;
    for (const std::int16_t w : words) {
        bytes.append(static_cast<char>(w & 0xFF));
        bytes.append(static_cast<char>((w >> 8) & 0xFF));
    }
    return bytes;
}

TEST(ElevationWord, DecodingTable)
{
    struct Case {
        std::uint16_t Word;
        int Height;
        bool Accurate;
        SampleKind Kind;
    };
    // The cases pin the word layout. A negative word is void. Bit 0x4000 marks a filled, not
    // accurate, sample. The low 14 bits hold height plus 1000, so 0x3FFF gives 16383 - 1000 =
    // 15383.
    const Case cases[] = {
        {0x8000, 0, false, SampleKind::Void},
        {0xFFFF, 0, false, SampleKind::Void},  // any negative word is void
        {0x8FA0, 0, false, SampleKind::Void},
        {0x5388, 4000, false, SampleKind::Filled},  // 0x4000 + 5000
        {5000, 4000, true, SampleKind::Accurate},
        {0, -1000, true, SampleKind::Accurate},
        {1000, 0, true, SampleKind::Accurate},
        {0x4000, -1000, false, SampleKind::Filled},
        {0x3FFF, 15383, true, SampleKind::Accurate},
        {0x7FFF, 15383, false, SampleKind::Filled},
    };
    for (const auto& c : cases) {
        // Narrowing the table's unsigned value makes 0x8000 and above negative words.
        const auto word = static_cast<std::int16_t>(c.Word);
        const ElevationSample s = DecodeElevationWord(word);
        EXPECT_EQ(s.Height, c.Height) << std::hex << c.Word;
        EXPECT_EQ(s.Accurate, c.Accurate) << std::hex << c.Word;
        EXPECT_EQ(KindOfWord(word), c.Kind) << std::hex << c.Word;
    }
}

TEST(ElevationTile, ShortTileIsVoidBeyondItsData)
{
    // Three whole words and one odd byte: the half word counts as missing.
    QByteArray bytes = LittleEndianWords({5000, 0x5388, 0});
    // Seven bytes in all, of which only the first six make whole words.
    bytes.append('\x11');
    const auto words = DecodeElevationTile(bytes);
    // The result has DemWords words even though the input holds only three.
    ASSERT_EQ(words.size(), static_cast<std::size_t>(DemWords));
    EXPECT_EQ(words[0], 5000);
    EXPECT_EQ(words[1], 0x5388);
    EXPECT_EQ(words[2], 0);
    for (std::size_t i = 3; i < words.size(); ++i)
        ASSERT_EQ(words[i], VoidWord) << i;
    // Empty input still yields a tile, and its first word is void.
    EXPECT_EQ(DecodeElevationTile({}).front(), VoidWord);
}

TEST(ElevationTile, ExtraBytesAreIgnored)
{
    // Five words run past the tile's end. The last in-tile word differs, so the check shows the
    // tail was cut rather than the data shifted.
    std::vector<std::int16_t> source(DemWords + 5, 1234);
    source[DemWords - 1] = 4321;
    const auto words = DecodeElevationTile(LittleEndianWords(source));
    ASSERT_EQ(words.size(), static_cast<std::size_t>(DemWords));
    EXPECT_EQ(words.back(), 4321);
}

// A tile whose pixel (stored row s, column c) is (s % 256, c % 256, s / 256 * 16 + c / 256).
QByteArray PositionImage()
{
    // The blue byte records which 256-block of rows and of columns a pixel lies in, so with red
    // and green each pixel names its own stored row and column.
    QByteArray bytes(SatBytes, '\0');
    for (int s = 0; s < SatSide; ++s) {
        for (int c = 0; c < SatSide; ++c) {
            char* p = bytes.data() + (s * SatSide + c) * 3;
            p[0] = static_cast<char>(s % 256);
            p[1] = static_cast<char>(c % 256);
            p[2] = static_cast<char>(s / 256 * 16 + c / 256);
        }
    }
    return bytes;
}

TEST(ImageryTile, SubCellBlocksCountRowsFromTheSouth)
{
    const auto tile = DecodeImageryTile(PositionImage());
    for (int k = 0; k < 3; ++k) {
        for (int l = 0; l < 3; ++l) {
            const auto pixels = SubCellPixels(tile, k, l);
            ASSERT_EQ(pixels.size(), static_cast<std::size_t>(CellPixelBytes));
            for (const auto& [row, col] : {std::pair{0, 0}, std::pair{239, 239}, std::pair{100, 7}}) {
                // The northernmost cell row (k = 0) owns the last stored rows.
                const int s = (2 - k) * 240 + row;
                // Columns are not flipped: sub-cell l starts at stored column l * 240.
                const int c = l * 240 + col;
                const std::uint8_t* p = &pixels[(row * 240 + col) * 3];
                SCOPED_TRACE(testing::Message() << "sub-cell " << k << l << " pixel " << row << "," << col);
                EXPECT_EQ(p[0], s % 256);
                EXPECT_EQ(p[1], c % 256);
                EXPECT_EQ(p[2], s / 256 * 16 + c / 256);
            }
        }
    }
    // Sub-cell (2, 2) of SAT036037 (cell 107, 110) starts at byte 720 x 3.
    EXPECT_EQ(SubCellPixels(tile, 2, 2)[0], tile[2 * 240 * 3]);
}

TEST(ImageryTile, MissingPixelsAreBlack)
{
    // Cuts 7 bytes into stored row 300, keeping two whole pixels and one byte of a third.
    const QByteArray bytes = PositionImage().left(SatRowBytes * 300 + 7);
    const auto tile = DecodeImageryTile(bytes);
    ASSERT_EQ(tile.size(), static_cast<std::size_t>(SatBytes));
    // The last kept byte sits at offset SatRowBytes * 300 + 6, and every later byte reads zero.
    EXPECT_EQ(tile[SatRowBytes * 300 + 6], static_cast<std::uint8_t>(bytes.back()));
    for (std::size_t i = SatRowBytes * 300 + 7; i < tile.size(); ++i)
        ASSERT_EQ(tile[i], 0) << i;
    // The northern cell row lies wholly in the missing part.
    for (const std::uint8_t b : SubCellPixels(tile, 0, 1))
        ASSERT_EQ(b, 0);
    // Sub-cell rows run 0 to 2, and 3 throws instead of reading past the tile.
    EXPECT_THROW(SubCellPixels(tile, 3, 0), std::invalid_argument);
}

TEST(PlaceTile, DecodesEveryField)
{
    // The fixture holds three records of 39, 37 and 32 bytes.
    const auto records = DecodePlaceTile(Fixture("places_three_records.bin"));
    ASSERT_EQ(records.size(), 3u);
    const CityData& laPaz = records[0];
    EXPECT_EQ(laPaz.Country, "BO");
    EXPECT_EQ(laPaz.Region, "04");
    EXPECT_EQ(laPaz.Name, "La Paz");
    // Coordinates are stored as float, so the expected values pass through float to compare
    // exactly.
    EXPECT_DOUBLE_EQ(laPaz.Lat, static_cast<double>(-16.5f));
    EXPECT_DOUBLE_EQ(laPaz.Lon, static_cast<double>(-68.15f));
    EXPECT_EQ(laPaz.FeatureClass, "P");
    EXPECT_EQ(laPaz.FeatureCode, "PPLG");
    EXPECT_EQ(laPaz.Population, 812799);
    EXPECT_EQ(laPaz.Elevation, 3782);
    EXPECT_DOUBLE_EQ(laPaz.TimeZone, -4.0);
    EXPECT_EQ(records[1].Name,
              "Pe\xC3\xB1"
              "as");  // Windows-1252 0xF1 as UTF-8
    EXPECT_DOUBLE_EQ(records[1].TimeZone, -4.5);
    EXPECT_EQ(records[1].Population, 1200);
    // The third record's empty name, zero population and -9999 elevation decode without the record
    // being dropped.
    EXPECT_EQ(records[2].Name, "");
    EXPECT_EQ(records[2].Region, "00");
    EXPECT_EQ(records[2].Population, 0);
    EXPECT_EQ(records[2].Elevation, -9999);
}

TEST(PlaceTile, RecordCutShortIsDropped)
{
    const QByteArray whole = Fixture("places_three_records.bin");
    // Record ends fall at 39, 76 and 108 bytes, which sets the expected counts below.
    ASSERT_EQ(whole.size(), 39 + 37 + 32);
    struct Case {
        int Length;
        std::size_t Records;
    };
    // Cuts inside every kind of field of the second record, and at record ends.
    const Case cases[] = {
        {0, 0},  {1, 0},  {38, 0}, {39, 1}, {40, 1}, {41, 1}, {42, 1},  {45, 1},  {50, 1},
        {55, 1}, {60, 1}, {66, 1}, {75, 1}, {76, 2}, {77, 2}, {107, 2}, {108, 3},
    };
    for (const auto& c : cases) {
        const auto records = DecodePlaceTile(whole.left(c.Length));
        // A cut inside a record drops only that record. For example, 75 bytes keeps just the first
        // record and 76 keeps two.
        ASSERT_EQ(records.size(), c.Records) << "cut at " << c.Length;
        if (!records.empty()) {
            // The first record must decode in full even when a partial record follows it.
            EXPECT_EQ(records[0].Name, "La Paz");
        }
    }
}

TEST(PlaceTile, LengthBytePointingPastTheEnd)
{
    // Country, then a region length of 200 with only a few bytes behind it.
    const QByteArray bytes(
        "BO\xC8"
        "04abc",
        8);
    // The region length byte says 200, far past the eight bytes given, so the decoder must return
    // no record rather than read beyond the buffer.
    EXPECT_TRUE(DecodePlaceTile(bytes).empty());
}

}  // namespace
}  // namespace tiles
