/*
 * Checks how degrees map to one-degree cells and how cells map to tile names. Cells count from the
 * north-west: row 0 lies just below 90 N and column 0 just east of 180 W, so the south pole and
 * 180 E fall one step outside the 180 x 360 grid. Elevation and city tiles group 2 x 2 cells and
 * imagery tiles 3 x 3. Tile names carry a three-letter kind and a 1-based, three-digit row and
 * column.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tiles/tile_grid.h"
#include "tiles/tile_names.h"

namespace tiles {
namespace {

// A degree value and the cell index it must give.
struct CellCase {
    double Degrees;
    int Expected;
};

TEST(CellGrid, RowOfLatitude)
{
    // A whole-degree parallel belongs to the cell south of it.
    const CellCase cases[] = {
        {90.0, 0},  {89.5, 0},  {89.0, 1},    {17.5, 72},   {17.0, 73},   {0.5, 89},    {0.0, 90},
        {-0.0, 90}, {-0.5, 90}, {-17.0, 107}, {-17.5, 107}, {-18.0, 108}, {-89.5, 179}, {-90.0, 180},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CellRowOf(c.Degrees), c.Expected) << "latitude " << c.Degrees;
}

TEST(CellGrid, ColumnOfLongitude)
{
    // A whole-degree meridian belongs to the cell east of it.
    const CellCase cases[] = {
        {-180.0, 0}, {-179.5, 0}, {-69.5, 110}, {-69.0, 111}, {-0.5, 179},
        {0.0, 180},  {0.5, 180},  {179.5, 359}, {180.0, 360},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CellColOf(c.Degrees), c.Expected) << "longitude " << c.Degrees;
}

TEST(CellGrid, GridEdgesAndAbsurdPositions)
{
    EXPECT_TRUE(IsCellInGrid(0, 0));
    EXPECT_TRUE(IsCellInGrid(179, 359));
    // CellRowOf(-90.0) is 180, one past the last row.
    EXPECT_FALSE(IsCellInGrid(CellRowOf(-90.0), 0));  // no cell south of the pole
    EXPECT_FALSE(IsCellInGrid(0, CellColOf(180.0)));  // the grid does not wrap
    EXPECT_FALSE(IsCellInGrid(-1, 0));
    EXPECT_FALSE(IsCellInGrid(0, -1));
    // Non-finite and huge inputs stay outside the grid instead of overflowing.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(IsCellInGrid(CellRowOf(nan), 0));
    EXPECT_FALSE(IsCellInGrid(0, CellColOf(nan)));
    EXPECT_FALSE(IsCellInGrid(CellRowOf(inf), 0));
    EXPECT_FALSE(IsCellInGrid(CellRowOf(-1e300), 0));
    EXPECT_FALSE(IsCellInGrid(0, CellColOf(1e300)));
}

TEST(CellGrid, KeyHoldsRowAndColumn)
{
    // The row fills the upper 16 bits and the column the lower, so (107, 110) gives 7012462.
    EXPECT_EQ(CellKey(107, 110), 107 * 65536 + 110);
    EXPECT_EQ(CellKeyRow(CellKey(179, 359)), 179);
    EXPECT_EQ(CellKeyCol(CellKey(179, 359)), 359);
}

TEST(TileNames, CellOfLaPazRegion)
{
    // Cell (107, 110): -18..-17 N, -70..-69 E.
    EXPECT_EQ(TileName(TileKind::Elevation, TileRowOfCell(TileKind::Elevation, 107),
                       TileColOfCell(TileKind::Elevation, 110)),
              "DEM054056");
    EXPECT_EQ(TileName(TileKind::Cities, TileRowOfCell(TileKind::Cities, 107),
                       TileColOfCell(TileKind::Cities, 110)),
              "CIT054056");
    EXPECT_EQ(TileName(TileKind::Features, 54, 56), "POI054056");
    EXPECT_EQ(TileName(TileKind::Imagery, TileRowOfCell(TileKind::Imagery, 107),
                       TileColOfCell(TileKind::Imagery, 110)),
              "SAT036037");
    // Sub-cells counted from the tile's north-west corner.
    EXPECT_EQ(SubCellOf(TileKind::Elevation, 107), 1);
    EXPECT_EQ(SubCellOf(TileKind::Elevation, 110), 0);
    // Imagery tile 36 holds cell rows 105 to 107 and tile 37 holds columns 108 to 110, so both are
    // sub-cell 2.
    EXPECT_EQ(SubCellOf(TileKind::Imagery, 107), 2);
    EXPECT_EQ(SubCellOf(TileKind::Imagery, 110), 2);
    // The first cell of imagery tile t is (t - 1) * 3.
    EXPECT_EQ(FirstCellOfTile(TileKind::Imagery, 36), 105);
    EXPECT_EQ(FirstCellOfTile(TileKind::Imagery, 37), 108);
}

TEST(TileNames, NumberingAtTheGridEdges)
{
    struct Case {
        TileKind Kind;
        int CellRow, CellCol;
        const char* Name;
    };
    const Case cases[] = {
        {TileKind::Elevation, 0, 0, "DEM001001"},   {TileKind::Elevation, 179, 359, "DEM090180"},
        {TileKind::Imagery, 0, 0, "SAT001001"},     {TileKind::Imagery, 179, 359, "SAT060120"},
        {TileKind::Imagery, 105, 108, "SAT036037"}, {TileKind::Cities, 1, 1, "CIT001001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TileName(c.Kind, TileRowOfCell(c.Kind, c.CellRow), TileColOfCell(c.Kind, c.CellCol)),
                  c.Name);
}

TEST(TileNames, ParsingAcceptsOnlyTilesOfTheGrid)
{
    // A lower-case kind is accepted.
    const auto dem = ParseTileName("dem054056");
    ASSERT_TRUE(dem.has_value());
    EXPECT_EQ(dem->Kind, TileKind::Elevation);
    EXPECT_EQ(dem->Row, 54);
    EXPECT_EQ(dem->Col, 56);
    const auto sat = ParseTileName("SAT060120");
    ASSERT_TRUE(sat.has_value());
    EXPECT_EQ(sat->Kind, TileKind::Imagery);

    // The rejected names cover wrong lengths, a row or column of 0 or past the grid (91 and 181
    // for elevation, 61 and 121 for imagery), unknown kinds and non-digits.
    for (const char* bad : {"", "DEM", "DEM54056", "DEM0540560", "DEM000001", "DEM091001", "DEM001181",
                            "SAT061001", "SAT001121", "XYZ001001", "DEM0a4056", "ETOPO5", "DEM-01056"})
        EXPECT_FALSE(ParseTileName(bad).has_value()) << bad;
}

}  // namespace
}  // namespace tiles
