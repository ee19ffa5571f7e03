// What the engine asks of the place-name side, and when: the place loader
// after each tile loader run, its stop before a move and on close, labels
// for ready cells, the nearest regions in the housekeeping turn, and the
// regions' lines in the overlay.
#include <gtest/gtest.h>

#include <QStandardPaths>
#include <set>

#include "fake_tiles.h"
#include "land_harness.h"

namespace enginetest {
namespace {

class FakePlaceNames final : public engine::PlaceNames {
public:
    void StartPlaceLoader() override { ++Starts; }
    void StopPlaceLoader() override { ++Stops; }
    bool PlaceLoaderBusy() const override { return false; }
    void OfferPlaceLabels(engine::WorldUnit& cell) override { Offered.insert(&cell); }
    void DrawPlaceLabels(engine::WorldUnit& cell) override { Labelled.insert(&cell); }
    void UpdateNearestRegions() override { ++RegionUpdates; }
    void ClearNearestRegions() override { Lines.clear(); }
    std::vector<std::string> NearestRegionLines() const override { return Lines; }

    int Starts = 0;
    int Stops = 0;
    int RegionUpdates = 0;
    std::set<const engine::WorldUnit*> Offered;
    std::set<const engine::WorldUnit*> Labelled;
    std::vector<std::string> Lines;
};

class PlaceHooks : public testing::Test {
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }
    FakeTiles tiles;
    std::unique_ptr<tiles::TileChain> chain = MakeChain(tiles);
    FakePlaceNames places;
};

TEST_F(PlaceHooks, PlaceLoaderFollowsTileLoaderRuns)
{
    auto h = std::make_unique<LandHarness>(*chain);
    engine::Land& land = h->Land();
    land.SetPlaceNames(&places);
    land.MoveTo(-69.5, -18.25);
    EXPECT_EQ(places.Stops, 1);
    ASSERT_TRUE(h->Settle());
    // At least two runs: the eye's cell, then its neighbours.
    const int starts = places.Starts;
    EXPECT_GE(starts, 2);
    // A stopped run starts no place loader.
    land.MoveTo(-60.5, -18.25);
    EXPECT_EQ(places.Stops, 2);
    h->Frame();
    ASSERT_TRUE(land.LoaderBusy());
    land.StopTileLoader();
    QCoreApplication::processEvents();
    EXPECT_EQ(places.Starts, starts);
    h->DestroyLand();
    EXPECT_EQ(places.Stops, 3);
}

TEST_F(PlaceHooks, LabelsOfReadyCellsAndRegionsInTheQuietTurn)
{
    LandHarness h(*chain);
    engine::Land& land = h.Land();
    land.SetPlaceNames(&places);
    land.MoveTo(-69.5, -18.25);
    ASSERT_TRUE(h.Settle());
    places.Offered.clear();
    places.Labelled.clear();
    for (int i = 0; i < 9; ++i)
        h.Frame();
    EXPECT_EQ(places.Offered.size(), 9u);
    EXPECT_EQ(places.Labelled, places.Offered);
    // One quiet update in three runs a task; task 1 is the regions.
    EXPECT_GE(places.RegionUpdates, 1);
}

TEST_F(PlaceHooks, OverlayListsTheNearestRegionsUpwards)
{
    LandHarness h(*chain);
    engine::Land& land = h.Land();
    land.MoveTo(-69.5, -18.25);
    ASSERT_TRUE(h.Settle());
    land.SetPlaceNames(&places);
    places.Lines = {"Bolivia [BO], Oruro", ""};
    h.Draw();
    h.SaveShot("made_up_regions");
    const QImage image = h.Image();
    auto rowHas = [&](int y0, int y1, auto test) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = 5; x < 200; ++x)
                n += test(QColor(image.pixel(x, image.height() - 1 - y)));
        return n;
    };
    auto cyan = [](QColor c) { return std::abs(c.red() - 128) <= 1 && c.green() >= 229 && c.blue() >= 229; };
    auto white = [](QColor c) { return c.red() > 240 && c.green() > 240 && c.blue() > 240; };
    // Line 0 (y 10): "Bolivia [BO], Oruro"; line 1 (y 20): empty, no
    // country; the heading above them at y 30.
    EXPECT_GT(rowHas(8, 18, cyan), 40);
    EXPECT_EQ(rowHas(20, 28, cyan), 0);
    EXPECT_GT(rowHas(30, 39, white), 40);
    EXPECT_EQ(rowHas(8, 18, white), 0);
}

}  // namespace
}  // namespace enginetest
