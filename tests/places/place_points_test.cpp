// Place points made from tile records: cell, patch and sample of a record,
// colours and importance by feature code, names of unnamed records, and the
// fields every place point starts with.
#include "places/place_points.h"

#include <gtest/gtest.h>

#include "place_test_tiles.h"

namespace places {
namespace {

using engine::PointKind;

struct Where {
    double lat, lon;
    int row, col;
    int patch;
    int sampleRow, sampleCol;  // in a frame whose origin is (-16, -68)
};

TEST(PlacePoint, CellPatchAndSampleOfARecord)
{
    const engine::LandFrame frame = engine::MakeLandFrame(-16.5, -68.15);
    const Where cases[] = {
        // On a whole-degree parallel: the cell south of it, patch row 0,
        // sample row 0.
        {-17.0, -69.5, 107, 110, 5, 0, 120},
        // On a whole-degree meridian: the cell east of it, patch column 0,
        // sample column 0 (a west edge would give 240, which becomes 0).
        {-17.5, -69.0, 107, 111, 50, 120, 0},
        // Both edges at once.
        {-17.0, -69.0, 107, 111, 0, 0, 0},
        {-17.95, -69.05, 107, 110, 99, 228, 228},
        {-17.25, -69.75, 107, 110, 22, 60, 60},
        // North of the equator and east of Greenwich.
        {17.0, 10.25, 73, 190, 2, 0, 60},
        {16.5, 10.0, 73, 190, 50, 120, 0},
        // The equator belongs to the cell south of it.
        {0.0, 0.0, 90, 180, 0, 0, 0},
    };
    for (const Where& w : cases) {
        const auto point = MakePlacePoint(placetest::City("x", w.lat, w.lon), PointKind::City, frame);
        SCOPED_TRACE(testing::Message() << "lat " << w.lat << " lon " << w.lon);
        EXPECT_EQ(point->Row, w.row);
        EXPECT_EQ(point->Col, w.col);
        EXPECT_EQ(point->Patch, w.patch);
        EXPECT_EQ(point->SampleRow, w.sampleRow);
        EXPECT_EQ(point->SampleCol, w.sampleCol);
    }
}

TEST(PlacePoint, PatchOfEveryCornerStaysInTheCell)
{
    // Just inside the south-east corner of cell (107, 110): patch 99; a
    // point a little outside is held to the cell's last patch row and
    // column instead of naming a patch that does not exist.
    EXPECT_EQ(PatchOf(107, 110, -17.9999, -69.0001), 99);
    EXPECT_EQ(PatchOf(107, 110, -18.5, -68.5), 99);
    EXPECT_EQ(PatchOf(107, 110, -16.5, -70.5), 0);
}

struct Look {
    engine::PointKind kind;
    const char* code;
    std::uint32_t colour;
    std::uint8_t important;
    float red, green, blue;
};

TEST(PlacePoint, ColourAndImportanceFollowTheFeatureCode)
{
    const Look cases[] = {
        {PointKind::City, "PPL", PopulatedColour, 0, 1, 1, 0},
        {PointKind::City, "PPLC", SpecialPlaceColour, 1, 0, 1, 0},
        {PointKind::City, "PPLA", SpecialPlaceColour, 1, 0, 1, 0},
        {PointKind::City, "PPLG", SpecialPlaceColour, 1, 0, 1, 0},
        {PointKind::City, "PPLX", SpecialPlaceColour, 1, 0, 1, 0},
        // Only the exact code "PPL" is an ordinary place.
        {PointKind::City, "ppl", SpecialPlaceColour, 1, 0, 1, 0},
        {PointKind::Feature, "MT", FeatureColour, 0, 0, 1, 1},
        {PointKind::Feature, "PPL", FeatureColour, 0, 0, 1, 1},
        {PointKind::Feature, "PPLC", FeatureColour, 0, 0, 1, 1},
    };
    const engine::LandFrame frame = engine::MakeLandFrame(-16.5, -68.15);
    for (const Look& l : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(l.kind) << " code " << l.code);
        tiles::CityData record = placetest::City("x", -16.5, -68.15, l.code);
        const auto point = MakePlacePoint(record, l.kind, frame);
        EXPECT_EQ(point->PointKind, l.kind);
        EXPECT_EQ(point->Colour, l.colour);
        EXPECT_EQ(point->Important, l.important);
        EXPECT_FLOAT_EQ(point->Red, l.red);
        EXPECT_FLOAT_EQ(point->Green, l.green);
        EXPECT_FLOAT_EQ(point->Blue, l.blue);
    }
    EXPECT_EQ(PopulatedColour, 0x00FFFFu);
    EXPECT_EQ(SpecialPlaceColour, 0x00FF00u);
    EXPECT_EQ(FeatureColour, 0xFFFF00u);
}

TEST(PlacePoint, UnnamedRecordIsNamedByItsCoordinatesLatitudeFirst)
{
    const engine::LandFrame frame = engine::MakeLandFrame(-16.5, -68.15);
    EXPECT_EQ(MakePlacePoint(placetest::City("", -17.5, -69.25), PointKind::City, frame)->Name,
              "17\u00B0 30.0' S 69\u00B0 15.0' W");
    EXPECT_EQ(MakePlacePoint(placetest::Feature("", 16.75, 10.5, "T"), PointKind::Feature, frame)->Name,
              "16\u00B0 45.0' N 10\u00B0 30.0' E");
    // A name is kept as it is.
    EXPECT_EQ(MakePlacePoint(placetest::City("Potos\u00ED", -19.5, -65.75), PointKind::City, frame)->Name,
              "Potos\u00ED");
    EXPECT_EQ(MakePlacePoint(placetest::City(" El Alto ", -16.5, -68.2), PointKind::City, frame)->Name,
              " El Alto ");
}

TEST(PlacePoint, StartsPlacedOnTheGroundAndOwnsItsRecord)
{
    const engine::LandFrame frame = engine::MakeLandFrame(-16.5, -68.15);
    const tiles::CityData record = placetest::City("La Paz", -16.5, -68.15, "PPLG", 812799);
    const auto point = MakePlacePoint(record, PointKind::City, frame);
    ASSERT_TRUE(point->City);
    EXPECT_EQ(*point->City, record);
    EXPECT_DOUBLE_EQ(point->Lat, -16.5);
    EXPECT_DOUBLE_EQ(point->Lon, -68.15);
    EXPECT_EQ(point->Alt, 0);
    EXPECT_EQ(point->AltKind, engine::AltAboveGround);
    EXPECT_EQ(point->OnGround, 1);
    EXPECT_EQ(point->Visible, 1);
    EXPECT_EQ(point->Placed, 1);
    EXPECT_EQ(point->Clamped, 0);
    EXPECT_EQ(point->DisplaySize, 800);
    EXPECT_EQ(point->TargetSize, 800);
    EXPECT_EQ(point->Icon, engine::IconNone);
    // Scene position in the frame: half a degree south of the origin
    // (-16, -68), 0.15 degrees west.
    EXPECT_DOUBLE_EQ(point->X, -1200);
    EXPECT_DOUBLE_EQ(point->Y, 0);
    EXPECT_DOUBLE_EQ(point->Z, -360);
}

}  // namespace
}  // namespace places
