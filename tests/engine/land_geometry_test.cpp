// Cell and sample lookup, ground height, levels of detail and label
// heights, height colours: the engine's arithmetic without GL.
#include <gtest/gtest.h>

#include "engine/ground.h"
#include "engine/level_of_detail.h"
#include "engine/markers.h"
#include "engine/mesh.h"

namespace engine {
namespace {

using namespace tiles;

constexpr double Mpu = MetresPerUnit;

TEST(EyeCell, ScenePointsToCells)
{
    const LandFrame frame = MakeLandFrame(-18.25, -69.5);  // origin -18, -69
    struct Case {
        double X, Z;
        int Row, Col;
    } cases[] = {
        {-1100, -1200, 108, 110},   // lat -18.458, lon -69.5
        {-0.001, 0.001, 108, 111},  // just south and east of the origin
        {0.001, -0.001, 107, 110},  // just north and west of it
        {2400, 0, 106, 111},        // on the parallel -17, seen from the south: the cell north of it
        {-2400, -2400, 109, 109},   // on the parallel -19 and the meridian -70: south and west
    };
    for (const Case& c : cases) {
        const CellIndex cell = EyeCellOf(frame, c.X, c.Z);
        EXPECT_EQ(cell.Row, c.Row) << c.X << "," << c.Z;
        EXPECT_EQ(cell.Col, c.Col) << c.X << "," << c.Z;
    }
}

TEST(PointCell, LatitudesAndLongitudesToCells)
{
    struct Case {
        double Lat, Lon;
        int Row, Col;
    } cases[] = {
        {-18.25, -69.5, 108, 110}, {-18.0, -69.0, 108, 111},  // on whole degrees: the cell south and east
        {17.0, 0, 73, 180},        {17.5, -0.5, 72, 179},
        {90, 179.99, 0, 359},      {-90, 180, 180, 360},  // outside the grid
    };
    for (const Case& c : cases) {
        const CellIndex cell = PointCellOf(c.Lat, c.Lon);
        EXPECT_EQ(cell.Row, c.Row) << c.Lat;
        EXPECT_EQ(cell.Col, c.Col) << c.Lon;
        // The grid's own rule agrees.
        EXPECT_EQ(CellRowOf(c.Lat), c.Row) << c.Lat;
        EXPECT_EQ(CellColOf(c.Lon), c.Col) << c.Lon;
    }
}

TEST(SampleIndex, WholeSamplesFromTheNorthAndWestEdges)
{
    struct Case {
        double Coordinate;
        int Row, Col;
    } cases[] = {
        {-600, 60, 180},               // a quarter degree below 0 (north edge), or above -2400 (west edge)
        {-1200, 120, 120}, {0, 0, 0},  // on an edge: sample 0
        {-2400, 0, 0},     {100, 230, 10}, {2399.99, 0, 239}, {-5.5, 0, 239},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SampleRowOfX(c.Coordinate), c.Row) << c.Coordinate;
        EXPECT_EQ(SampleColOfZ(c.Coordinate), c.Col) << c.Coordinate;
    }
}

// A cell whose sample heights are chosen per sample.
WorldUnit CellWithHeights(double nw, double ne, double sw, double se)
{
    WorldUnit cell(108, 110, MakeLandFrame(-18.25, -69.5));
    cell.Grid.resize(CellSamples * CellSamples);
    cell.Vertex(10, 20).Height = nw;
    cell.Vertex(10, 21).Height = ne;
    cell.Vertex(11, 20).Height = sw;
    cell.Vertex(11, 21).Height = se;
    return cell;
}

TEST(GroundHeight, InsideTheQuadOfASample)
{
    const WorldUnit cell = CellWithHeights(1000, 1200, 1400, 1800);
    // Scene point of fractions p (south) and q (east) in sample (10, 20).
    auto at = [&](double p, double q) {
        return GroundHeight(cell, 10, 20, cell.NorthX - (10 + p) * 10, cell.WestZ + (20 + q) * 10);
    };
    EXPECT_DOUBLE_EQ(at(0, 0), 1000);  // on the sample itself
    // North-west triangle: edge values from NW combined by product.
    EXPECT_DOUBLE_EQ(at(0.5, 0), 1200);
    EXPECT_DOUBLE_EQ(at(0, 0.5), 1100);
    EXPECT_DOUBLE_EQ(at(0.25, 0.25), (1000 + 400 * 0.25) * (1000 + 200 * 0.25) / 1000);
    // On the diagonal (p + q = 1) the south-east corner's formula applies:
    // a = SE + (NE - SE)(1 - p), b = SE + (SW - SE)(1 - q).
    EXPECT_DOUBLE_EQ(at(0.5, 0.5), (1800 - 600 * 0.5) * (1800 - 400 * 0.5) / 1800);
    EXPECT_DOUBLE_EQ(at(1, 0), 1400);  // the south-west sample
    EXPECT_DOUBLE_EQ(at(0, 1), 1200);  // the north-east sample
    EXPECT_DOUBLE_EQ(at(1, 1), 1800);
}

TEST(GroundHeight, CornerAtOrBelowSeaLevelIsTakenAsIs)
{
    const WorldUnit sea = CellWithHeights(0, 500, 500, 500);
    EXPECT_EQ(GroundHeight(sea, 10, 20, sea.NorthX - 102, sea.WestZ + 202), 0);
    const WorldUnit deep = CellWithHeights(500, 500, 500, -20);
    EXPECT_EQ(GroundHeight(deep, 10, 20, deep.NorthX - 108, deep.WestZ + 208), -20);
}

TEST(LabelLift, FifthOfTheHeightWithinTwoAndFifty)
{
    EXPECT_DOUBLE_EQ(LabelLiftOf(20000, Mpu), 50);  // 86.2 clamped
    EXPECT_EQ(NearLimitOf(50), 1000);
    EXPECT_DOUBLE_EQ(LabelLiftOf(400, Mpu), 2);  // 1.72 raised
    EXPECT_EQ(NearLimitOf(2), 500);
    EXPECT_NEAR(LabelLiftOf(5000, Mpu), 5000 / (5 * Mpu), 1e-12);
    EXPECT_EQ(NearLimitOf(LabelLiftOf(5000, Mpu)), 500);  // 431 raised to 500
    EXPECT_EQ(NearLimitOf(30), 600);
}

TEST(FineLevel, FollowsTheErrorOnScreen)
{
    // Fine while a medium quad (60 units) looks 68 pixels or larger: the
    // reach grows with the picture's height and shrinks with the eye's
    // height above the ground.
    struct Case {
        double AglUnits, Distance;
        int ViewHeight;
        bool Fine;
    } cases[] = {
        {0, 1150, 1080, true},   {0, 1151, 1080, false},    // full HD: the reach it always had
        {0, 511, 480, true},     {0, 512, 480, false},      // 640 x 480
        {0, 817, 768, true},     {0, 818, 768, false},      //
        {0, 2300, 2160, true},   {0, 2302, 2160, false},    // twice the height, twice the reach
        {500, 1000, 1080, true}, {600, 1000, 1080, false},  // the eye's height counts
        {1150, 0, 1080, true},   {1151, 0, 1080, false},    // straight down
    };
    for (const Case& c : cases)
        EXPECT_EQ(FineAt(c.AglUnits, c.Distance, c.ViewHeight), c.Fine)
            << c.AglUnits << " up, " << c.Distance << " away, " << c.ViewHeight << " high";
}

class PatchLevels : public testing::Test {
protected:
    WorldUnit cell{108, 110, MakeLandFrame(-18.25, -69.5)};
    // Patch 0's centre.
    double cx = cell.Patches[0].CentreX;
    double cz = cell.Patches[0].CentreZ;

    // Eye and target at the given distances due north of patch 0, the
    // mid-view half-way between, in a picture `viewHeight` pixels high.
    const PatchState& Patch0(double agl, double eyeDist, double targetDist, int viewHeight = 1080)
    {
        const ViewPoints view{cx + eyeDist, cz, cx + targetDist, cz, cx + (eyeDist + targetDist) / 2, cz};
        AssignPatchLevels(cell, agl, view, 500, viewHeight);
        return cell.Patches[0];
    }
};

TEST_F(PatchLevels, FineByTheEyesDistanceAndHeightAndThePicturesSize)
{
    struct Case {
        double Agl;  // metres
        double Eye, Target;
        int ViewHeight;
        int Fine;
    } cases[] = {
        {0, 1150, 1150, 1080, 1},    {0, 1151, 1150, 1080, 0},
        {0, -1150, 1150, 1080, 1},   {0, 1150, 3000, 1080, 1},  // the target no longer matters
        {0, 600, 600, 480, 0},                                  // fine at full HD, medium in a small picture
        {0, 500, 500, 480, 1},                                  //
        {5000, 1100, 1100, 1080, 1},                            // 108 units up
        {30000, 1100, 1100, 1080, 0}                            // 650 units up
    };
    for (const Case& c : cases) {
        const PatchState& p = Patch0(c.Agl, c.Eye, c.Target, c.ViewHeight);
        EXPECT_EQ(p.Fine, c.Fine) << c.Agl << " m up, " << c.Eye << "/" << c.Target << ", " << c.ViewHeight;
        EXPECT_EQ(p.EyeDist, static_cast<int>(std::abs(c.Eye)));
        EXPECT_EQ(p.TargetDist, static_cast<int>(c.Target));
    }
}

TEST_F(PatchLevels, NearNeedsCloseTargetEyeAndMidViewWhateverThePicturesSize)
{
    for (const int viewHeight : {480, 1080}) {
        SCOPED_TRACE(viewHeight);
        EXPECT_EQ(Patch0(5000, 400, 800, viewHeight).Near, 1);  // mid-view 600
        EXPECT_EQ(Patch0(5000, 400, 900, viewHeight).Near, 0);  // mid-view 650
        EXPECT_EQ(Patch0(5000, 500, 600, viewHeight).Near, 0);  // eye at the near limit
        EXPECT_EQ(Patch0(5000, 499, 600, viewHeight).Near, 1);
        EXPECT_EQ(Patch0(5000, 400, 1151, viewHeight).Near, 0);  // target beyond the label distance
    }
}

TEST_F(PatchLevels, HeightDecidesMediumAndCoarse)
{
    // 100,000 m and below: measured per patch (too high up for any to be
    // fine).
    EXPECT_EQ(Patch0(100000, 100, 100).EyeDist, 100);
    EXPECT_EQ(Patch0(100000, 100, 100).Fine, 0);
    // Above: every patch medium.
    const PatchState& medium = Patch0(100000.5, 100, 100);
    EXPECT_EQ(medium.Fine, 0);
    EXPECT_EQ(medium.TargetDist, PatchDistMedium);
    EXPECT_EQ(cell.Patches[99].TargetDist, PatchDistMedium);
    EXPECT_EQ(Patch0(249999, 100, 100).TargetDist, PatchDistMedium);
    // From 250,000 m the whole cell is coarse.
    EXPECT_EQ(Patch0(250000, 100, 100).TargetDist, PatchDistUnset);
    EXPECT_EQ(cell.Patches[99].EyeDist, PatchDistUnset);
}

TEST(Skirts, NeededWhereANeighbourIsDrawnOtherwiseOrOnTheCellEdge)
{
    using engine::DrawnLevel;
    using engine::PatchLevels;
    using engine::SkirtNeeded;
    PatchLevels fine;
    fine.fill(DrawnLevel::Fine);
    // Inside the cell, among neighbours at its own level: none.
    EXPECT_FALSE(SkirtNeeded(fine, 55));
    EXPECT_FALSE(SkirtNeeded(fine, 11));
    // Along the cell's edges and in its corners: always.
    for (const int patch : {0, 5, 9, 40, 49, 90, 95, 99})
        EXPECT_TRUE(SkirtNeeded(fine, patch)) << patch;
    struct Case {
        int Changed;  // the patch drawn otherwise than the others
        DrawnLevel Level;
        bool Needed;  // whether patch 55 needs its skirt then
    } cases[] = {
        {45, DrawnLevel::Medium, true},                                    // north
        {65, DrawnLevel::Medium, true},                                    // south
        {54, DrawnLevel::None, true},                                      // west, outside the view
        {56, DrawnLevel::Medium, true},                                    // east
        {44, DrawnLevel::Medium, false},                                   // only a corner in common
        {66, DrawnLevel::None, false},   {57, DrawnLevel::Medium, false},  // two patches away
        {55, DrawnLevel::Medium, true},                                    // itself, among fine neighbours
    };
    for (const Case& c : cases) {
        PatchLevels levels = fine;
        levels[static_cast<std::size_t>(c.Changed)] = c.Level;
        EXPECT_EQ(SkirtNeeded(levels, 55), c.Needed) << "patch " << c.Changed << " changed";
    }
    PatchLevels medium;
    medium.fill(DrawnLevel::Medium);
    EXPECT_FALSE(SkirtNeeded(medium, 55));
}

TEST(HeightColour, BandsFromGreenBlueToRed)
{
    struct Case {
        double X;
        float R, G, B;
    } cases[] = {
        {0, 0, 0, 0}, {0.25, 0, 0.7071f, 1}, {0.5, 0.5878f, 1, 0}, {1, 1, 0, 0}, {0.8, 1, 0.5878f, 0},
    };
    for (const Case& c : cases) {
        const HeightRGB rgb = HeightColour(c.X);
        EXPECT_NEAR(rgb.Red, c.R, 1e-4) << c.X;
        EXPECT_NEAR(rgb.Green, c.G, 1e-4) << c.X;
        EXPECT_NEAR(rgb.Blue, c.B, 1e-4) << c.X;
    }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

using namespace tiles;

TEST(Markers, CornerLabelsAreSignedWholeDegrees)
{
    const LandFrame frame = MakeLandFrame(-18.25, -69.5);
    struct Case {
        double X, Z;
        const char* Label;
    } cases[] = {
        {0, -2400, "-18\u00B0, -70\u00B0"},  // north-west corner of the cell 108/110
        {2400, 0, "-17\u00B0, -69\u00B0"},
        {-2400, 2400, "-19\u00B0, -68\u00B0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CornerLabel(frame, c.X, c.Z), c.Label);
    EXPECT_EQ(CornerLabel(MakeLandFrame(45.5, 10.5), 2400, -2400), "46\u00B0, 9\u00B0");
}

TEST(Markers, SizesByHeightAndDistance)
{
    EXPECT_DOUBLE_EQ(GroundMarkerScale(10000), 1);
    EXPECT_DOUBLE_EQ(GroundMarkerScale(250000), 1);
    EXPECT_DOUBLE_EQ(GroundMarkerScale(50), 0.005);
    EXPECT_DOUBLE_EQ(GroundMarkerScale(5000), 0.5);
    EXPECT_DOUBLE_EQ(DistanceScale(800, 0.02), 1);
    EXPECT_DOUBLE_EQ(DistanceScale(400, 0.02), 0.5);
    EXPECT_DOUBLE_EQ(DistanceScale(1, 0.02), 0.02);
    EXPECT_DOUBLE_EQ(DistanceScale(1, 0.2), 0.2);
}

}  // namespace
}  // namespace engine
