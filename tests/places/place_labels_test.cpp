// Place labels drawn by the running engine over made-up flat, dark ground,
// read back by their pixels: colours, the feature filter taking effect on
// the next frame without reloading, capitals far away, the frame a label
// waits for its height, its stem, and the nearest regions in the overlay.
#include <gtest/gtest.h>

#include <functional>

#include "engine/level_of_detail.h"
#include "place_harness.h"
#include "place_test_tiles.h"

namespace placetest {
namespace {

// Origin (-16, -68); the eye starts over cell row 106, column 111.
constexpr double PlaceLat = -16.5;
constexpr double PlaceLon = -68.15;
constexpr int GroundMetres = 1000;
constexpr double EyeMetres = 4000;  // 3,000 m above the ground
constexpr double EyeX = -1700;
constexpr double EyeZ = -360;

// The place at scene (x, z) of the frame, as tile coordinates.
double LatOf(double x)
{
    return -16 + x / 2400;
}
double LonOf(double z)
{
    return -68 + z / 2400;
}

using Pixel = std::function<bool(QRgb)>;
const Pixel Yellow = [](QRgb c) { return qRed(c) > 180 && qGreen(c) > 180 && qBlue(c) < 100; };
const Pixel Green = [](QRgb c) { return qGreen(c) > 180 && qRed(c) < 100 && qBlue(c) < 100; };
const Pixel Cyan = [](QRgb c) { return qGreen(c) > 180 && qBlue(c) > 180 && qRed(c) < 100; };
const Pixel AnyLabel = [](QRgb c) { return qRed(c) > 150 || qGreen(c) > 150 || qBlue(c) > 150; };

class PlaceLabelsTest : public testing::Test {
protected:
    void SetUp() override
    {
        world_.GroundMetres = GroundMetres;
        // Three labels 220 units ahead of the eye, three 330 units ahead,
        // two more 1100 units ahead: outside the patches near the eye.
        Place(City("A99", LatOf(EyeX + 220), LonOf(EyeZ - 80), "PPL", 99));
        Place(City("B100", LatOf(EyeX + 220), LonOf(EyeZ), "PPL", 100));
        Place(City("CAP", LatOf(EyeX + 220), LonOf(EyeZ + 80), "PPLC", 0));
        Place(Feature("PEAK", LatOf(EyeX + 330), LonOf(EyeZ - 80), "T"));
        Place(Feature("ODD", LatOf(EyeX + 330), LonOf(EyeZ), "X"));
        Place(Feature("LAKE", LatOf(EyeX + 330), LonOf(EyeZ + 80), "H"));
        Place(City("FARCAP", LatOf(EyeX + 1100), LonOf(EyeZ - 100), "PPLA", 50000));
        Place(City("FARPPL", LatOf(EyeX + 1100), LonOf(EyeZ + 100), "PPL", 50000));

        FillCountries({"BO\tBolivia\tSA\tSucre"}, countries_);
        FillRegions({"BO.04\tLa Paz", "BO.05\tOruro"}, countries_, regions_);

        chain_ = MakeChain(world_);
        harness_ = std::make_unique<PlaceHarness>(*chain_, regions_);
        ASSERT_TRUE(harness_->Valid());
        Land().MoveTo(PlaceLon, PlaceLat);
        camera::Camera::Values view = harness_->Camera().StartValues;
        view[0] = EyeX;
        view[1] = EyeMetres / engine::MetresPerUnit;
        view[2] = EyeZ;
        harness_->Camera().Setup(view);
        ASSERT_TRUE(harness_->Settle());
        // The first frames with names set them on the ground.
        for (int i = 0; i < 3; ++i)
            harness_->Frame();
    }

    void TearDown() override
    {
        harness_.reset();
        chain_.reset();
    }

    void Place(const tiles::CityData& record)
    {
        world_.Add(record.FeatureClass == "P" ? "CIT054056" : "POI054056", record);
    }

    engine::Land& Land() { return harness_->Land(); }
    places::PlaceNames& Names() { return harness_->Names(); }

    // The place point of a name in the cells around the eye.
    engine::WayPoint& Point(const std::string& name)
    {
        for (int row = Land().CurrentCell().Row - 1; row <= Land().CurrentCell().Row + 1; ++row) {
            for (int col = Land().CurrentCell().Col - 1; col <= Land().CurrentCell().Col + 1; ++col) {
                engine::WorldUnit* cell;
                {
                    std::lock_guard lock(Land().Cells().Lock());
                    cell = Land().Cells().At(row, col);
                    if (!cell || cell->PlaceState != engine::PlaceStage::Ready)
                        continue;
                }
                for (const auto& p : cell->Places)
                    if (p->Name == name)
                        return *p;
            }
        }
        throw std::runtime_error("no place named " + name);
    }

    // Pixels of the box where the label of a place is written (from its
    // anchor 50 pixels to the right and 12 up) that pass a test of their
    // window position.
    template <typename Test>
    int CountInLabelBox(const std::string& name, Test test)
    {
        const engine::WayPoint& p = Point(name);
        const auto at = harness_->Project(p.X, p.Y + Land().Readout().LabelLift, p.Z);
        EXPECT_TRUE(at) << name << " is behind the eye";
        if (!at)
            return 0;
        int count = 0;
        for (int y = at->y() - 12; y <= at->y(); ++y)
            for (int x = at->x() + 1; x <= at->x() + 50; ++x)
                count += test(x, y);
        return count;
    }

    // Pixels of a kind in the label's box.
    int LabelPixels(const QImage& image, const std::string& name, const Pixel& kind)
    {
        return CountInLabelBox(name,
                               [&](int x, int y) { return image.valid(x, y) && kind(image.pixel(x, y)); });
    }

    // Pixels of the label's box that differ between two frames.
    int ChangedPixels(const QImage& a, const QImage& b, const std::string& name)
    {
        return CountInLabelBox(name,
                               [&](int x, int y) { return a.valid(x, y) && a.pixel(x, y) != b.pixel(x, y); });
    }

    PlaceWorld world_;
    places::CountryList countries_;
    places::RegionList regions_;
    std::unique_ptr<tiles::TileChain> chain_;
    std::unique_ptr<PlaceHarness> harness_;
};

// A label of a few letters lights up some tens of pixels.
constexpr int Seen = 12;

TEST_F(PlaceLabelsTest, LabelsStandOnTheGroundInTheirColours)
{
    EXPECT_EQ(Land().Readout().LabelLift, engine::LabelLiftOf(3000, engine::MetresPerUnit));
    const engine::WayPoint& b = Point("B100");
    EXPECT_EQ(b.Clamped, 1);
    EXPECT_NEAR(b.Y * engine::MetresPerUnit, GroundMetres, 1e-6);
    const QImage image = harness_->Image();
    harness_->SaveShot("places_labels_default");
    EXPECT_GT(LabelPixels(image, "B100", Yellow), Seen);
    EXPECT_GT(LabelPixels(image, "A99", Yellow), Seen);
    EXPECT_GT(LabelPixels(image, "CAP", Green), Seen);
    EXPECT_EQ(LabelPixels(image, "CAP", Yellow), 0);
    // No feature box is checked at the start.
    for (const char* feature : {"PEAK", "ODD", "LAKE"})
        EXPECT_EQ(LabelPixels(image, feature, AnyLabel), 0) << feature;
}

struct FilterStep {
    const char* what;
    std::function<void(places::FeatureFilter&)> change;
    // Labels expected with their colour; every other label stays dark.
    std::vector<std::pair<const char*, const Pixel*>> shown;
};

TEST_F(PlaceLabelsTest, FilterChangesShowOnTheNextFrameWithoutReloading)
{
    const int cityReads = world_.ReadsOf("CIT054056");
    const int featureReads = world_.ReadsOf("POI054056");
    const std::vector<const char*> all{"A99", "B100", "CAP", "PEAK", "ODD", "LAKE"};
    const FilterStep steps[] = {
        {"population bar at 100",
         [](places::FeatureFilter& f) { f.MinPopulation = 100; },
         {{"B100", &Yellow}, {"CAP", &Green}}},
        {"terrain features on",
         [](places::FeatureFilter& f) { f.ShowClassT = true; },
         {{"B100", &Yellow}, {"CAP", &Green}, {"PEAK", &Cyan}}},
        {"every feature class on",
         [](places::FeatureFilter& f) {
             f.ShowClassH = f.ShowClassL = f.ShowClassR = f.ShowClassS = f.ShowClassU = f.ShowClassV = true;
         },
         {{"B100", &Yellow}, {"CAP", &Green}, {"PEAK", &Cyan}, {"LAKE", &Cyan}}},
        {"populated places off",
         [](places::FeatureFilter& f) { f.ShowPopulated = false; },
         {{"CAP", &Green}, {"PEAK", &Cyan}, {"LAKE", &Cyan}}},
        {"capitals off",
         [](places::FeatureFilter& f) { f.ShowCapitals = false; },
         {{"PEAK", &Cyan}, {"LAKE", &Cyan}}},
        {"back to the start",
         [](places::FeatureFilter& f) { f = places::FeatureFilter{}; },
         {{"A99", &Yellow}, {"B100", &Yellow}, {"CAP", &Green}}},
    };
    for (const FilterStep& step : steps) {
        step.change(Names().Filter);
        harness_->Frame();
        const QImage image = harness_->Image();
        for (const char* name : all) {
            const auto shown = std::find_if(step.shown.begin(), step.shown.end(),
                                            [&](const auto& s) { return std::string(s.first) == name; });
            if (shown != step.shown.end())
                EXPECT_GT(LabelPixels(image, name, *shown->second), Seen) << step.what << ": " << name;
            else
                EXPECT_EQ(LabelPixels(image, name, AnyLabel), 0) << step.what << ": " << name;
        }
    }
    EXPECT_EQ(world_.ReadsOf("CIT054056"), cityReads);
    EXPECT_EQ(world_.ReadsOf("POI054056"), featureReads);
}

TEST_F(PlaceLabelsTest, ACapitalIsLabelledFarFromTheEyeAnOrdinaryPlaceIsNot)
{
    // Far off, labels stand on the hazy horizon, where no colour tells a
    // label from the sky: a label shows as what changes when its kind is
    // filtered out.
    const QImage all = harness_->Image();
    Names().Filter.ShowCapitals = false;
    harness_->Frame();
    const QImage noCapitals = harness_->Image();
    Names().Filter.ShowPopulated = false;
    harness_->Frame();
    const QImage neither = harness_->Image();
    EXPECT_GT(ChangedPixels(all, noCapitals, "FARCAP"), Seen);
    EXPECT_EQ(ChangedPixels(noCapitals, neither, "FARPPL"), 0);
}

TEST_F(PlaceLabelsTest, ALabelWaitsOneFrameForItsHeight)
{
    // As after a move: the height is not known.
    engine::WayPoint& b = Point("B100");
    b.Clamped = 0;
    b.Y = 0;
    harness_->Draw();
    EXPECT_EQ(b.Clamped, 1);
    EXPECT_EQ(LabelPixels(harness_->Image(), "B100", AnyLabel), 0);
    harness_->Draw();
    EXPECT_GT(LabelPixels(harness_->Image(), "B100", Yellow), Seen);
}

TEST_F(PlaceLabelsTest, AStemRunsFromTheLabelDownToTheGround)
{
    const engine::WayPoint& p = Point("B100");
    const double lift = Land().Readout().LabelLift;
    const auto top = harness_->Project(p.X, p.Y + lift, p.Z);
    const auto foot = harness_->Project(p.X, p.Y, p.Z);
    ASSERT_TRUE(top && foot);
    ASSERT_GT(foot->y() - top->y(), 10);
    const QImage image = harness_->Image();
    int lit = 0, rows = 0;
    for (int y = top->y() + 2; y <= foot->y() - 2; ++y, ++rows) {
        bool any = false;
        for (int x = foot->x() - 1; x <= foot->x() + 1; ++x)
            any = any || qRed(image.pixel(x, y)) + qGreen(image.pixel(x, y)) > 100;
        lit += any;
    }
    EXPECT_EQ(lit, rows);
    // Beside the stem the ground is dark.
    EXPECT_LT(qGreen(image.pixel(foot->x() - 6, (top->y() + foot->y()) / 2)), 80);
}

TEST_F(PlaceLabelsTest, TheOverlayListsTheRegionOfTheNearCities)
{
    // The regions are counted every ninth quiet frame.
    ASSERT_TRUE(harness_->RunUntil([this] { return !Names().Nearest.empty(); }, 5000));
    ASSERT_EQ(Names().Nearest.size(), 1u);
    EXPECT_EQ(Names().Nearest.begin()->first, "BO.04");
    harness_->Frame();
    harness_->SaveShot("places_labels_regions");
    // "Bolivia [BO], La Paz" is written at (5, 10) from the lower left:
    // far wider than "no data" would be.
    const QImage image = harness_->Image();
    // Its colour (0.5, 0.9, 0.9); the heading above it is white.
    const auto regionText = [](QRgb c) {
        return qRed(c) > 90 && qRed(c) < 170 && qGreen(c) > 180 && qBlue(c) > 180;
    };
    int right = 0;
    for (int y = harness_->Height() - 22; y < harness_->Height() - 4; ++y)
        for (int x = 0; x < 200; ++x)
            if (regionText(image.pixel(x, y)))
                right = std::max(right, x);
    EXPECT_GT(right, 90);
}

}  // namespace
}  // namespace placetest
