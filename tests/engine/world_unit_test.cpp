/*
 * Tests of the land frame's geometry and of the per-cell world unit. MakeLandFrame picks an origin
 * from a position, and GeoToScene and the cell-edge functions then map degrees to scene units
 * within that frame. A WorldUnit is laid out from a cell row, a cell column and the frame, and
 * FillCellGrid fills its vertex grid from one of the four sub-cells of an elevation tile. The
 * frame's sizes checked first (2400 units a degree, 10 a sample, 240 a patch) underlie the numbers
 * expected in every later test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/scene_frame.h"
#include "engine/tile_world_unit.h"
#include "tiles/tile_elevation.h"
#include "tiles/tile_grid.h"

namespace engine {
namespace {

using tiles::CellColOf;
using tiles::CellRowOf;

TEST(SceneFrame, OriginIsTruncatedTowardZero)
{
    // The origin is truncated, not floored, so -16.5 gives -16 and not -17.
    const LandFrame frame = MakeLandFrame(-16.5, -68.15);
    EXPECT_EQ(frame.OriginLatInt, -16.0);
    EXPECT_EQ(frame.OriginLonInt, -68.0);
    EXPECT_EQ(frame.UnitsPerSample, 10);
    EXPECT_EQ(frame.UnitsPerDegree, 2400);
    EXPECT_EQ(frame.HalfDegree, 1200);
    EXPECT_EQ(frame.UnitsPerPatch, 240);
    EXPECT_EQ(frame.HalfPatch, 120);
    EXPECT_NEAR(frame.MetresPerUnit, 46.3831211634583, 1e-9);
}

TEST(SceneFrame, GeoToSceneIsRoundedToFivePlaces)
{
    const LandFrame frame = MakeLandFrame(-16.5, -68.15);
    // X runs north and Z east of the origin: X = (-16.5 - -16) * 2400 = -1200 and Z = (-68.15 -
    // -68) * 2400 = -360.
    const ScenePoint p = GeoToScene(frame, -16.5, -68.15);
    EXPECT_DOUBLE_EQ(p.X, -1200.0);
    EXPECT_DOUBLE_EQ(p.Z, -360.0);
    // 1/3 degree north of the origin: 800 units, without the binary tail.
    const ScenePoint q = GeoToScene(frame, -16.0 + 1.0 / 3.0 + 1e-9, -68.0);
    EXPECT_DOUBLE_EQ(q.X, 800.0);
    // 0.123456789 / 2400 degrees is 0.123456789 units, which rounds to 0.12346 at five places.
    const ScenePoint r = GeoToScene(frame, -16.0 + 0.123456789 / 2400, -68.0);
    EXPECT_DOUBLE_EQ(r.X, 0.12346);
}

TEST(SceneFrame, CellEdges)
{
    const LandFrame frame = MakeLandFrame(-16.5, -68.15);
    // Cell (106, 111) spans -17..-16 N and -69..-68 E.
    EXPECT_DOUBLE_EQ(CellNorthX(frame, 106), 0.0);
    // For column 111, (111 - 180 + 68) * 2400 = -2400. North edges step 2400 units south for each
    // row down, as row 107 shows.
    EXPECT_DOUBLE_EQ(CellWestZ(frame, 111), -2400.0);
    EXPECT_DOUBLE_EQ(CellNorthX(frame, 107), -2400.0);
    // The cell holding a point contains its scene position.
    const ScenePoint p = GeoToScene(frame, -16.5, -68.15);
    // The bounds below put a point on a cell's north edge or west edge inside that cell, and a
    // point on its south edge or east edge outside it.
    const int row = CellRowOf(-16.5);
    const int col = CellColOf(-68.15);
    EXPECT_LE(p.X, CellNorthX(frame, row));
    EXPECT_GT(p.X, CellNorthX(frame, row) - 2400);
    EXPECT_GE(p.Z, CellWestZ(frame, col));
    EXPECT_LT(p.Z, CellWestZ(frame, col) + 2400);
}

TEST(WorldUnit, NewCellLayout)
{
    const LandFrame frame = MakeLandFrame(-16.5, -68.15);
    // For cell (107, 110), NorthX = (90 + 16 - 107) * 2400 = -2400 and WestZ = (110 - 180 + 68) *
    // 2400 = -4800.
    const WorldUnit cell(107, 110, frame);
    EXPECT_EQ(cell.MeshState, CellStage::Claimed);
    EXPECT_EQ(cell.TextureState, CellStage::Claimed);
    EXPECT_EQ(cell.PlaceState, PlaceStage::None);
    EXPECT_TRUE(cell.Grid.empty());
    EXPECT_TRUE(cell.Pixels.empty());
    EXPECT_TRUE(cell.Places.empty());
    EXPECT_EQ(cell.FineLists + cell.MediumLists + cell.CoarseList + cell.Texture, 0u);
    EXPECT_DOUBLE_EQ(cell.NorthX, (90 + 16 - 107) * 2400.0);
    EXPECT_DOUBLE_EQ(cell.WestZ, (110 - 180 + 68) * 2400.0);
    // The 10 x 10 patches are stored row by row, each 240 units square; patch (i, j) lies i
    // patches south and j patches east, so patch (0, 0) is centred at NorthX - 120, WestZ + 120.
    // Both distances start at -2.
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            const PatchState& p = cell.Patches[10 * i + j];
            EXPECT_EQ(p.TargetDist, -2);
            EXPECT_EQ(p.EyeDist, -2);
            EXPECT_EQ(p.Fine, 0);
            EXPECT_DOUBLE_EQ(p.CentreX, cell.NorthX - (240 * i + 120));
            EXPECT_DOUBLE_EQ(p.CentreZ, cell.WestZ + 240 * j + 120);
        }
    }
}

// A tile whose every word tells its own position: height = r + c + 1000,
// accurate when (r + c) is even.
std::vector<std::int16_t> PositionTile()
{
    // Every word is r + c + 2000, with the 0x4000 bit set when r + c is odd. The tests expect such
    // a word to read back as height r + c + 1000, and as inaccurate when that bit is set.
    std::vector<std::int16_t> words(tiles::DemWords);
    for (int r = 0; r < tiles::DemSide; ++r)
        for (int c = 0; c < tiles::DemSide; ++c)
            words[r * tiles::DemSide + c] =
                static_cast<std::int16_t>((r + c + 2000) | ((r + c) % 2 ? 0x4000 : 0));
    return words;
}

// Sub-cell (L, M) reads tile rows 240L to 240L + 240 and columns 240M to 240M + 240, ends
// included. Neighbours therefore share an edge: sample (240, 0) of sub-cell (0, 0) is tile sample
// (240, 0), which is also sample (0, 0) of sub-cell (1, 0).
TEST(CellFill, SubCellsTakeTheirQuarterWithSharedEdges)
{
    const auto words = PositionTile();
    const LandFrame frame = MakeLandFrame(-16.5, -68.15);
    // Cell (107, 110) is sub-cell (1, 0) of DEM054056: tile rows 240..480,
    // columns 0..240.
    struct Case {
        int L, M, CellRow, CellCol;
    };
    for (const Case c :
         {Case{0, 0, 106, 110}, Case{0, 1, 106, 111}, Case{1, 0, 107, 110}, Case{1, 1, 107, 111}}) {
        WorldUnit cell(c.CellRow, c.CellCol, frame);
        FillCellGrid(cell, words, c.L, c.M, frame);
        ASSERT_EQ(cell.Grid.size(), 241u * 241u);
        for (const auto& [r, i] :
             {std::pair{0, 0}, std::pair{240, 240}, std::pair{17, 203}, std::pair{240, 0}}) {
            const GridVertex& v = cell.Vertex(r, i);
            // For example, sample (17, 203) of sub-cell (1, 1) is tile sample (257, 443). Its
            // height is 257 + 443 + 1000 = 1700, and it is accurate because 700 is even.
            const int tr = 240 * c.L + r;
            const int tc = 240 * c.M + i;
            SCOPED_TRACE(testing::Message() << "sub-cell " << c.L << c.M << " sample " << r << "," << i);
            EXPECT_EQ(v.Height, tr + tc + 1000);
            EXPECT_EQ(v.Accurate, (tr + tc) % 2 ? 0 : 1);
            // Y is the height in metres divided by MetresPerUnit. Each sample row steps 10 units
            // south in X and each sample column steps 10 units east in Z.
            EXPECT_DOUBLE_EQ(v.Y, v.Height / MetresPerUnit);
            EXPECT_DOUBLE_EQ(v.X, cell.NorthX - 10.0 * r);
            EXPECT_DOUBLE_EQ(v.Z, cell.WestZ + 10.0 * i);
        }
    }
}

TEST(CellFill, VoidWordsGiveFlatInaccurateGround)
{
    // A tile made only of void words gives height 0, Y 0 and every vertex marked inaccurate.
    const std::vector<std::int16_t> words(tiles::DemWords, tiles::VoidWord);
    const LandFrame frame = MakeLandFrame(0.5, 0.5);
    WorldUnit cell(89, 180, frame);
    FillCellGrid(cell, words, 1, 1, frame);
    for (const GridVertex& v : cell.Grid) {
        ASSERT_EQ(v.Height, 0.0);
        ASSERT_EQ(v.Y, 0.0);
        ASSERT_EQ(v.Accurate, 0);
    }
}

TEST(CellFill, RejectsSubCellsOutsideTheTile)
{
    const std::vector<std::int16_t> words(tiles::DemWords, tiles::VoidWord);
    const LandFrame frame;
    WorldUnit cell(0, 0, frame);
    // A sub-cell index outside 0 to 1, or a word vector whose size is not the tile's, throws
    // invalid_argument. No check here needs a real frame.
    EXPECT_THROW(FillCellGrid(cell, words, 2, 0, frame), std::invalid_argument);
    EXPECT_THROW(FillCellGrid(cell, words, 0, -1, frame), std::invalid_argument);
    EXPECT_THROW(FillCellGrid(cell, std::vector<std::int16_t>(10), 0, 0, frame), std::invalid_argument);
}

}  // namespace
}  // namespace engine
