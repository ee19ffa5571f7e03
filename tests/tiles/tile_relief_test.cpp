// The generated world with water and relief: the water mask's reading, the
// shaded relief, water painted into imagery, the world image split into
// land and water colours, and elevation that follows the coast.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tiles/tile_elevation.h"
#include "tiles/tile_elevation_generator.h"
#include "tiles/tile_generated_sources.h"
#include "tiles/tile_hillshade.h"
#include "tiles/tile_imagery.h"
#include "tiles/tile_imagery_generator.h"
#include "tiles/water_mask.h"
#include "tiles/world_colours.h"

namespace tiles {
namespace {

// ---- a mask made of boxes ------------------------------------------------

// Pixels rows First..Last-1 and columns Begin..End-1 of one class.
struct MaskBox {
    int FirstRow, LastRow, Begin, End;
    std::uint32_t Class;
};

void PutVarint(std::string& out, std::uint32_t value)
{
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

void PutWord(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

// A mask in the resource layout: land but for the boxes (which must not
// overlap within a row), and lakes at the given levels.
std::shared_ptr<const WaterMask> BoxMask(const std::vector<MaskBox>& boxes,
                                         const std::vector<std::int16_t>& levels)
{
    std::string runs;
    std::vector<std::uint32_t> offsets;
    for (int r = 0; r < WaterMask::Rows; ++r) {
        offsets.push_back(static_cast<std::uint32_t>(runs.size()));
        int at = 0;
        std::vector<MaskBox> here;
        for (const MaskBox& box : boxes) {
            if (r >= box.FirstRow && r < box.LastRow)
                here.push_back(box);
        }
        std::sort(here.begin(), here.end(),
                  [](const MaskBox& a, const MaskBox& b) { return a.Begin < b.Begin; });
        for (const MaskBox& box : here) {
            if (box.Begin > at) {
                PutVarint(runs, static_cast<std::uint32_t>(box.Begin - at));
                PutVarint(runs, LandPixel);
            }
            PutVarint(runs, static_cast<std::uint32_t>(box.End - box.Begin));
            PutVarint(runs, box.Class);
            at = box.End;
        }
        if (at < WaterMask::Cols) {
            PutVarint(runs, static_cast<std::uint32_t>(WaterMask::Cols - at));
            PutVarint(runs, LandPixel);
        }
    }
    offsets.push_back(static_cast<std::uint32_t>(runs.size()));
    std::string bytes = "VWM1";
    PutWord(bytes, WaterMask::Rows);
    PutWord(bytes, WaterMask::Cols);
    PutWord(bytes, static_cast<std::uint32_t>(levels.size()));
    for (const std::int16_t level : levels) {
        bytes.push_back(static_cast<char>(level & 0xFF));
        bytes.push_back(static_cast<char>(level >> 8));
    }
    for (const std::uint32_t offset : offsets)
        PutWord(bytes, offset);
    bytes += runs;
    auto mask = WaterMask::FromBytes(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    EXPECT_NE(mask, nullptr);
    return mask;
}

// Global pixel row and column of imagery tile (row, col)'s pixel (y from
// the tile's north edge, x from its west edge).
int PixelRow(int tileRow, int y)
{
    return (tileRow - 1) * SatSide + y;
}
int PixelCol(int tileCol, int x)
{
    return (tileCol - 1) * SatSide + x;
}

const std::uint8_t* TilePixel(const QByteArray& tile, int y, int x)
{
    return reinterpret_cast<const std::uint8_t*>(tile.constData()) +
           (static_cast<std::size_t>(SatSide - 1 - y) * SatSide + x) * 3;
}

// ---- elevation tiles made of a height function ---------------------------

using WorldHeight = std::function<int(int sampleRow, int sampleCol)>;  // counted from 90 N, 180 W

ElevationTileReader ReaderOf(WorldHeight height)
{
    return [height](int row, int col) {
        QByteArray tile(DemBytes, Qt::Uninitialized);
        auto* out = reinterpret_cast<unsigned char*>(tile.data());
        for (int r = 0; r < DemSide; ++r) {
            for (int c = 0; c < DemSide; ++c) {
                const int metres = height((row - 1) * (DemSide - 1) + r, (col - 1) * (DemSide - 1) + c);
                const auto word = static_cast<std::uint16_t>(metres + DemHeightOffset);
                *out++ = static_cast<unsigned char>(word & 0xFF);
                *out++ = static_cast<unsigned char>(word >> 8);
            }
        }
        return tile;
    };
}

// A cone 6000 m high, 100 samples (about 46 km) from its top to its foot,
// in the middle of imagery tile (36, 37); flat 500 m elsewhere.
constexpr int ConeRow = 35 * SatSide + 360;
constexpr int ConeCol = 36 * SatSide + 360;

int Cone(int r, int c)
{
    const double distance = std::hypot(r - ConeRow, c - ConeCol);
    return 500 + static_cast<int>(std::max(0.0, 6000 - 60 * distance));
}

TEST(Hillshade, SlopesFacingTheLightAreBrighterAndFlatGroundIsUnchanged)
{
    const std::vector<float> light = ShadeImageryTile(36, 37, ReaderOf(Cone));
    ASSERT_EQ(light.size(), static_cast<std::size_t>(SatSide * SatSide));
    // Stored rows count from the south.
    auto at = [&](int y, int x) { return light[static_cast<std::size_t>(SatSide - 1 - y) * SatSide + x]; };
    const float northWest = at(360 - 50, 360 - 50);  // faces north-west
    const float southEast = at(360 + 50, 360 + 50);  // the same slope facing south-east
    const float north = at(360 - 50, 360);           // faces north, lit from the side
    EXPECT_GT(northWest, 1.1f);
    EXPECT_LT(southEast, 0.9f);
    EXPECT_GT(northWest, north);
    EXPECT_GT(north, southEast);
    // The same slope turned about the light's axis gets the same light (but
    // for a degree of longitude being shorter than one of latitude).
    EXPECT_NEAR(at(360 - 50, 360 + 50), at(360 + 50, 360 - 50), 0.05f);
    for (const auto& [y, x] :
         {std::pair{10, 10}, std::pair{700, 30}, std::pair{30, 700}, std::pair{719, 719}})
        EXPECT_FLOAT_EQ(at(y, x), 1.0f) << y << "," << x;
}

TEST(Hillshade, ReadsTheElevationTilesUnderTheImageryTileAndItsBorder)
{
    std::vector<std::pair<int, int>> reads;
    const ElevationTileReader flat = [&reads](int row, int col) {
        reads.emplace_back(row, col);
        return ReaderOf([](int, int) { return 100; })(row, col);
    };
    // Imagery tile (31, 61) (0..3 S, 0..3 E) lies over elevation tiles
    // 46..47 x 91..92, and its border pixels reach into row 45 and column 90.
    const std::vector<float> light = ShadeImageryTile(31, 61, flat);
    std::sort(reads.begin(), reads.end());
    const std::vector<std::pair<int, int>> expected = {{45, 90}, {45, 91}, {45, 92}, {46, 90}, {46, 91},
                                                       {46, 92}, {47, 90}, {47, 91}, {47, 92}};
    EXPECT_EQ(reads, expected);
    for (float f : light)
        ASSERT_FLOAT_EQ(f, 1.0f);
    // No elevation at all: flat ground at sea level.
    const std::vector<float> none = ShadeImageryTile(31, 61, [](int, int) { return QByteArray(); });
    EXPECT_FLOAT_EQ(none[1234], 1.0f);
}

// ---- imagery with water and relief ---------------------------------------

ImageryInputs PlainInputs(QColor land, QColor water, std::shared_ptr<const WaterMask> mask)
{
    ImageryInputs inputs;
    inputs.LandColours = QImage(720, 360, QImage::Format_RGB888);
    inputs.LandColours.fill(land);
    inputs.WaterColours = QImage(720, 360, QImage::Format_RGB888);
    inputs.WaterColours.fill(water);
    inputs.Mask = std::move(mask);
    return inputs;
}

TEST(ImageryWithWater, WaterUnshadedWithSoftShoresLandShadedFlatLandUnchanged)
{
    // The west half of the tile under a lake, over the cone's west side.
    const auto mask = BoxMask(
        {{PixelRow(36, 0), PixelRow(36, 720), PixelCol(37, 0), PixelCol(37, 300), FirstLakePixel}}, {3000});
    const ImageryInputs inputs = PlainInputs(QColor(120, 100, 80), QColor(10, 30, 90), mask);
    const QByteArray tile = GenerateImageryTile(inputs, 36, 37, ReaderOf(Cone));
    ASSERT_EQ(tile.size(), SatBytes);
    auto colour = [&](int y, int x) {
        const std::uint8_t* p = TilePixel(tile, y, x);
        return QColor(p[0], p[1], p[2]);
    };
    EXPECT_EQ(colour(300, 298), QColor(10, 30, 90));  // on the cone's slope, under water
    EXPECT_EQ(colour(5, 5), QColor(10, 30, 90));
    EXPECT_EQ(colour(5, 700), QColor(120, 100, 80));  // flat land
    // The shore: the last water pixel and the first land pixel are blends.
    const QColor lastWater = colour(5, 299);
    const QColor firstLand = colour(5, 300);
    EXPECT_GT(lastWater.red(), 10);
    EXPECT_LT(lastWater.red(), 65);
    EXPECT_GT(firstLand.red(), 65);
    EXPECT_LT(firstLand.red(), 120);
    // Land on the slope facing the light is brighter, facing away darker.
    EXPECT_GT(colour(310, 310).red(), 130);
    EXPECT_LT(colour(410, 410).red(), 110);

    // Without relief every land pixel keeps its colour exactly.
    const QByteArray flat = GenerateImageryTile(inputs, 36, 37, ElevationTileReader());
    for (int y = 0; y < SatSide; y += 7)
        for (int x = 302; x < SatSide; x += 11)
            ASSERT_EQ(TilePixel(flat, y, x)[0], 120) << y << "," << x;
}

TEST(ImageryWithWater, OpenWaterNeedsNoReliefAndDryLandNoWaterColour)
{
    const ImageryInputs plain = PlainInputs(QColor(120, 100, 80), QColor(10, 30, 90), nullptr);
    int reads = 0;
    const ElevationTileReader counting = [&](int row, int col) {
        ++reads;
        return ReaderOf(Cone)(row, col);
    };
    // A lake over the tile and the ring of pixels around it: the water
    // colour throughout, and no elevation tile is read for shading.
    const auto lake = BoxMask({{PixelRow(36, 0) - 1, PixelRow(36, 720) + 1, PixelCol(37, 0) - 1,
                                PixelCol(37, 720) + 1, FirstLakePixel}},
                              {3000});
    ImageryInputs wet = plain;
    wet.Mask = lake;
    const QByteArray open = GenerateImageryTile(wet, 36, 37, counting);
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(open, GenerateImageryTile(wet.WaterColours, 36, 37));

    // Land right up to the ring: one pixel of water beyond the east edge
    // blends the tile's last column as before.
    const auto shore = BoxMask({{PixelRow(36, 0) - 1, PixelRow(36, 720) + 1, PixelCol(37, 720),
                                 PixelCol(37, 720) + 1, FirstLakePixel}},
                               {3000});
    ImageryInputs coast = plain;
    coast.Mask = shore;
    const QByteArray edged = GenerateImageryTile(coast, 36, 37, counting);
    EXPECT_GT(reads, 0);
    const QByteArray dry = GenerateImageryTile(plain, 36, 37, counting);
    for (int y = 0; y < SatSide; y += 37) {
        EXPECT_EQ(TilePixel(edged, y, 718)[0], TilePixel(dry, y, 718)[0]) << y;
        EXPECT_LT(TilePixel(edged, y, 719)[0], TilePixel(dry, y, 719)[0]) << y;
    }
}

// ---- world colours -------------------------------------------------------

TEST(WorldColours, ShoresTakeTheColourOfTheirOwnSide)
{
    // A 360 x 180 world (one pixel a degree) that is sea west of 0 and land
    // east of it, the image smeared blue-green across the coast.
    const auto mask = BoxMask({{0, WaterMask::Rows, 0, WaterMask::Cols / 2, SeaPixel}}, {});
    QImage world(360, 180, QImage::Format_RGB888);
    for (int x = 0; x < 360; ++x) {
        QColor c = x < 179 ? QColor(0, 0, 200) : x > 180 ? QColor(0, 200, 0) : QColor(0, 100, 100);
        for (int y = 0; y < 180; ++y)
            world.setPixelColor(x, y, c);
    }
    const std::vector<float> shares = WaterShares(*mask, 360, 180);
    EXPECT_FLOAT_EQ(shares[90 * 360 + 100], 1.0f);
    EXPECT_FLOAT_EQ(shares[90 * 360 + 200], 0.0f);
    const WorldColours colours = SplitWorldColours(world, *mask);
    for (int x : {179, 180, 181}) {
        SCOPED_TRACE(x);
        const QColor land = colours.Land.pixelColor(x, 90);
        const QColor water = colours.Water.pixelColor(x, 90);
        EXPECT_EQ(land.blue(), 0);
        EXPECT_GT(land.green(), 150);
        EXPECT_EQ(water.green(), 0);
        EXPECT_GT(water.blue(), 150);
    }
    // Far from the coast both keep the image.
    EXPECT_EQ(colours.Land.pixelColor(300, 90), QColor(0, 200, 0));
    EXPECT_EQ(colours.Water.pixelColor(30, 90), QColor(0, 0, 200));
}

TEST(WorldColours, NearlyBlackLakesTurnBlueSeasAndOtherLakesKeepTheirColour)
{
    // A 360 x 180 world (one pixel a degree): a lake the image draws nearly
    // black, a lake drawn blue and a sea drawn dark navy, each 20 degrees
    // square, land around them.
    const int deg = WaterMask::PixelsPerDegree;
    const auto mask = BoxMask({{40 * deg, 60 * deg, 40 * deg, 60 * deg, FirstLakePixel},
                               {40 * deg, 60 * deg, 100 * deg, 120 * deg, FirstLakePixel + 1},
                               {40 * deg, 60 * deg, 160 * deg, 180 * deg, SeaPixel}},
                              {3800, 370});
    QImage world(360, 180, QImage::Format_RGB888);
    world.fill(QColor(120, 100, 80));
    const QColor black(8, 7, 0), blue(28, 69, 124), navy(3, 8, 27);
    for (int y = 40; y < 60; ++y) {
        for (int x = 0; x < 20; ++x) {
            world.setPixelColor(40 + x, y, black);
            world.setPixelColor(100 + x, y, blue);
            world.setPixelColor(160 + x, y, navy);
        }
    }
    const WorldColours colours = SplitWorldColours(world, *mask);
    // Amid the dark lake and on its shore (filled from the lake): blue.
    for (const auto& [x, y] : {std::pair{50, 50}, std::pair{40, 40}, std::pair{59, 52}, std::pair{38, 50}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const QColor lake = colours.Water.pixelColor(x, y);
        EXPECT_GT(lake.blue(), lake.red() + 40);
        EXPECT_GT(0.299 * lake.red() + 0.587 * lake.green() + 0.114 * lake.blue(), 35);
    }
    EXPECT_EQ(colours.Water.pixelColor(110, 50), blue);
    EXPECT_EQ(colours.Water.pixelColor(170, 50), navy);
    EXPECT_EQ(colours.Water.pixelColor(158, 50), navy);  // the land by the sea takes the sea's colour
    EXPECT_EQ(colours.Land.pixelColor(200, 100), QColor(120, 100, 80));
}

// ---- elevation following the coast ---------------------------------------

std::int16_t WordAt(const QByteArray& tile, int r, int c)
{
    const auto* p = reinterpret_cast<const unsigned char*>(tile.constData()) + 2 * (r * DemSide + c);
    return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

TEST(ElevationWithWater, SeaVoidLandNeverVoidLakesFlat)
{
    // A grid of one sample a degree rising from -200 m at 18 S to +400 m at
    // 16 S, over elevation tile (54, 56) (16..18 S, 70..68 W).
    auto grid = std::make_shared<ElevationGrid>();
    grid->SamplesPerDegree = 1;
    grid->Heights.resize(static_cast<std::size_t>(grid->Rows()) * grid->Cols());
    for (int r = 0; r < grid->Rows(); ++r)
        for (int c = 0; c < grid->Cols(); ++c)
            grid->Heights[static_cast<std::size_t>(r) * grid->Cols() + c] =
                static_cast<std::int16_t>(std::clamp(-200 + 300 * (r - 72), -200, 400));
    // Tile pixels: sample (r, c) of the tile lies at the corner of pixel rows
    // 53 * 480 + r - 1 and + r, and columns 55 * 480 + c - 1 and + c.
    const int top = 53 * 480;
    const int left = 55 * 480;
    const auto mask = BoxMask({{top + 400, top + 481, left, left + 481, SeaPixel},
                               {top + 100, top + 200, left + 100, left + 200, FirstLakePixel}},
                              {250});
    const QByteArray tile = GenerateElevationTile(*grid, 54, 56, mask.get());
    ASSERT_EQ(tile.size(), DemBytes);
    const QByteArray plain = GenerateElevationTile(*grid, 54, 56);
    struct Case {
        int R, C;
        const char* What;
        std::function<void(std::int16_t word)> Check;
    };
    auto height = [](std::int16_t word) { return DecodeElevationWord(word).Height; };
    const Case cases[] = {
        {450, 240, "amid the sea", [](std::int16_t w) { EXPECT_EQ(w, VoidWord); }},
        {400, 240, "on the coast", [&](std::int16_t w) { EXPECT_GE(height(w), 1); }},
        {380, 240, "land the grid puts below the sea",
         [&](std::int16_t w) {
             EXPECT_EQ(KindOfWord(w), SampleKind::Filled);
             EXPECT_EQ(height(w), 1);
         }},
        {10, 240, "high land", [&](std::int16_t w) { EXPECT_EQ(w, WordAt(plain, 10, 240)); }},
        {150, 150, "amid the lake", [&](std::int16_t w) { EXPECT_EQ(height(w), 250); }},
        {101, 101, "near the lake shore", [&](std::int16_t w) { EXPECT_EQ(height(w), 250); }},
        {100, 150, "on the lake shore, land higher", [&](std::int16_t w) { EXPECT_GE(height(w), 250); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        c.Check(WordAt(tile, c.R, c.C));
    }
    // The same ground in the plain tile is void below 0 m.
    EXPECT_EQ(WordAt(plain, 380, 240), VoidWord);
}

// ---- reading the mask far along rows of many runs --------------------------

TEST(WaterMaskRows, AnyStretchOfARowOfManyRuns)
{
    // Rows 1000..1001 hold 300 runs of water, 40 pixels long every 250
    // pixels, sea and lakes in turn; the last one crosses no edge.
    std::vector<MaskBox> boxes;
    for (int k = 0; k < 300; ++k)
        boxes.push_back(
            {1000, 1002, 100 + 250 * k, 140 + 250 * k, k % 2 ? FirstLakePixel + k % 3 : SeaPixel});
    const auto mask = BoxMask(boxes, {10, 20, 30});
    auto expected = [&](int col) {
        col = ((col % WaterMask::Cols) + WaterMask::Cols) % WaterMask::Cols;
        const int k = (col - 100) / 250;
        if (col < 100 || k >= 300 || (col - 100) % 250 >= 40)
            return LandPixel;
        return k % 2 ? FirstLakePixel + k % 3 : SeaPixel;
    };
    struct Case {
        int FirstCol, Count;
    };
    const Case cases[] = {
        {0, 2000},                     // the row's start
        {50000, 1},                    // one pixel far east, in the land after the runs
        {100 + 250 * 200, 1},          // the first pixel of a run far along
        {100 + 250 * 200 - 1, 42},     // a run and the land on both sides
        {100 + 250 * 299 + 39, 600},   // the end of the last run, then land
        {WaterMask::Cols - 300, 800},  // across the 180th meridian into the runs
        {-300, 800},                   // the same stretch counted from the west
        {70000, WaterMask::Cols},      // the whole row from far east round again
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> classes(static_cast<std::size_t>(c.Count), 99);
        mask->ClassesOfRow(1001, c.FirstCol, c.Count, classes.data());
        for (int i = 0; i < c.Count; ++i)
            ASSERT_EQ(classes[i], expected(c.FirstCol + i)) << "from " << c.FirstCol << " pixel " << i;
    }
}

// ---- elevation read in blocks ----------------------------------------------

// A rough grid, so that any sample taken from the wrong place shows.
std::shared_ptr<const ElevationGrid> RoughGrid()
{
    auto grid = std::make_shared<ElevationGrid>();
    grid->SamplesPerDegree = 3;
    grid->Heights.resize(static_cast<std::size_t>(grid->Rows()) * grid->Cols());
    for (int r = 0; r < grid->Rows(); ++r)
        for (int c = 0; c < grid->Cols(); ++c)
            grid->Heights[static_cast<std::size_t>(r) * grid->Cols() + c] =
                static_cast<std::int16_t>((r * 7919 + c * 104729) % 4000 - 500);
    return grid;
}

// Sea and a lake over elevation tile (54, 56) and imagery tile (36, 37).
std::shared_ptr<const WaterMask> CoastMask()
{
    const int top = 53 * 480;
    const int left = 55 * 480;
    return BoxMask({{top + 400, top + 700, left - 50, left + 300, SeaPixel},
                    {top + 100, top + 200, left + 100, left + 200, FirstLakePixel}},
                   {250});
}

TEST(ElevationBlocks, BlocksHoldTheSamplesOfTheWholeTile)
{
    const auto grid = RoughGrid();
    const auto mask = CoastMask();
    struct Case {
        int Row, Col;
        ElevationBlock Block;
    };
    const Case cases[] = {
        {54, 56, {0, 0, DemSide, DemSide}},  // the whole tile
        {54, 56, {480, 480, 1, 1}},          // the south-east corner
        {54, 56, {479, 0, 2, DemSide}},      // the south edge's two rows
        {54, 56, {0, 479, DemSide, 2}},      // the east edge's two columns
        {54, 56, {90, 95, 130, 17}},         // across the lake shore
        {54, 56, {0, 0, 0, 5}},              // nothing
        {1, 1, {0, 0, 3, 481}},              // at the north pole and the 180th meridian
        {90, 180, {470, 470, 11, 11}},       // at the south pole and the 180th meridian
    };
    for (const Case& c : cases) {
        for (const WaterMask* m : {mask.get(), static_cast<const WaterMask*>(nullptr)}) {
            const std::vector<std::int16_t> whole =
                CutElevationBlock(GenerateElevationTile(*grid, c.Row, c.Col, m), c.Block);
            EXPECT_EQ(GenerateElevationBlock(*grid, c.Row, c.Col, c.Block, m), whole)
                << c.Row << "," << c.Col << " block " << c.Block.FirstRow << "," << c.Block.FirstCol << " "
                << c.Block.Rows << "x" << c.Block.Cols << (m ? " with" : " without") << " the mask";
        }
    }
    for (const ElevationBlock outside : {ElevationBlock{-1, 0, 2, 2}, ElevationBlock{0, 480, 1, 2},
                                         ElevationBlock{470, 0, 12, 1}, ElevationBlock{0, 0, -1, 1}}) {
        EXPECT_THROW(GenerateElevationBlock(*grid, 54, 56, outside), std::invalid_argument);
        EXPECT_THROW(CutElevationBlock(QByteArray(), outside), std::invalid_argument);
    }
}

TEST(ElevationBlocks, ShadingFromFreshBlocksEqualsShadingFromReadyTiles)
{
    const auto grid = RoughGrid();
    const auto mask = CoastMask();
    const GeneratedElevationSource source([&] { return grid; }, [&] { return mask; });
    // Blocks made alone (the source keeps no tile it was not asked for
    // whole) against whole tiles made before.
    const ElevationBlockReader fresh = [&](int row, int col, const ElevationBlock& block) {
        std::vector<std::int16_t> words;
        EXPECT_EQ(source.ReadBlock({TileKind::Elevation, row, col}, block, words), TileReadStatus::Complete);
        return words;
    };
    const ElevationTileReader ready = [&](int row, int col) {
        return GenerateElevationTile(*grid, row, col, mask.get());
    };
    // Imagery tiles that start on a tile boundary and amid a tile, at both
    // poles and on both sides of the 180th meridian.
    for (const auto& [row, col] :
         {std::pair{36, 37}, std::pair{31, 62}, std::pair{1, 1}, std::pair{60, 120}}) {
        const std::vector<float> fromBlocks = ShadeImageryTile(row, col, fresh);
        ASSERT_EQ(fromBlocks, ShadeImageryTile(row, col, ready)) << row << "," << col;
        // Not flat: the comparison means something.
        EXPECT_NE(*std::min_element(fromBlocks.begin(), fromBlocks.end()),
                  *std::max_element(fromBlocks.begin(), fromBlocks.end()));
    }
    const ImageryInputs inputs = PlainInputs(QColor(120, 100, 80), QColor(10, 30, 90), mask);
    EXPECT_EQ(GenerateImageryTile(inputs, 36, 37, fresh), GenerateImageryTile(inputs, 36, 37, ready));

    // A tile the source made whole lately gives its blocks too.
    QByteArray made;
    ASSERT_EQ(source.Read({TileKind::Elevation, 54, 56}, made), TileReadStatus::Complete);
    const ElevationBlock block{300, 7, 20, 400};
    EXPECT_EQ(fresh(54, 56, block), CutElevationBlock(made, block));
}

}  // namespace
}  // namespace tiles
