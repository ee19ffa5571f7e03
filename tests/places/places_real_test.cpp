// The built-in world: the country and region tables, and flights a few
// thousand metres over La Paz and Sydney with the built-in terrain, place
// tiles and tables, read back by their pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "place_harness.h"
#include "places/feature_filter.h"
#include "places/place_points.h"
#include "places/place_tables.h"

namespace placetest {
namespace {

using Pixel = std::function<bool(QRgb)>;

// Label colours drawn additively over the imagery: the label's own
// channels saturate, the others keep the ground's darker values.
const Pixel Yellow = [](QRgb c) { return qRed(c) > 230 && qGreen(c) > 230 && qBlue(c) < 200; };
const Pixel Green = [](QRgb c) { return qGreen(c) > 230 && qRed(c) < 200 && qBlue(c) < 200; };
const Pixel Cyan = [](QRgb c) { return qGreen(c) > 230 && qBlue(c) > 230 && qRed(c) < 200; };

class PlacesRealTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tables_ = std::make_unique<places::PlaceTables>();
        places::LoadPlaceTables(*tables_);
        harness_ = std::make_unique<PlaceHarness>(tiles::DefaultTileChain(), tables_->Regions);
    }

    static void TearDownTestSuite()
    {
        harness_.reset();
        tables_.reset();
    }

    engine::Land& Land() { return harness_->Land(); }
    places::PlaceNames& Names() { return harness_->Names(); }

    // A fresh move to a place; then the eye over (lat, lon), `agl` metres
    // above the ground, looking north, and frames until everything around
    // is loaded and labelled.
    void FlyTo(double lat, double lon, double agl)
    {
        ASSERT_TRUE(harness_->Valid());
        Land().MoveTo(lon, lat);
        ASSERT_TRUE(harness_->Settle(120000));
        const engine::ScenePoint eye = engine::GeoToScene(Land().Frame(), lat, lon);
        camera::Camera::Values view = harness_->Camera().StartValues;
        view[0] = eye.X;
        view[2] = eye.Z;
        for (int i = 0; i < 2; ++i) {  // the second time over the ground under the new eye
            view[1] = (Land().Readout().GroundElevation + agl) / engine::MetresPerUnit;
            harness_->Camera().Setup(view);
            ASSERT_TRUE(harness_->Settle(120000));
        }
        for (int i = 0; i < 12; ++i)
            harness_->Frame();
    }

    // The places of the 3 x 3 block around the eye whose labels the last
    // frame drew with full opacity, or at all (by the engine's own rule);
    // for cities only the ordinary ones, or all.
    std::vector<engine::WayPoint*> OpaqueLabels(engine::PointKind kind, bool opaqueOnly = true,
                                                bool ordinary = true)
    {
        std::vector<engine::WayPoint*> found;
        const std::int32_t nearDistance = places::LabelNearDistance(Land().Readout().LabelLift);
        for (int row = Land().CurrentCell().Row - 1; row <= Land().CurrentCell().Row + 1; ++row) {
            for (int col = Land().CurrentCell().Col - 1; col <= Land().CurrentCell().Col + 1; ++col) {
                engine::WorldUnit* cell;
                {
                    std::lock_guard lock(Land().Cells().Lock());
                    cell = Land().Cells().At(row, col);
                    if (!cell || cell->PlaceState != engine::PlaceStage::Ready)
                        continue;
                }
                for (const auto& p : cell->Places) {
                    const auto alpha =
                        places::LabelAlpha(Names().Filter, *p, cell->Patches[p->Patch], nearDistance);
                    if (p->PointKind == kind && p->Clamped && alpha && (*alpha == 1.0f || !opaqueOnly) &&
                        (!p->Important || !ordinary))
                        found.push_back(p.get());
                }
            }
        }
        return found;
    }

    engine::WayPoint* Find(const std::string& name)
    {
        for (int row = Land().CurrentCell().Row - 1; row <= Land().CurrentCell().Row + 1; ++row) {
            for (int col = Land().CurrentCell().Col - 1; col <= Land().CurrentCell().Col + 1; ++col) {
                std::lock_guard lock(Land().Cells().Lock());
                engine::WorldUnit* cell = Land().Cells().At(row, col);
                if (!cell || cell->PlaceState != engine::PlaceStage::Ready)
                    continue;
                for (const auto& p : cell->Places)
                    if (p->Name == name)
                        return p.get();
            }
        }
        return nullptr;
    }

    // Pixels of a kind in the box where a place's label is written, or -1
    // when the label's anchor is outside the picture.
    int LabelPixels(const QImage& image, const engine::WayPoint& p, const Pixel& kind)
    {
        const auto at = harness_->Project(p.X, p.Y + Land().Readout().LabelLift, p.Z);
        if (!at || !image.valid(*at))
            return -1;
        int count = 0;
        for (int y = at->y() - 12; y <= at->y(); ++y)
            for (int x = at->x() + 1; x <= at->x() + 30; ++x)
                if (image.valid(x, y) && kind(image.pixel(x, y)))
                    ++count;
        return count;
    }

    // The labels among `points` that the picture shows in their colour.
    std::vector<engine::WayPoint*> Showing(const QImage& image, const std::vector<engine::WayPoint*>& points,
                                           const Pixel& kind)
    {
        std::vector<engine::WayPoint*> shown;
        for (engine::WayPoint* p : points)
            if (LabelPixels(image, *p, kind) > 8)
                shown.push_back(p);
        return shown;
    }

    // The labels among `points` that no drawn label comes close to, so
    // that their boxes can only show their own text; `points` are not drawn
    // themselves any more.
    std::vector<engine::WayPoint*> Isolated(const std::vector<engine::WayPoint*>& points)
    {
        std::vector<QPoint> drawn;
        for (engine::PointKind kind : {engine::PointKind::City, engine::PointKind::Feature})
            for (const engine::WayPoint* p : OpaqueLabels(kind, false, false))
                if (const auto at = harness_->Project(p->X, p->Y + Land().Readout().LabelLift, p->Z))
                    drawn.push_back(*at);
        std::vector<engine::WayPoint*> apart;
        for (engine::WayPoint* p : points) {
            const auto at = harness_->Project(p->X, p->Y + Land().Readout().LabelLift, p->Z);
            if (!at)
                continue;
            const bool alone = std::all_of(drawn.begin(), drawn.end(), [&](const QPoint& d) {
                return std::abs(d.x() - at->x()) > 70 || std::abs(d.y() - at->y()) > 16;
            });
            if (alone)
                apart.push_back(p);
        }
        return apart;
    }

    // Checks that none of `points` shows a label of that colour, judged by
    // those standing apart from the labels still drawn.
    void ExpectDark(const QImage& image, const std::vector<engine::WayPoint*>& points, const Pixel& kind)
    {
        const std::vector<engine::WayPoint*> apart = Isolated(points);
        EXPECT_FALSE(apart.empty()) << "no label to judge by";
        for (const engine::WayPoint* p : apart)
            EXPECT_EQ(LabelPixels(image, *p, kind), 0) << p->Name;
    }

    static std::unique_ptr<places::PlaceTables> tables_;
    static std::unique_ptr<PlaceHarness> harness_;
};

std::unique_ptr<places::PlaceTables> PlacesRealTest::tables_;
std::unique_ptr<PlaceHarness> PlacesRealTest::harness_;

TEST_F(PlacesRealTest, TablesNameBoliviaAndItsRegions)
{
    const auto bo = tables_->Countries.find("bo");
    ASSERT_NE(bo, tables_->Countries.end());
    EXPECT_EQ(bo->second->Name, "Bolivia");
    const auto laPaz = tables_->Regions.find("BO.04");
    ASSERT_NE(laPaz, tables_->Regions.end());
    EXPECT_EQ(laPaz->second->Name, "La Paz Department");
    EXPECT_EQ(laPaz->second->Country, bo->second.get());
}

// The eye 250 units (11.6 km) south of La Paz.
constexpr double SouthOfLaPaz = -16.5 - 250.0 / 2400;

TEST_F(PlacesRealTest, OverLaPazItsLabelStandsOnTheTerrainAndTheOverlayNamesItsRegion)
{
    FlyTo(SouthOfLaPaz, -68.15, 3000);
    const engine::WayPoint* laPaz = Find("La Paz");
    ASSERT_NE(laPaz, nullptr);
    ASSERT_TRUE(laPaz->City);
    EXPECT_EQ(laPaz->City->Country, "BO");
    EXPECT_EQ(laPaz->City->Region, "04");
    // The seat of government, not an ordinary populated place.
    EXPECT_NE(laPaz->City->FeatureCode, "PPL");
    EXPECT_EQ(laPaz->Important, 1);
    EXPECT_EQ(laPaz->Colour, places::SpecialPlaceColour);
    EXPECT_EQ(laPaz->Clamped, 1);
    // On the ground of the Altiplano.
    EXPECT_GT(laPaz->Y * engine::MetresPerUnit, 2500);
    EXPECT_LT(laPaz->Y * engine::MetresPerUnit, 5000);
    const double agl = Land().Readout().Agl;
    EXPECT_GT(agl, 2000);
    EXPECT_LT(agl, 4000);

    const QImage image = harness_->Image();
    harness_->SaveShot("la_paz");
    EXPECT_GT(LabelPixels(image, *laPaz, Green), 8);

    // The overlay's region line, once the regions have been counted.
    ASSERT_TRUE(harness_->RunUntil([this] { return Names().Nearest.count("BO.04") > 0; }, 10000));
    const places::RegionData* region = Names().Nearest.at("BO.04");
    ASSERT_NE(region->Country, nullptr);
    EXPECT_EQ(region->Country->Name + " [" + region->Country->Code + "], " + region->Name,
              "Bolivia [BO], La Paz Department");
    harness_->Frame();
    harness_->SaveShot("la_paz_regions");
    const QImage withRegions = harness_->Image();
    // The line is written at (5, 10) from the lower left in (0.5, 0.9, 0.9):
    // over 150 pixels wide, where "no data" would be 40.
    int right = 0;
    for (int y = harness_->Height() - 22; y < harness_->Height() - 4; ++y)
        for (int x = 0; x < 300; ++x) {
            const QRgb c = withRegions.pixel(x, y);
            if (qRed(c) > 90 && qRed(c) < 170 && qGreen(c) > 180 && qBlue(c) > 180)
                right = std::max(right, x);
        }
    EXPECT_GT(right, 150);
}

TEST_F(PlacesRealTest, OverLaPazTheCapitalAndPopulatedBoxesChangeTheLabelsOnTheNextFrame)
{
    FlyTo(SouthOfLaPaz, -68.15, 3000);
    engine::WayPoint* laPaz = Find("La Paz");
    ASSERT_NE(laPaz, nullptr);
    QImage image = harness_->Image();
    const std::vector<engine::WayPoint*> ordinary =
        Showing(image, OpaqueLabels(engine::PointKind::City), Yellow);
    ASSERT_FALSE(ordinary.empty()) << "no ordinary place labelled in sight";
    EXPECT_GT(LabelPixels(image, *laPaz, Green), 8);

    Names().Filter.ShowPopulated = false;
    harness_->Frame();
    image = harness_->Image();
    ExpectDark(image, ordinary, Yellow);
    EXPECT_GT(LabelPixels(image, *laPaz, Green), 8);

    Names().Filter.ShowCapitals = false;
    harness_->Frame();
    image = harness_->Image();
    harness_->SaveShot("la_paz_nothing");
    EXPECT_EQ(LabelPixels(image, *laPaz, Green), 0);

    Names().Filter = places::FeatureFilter{};
    harness_->Frame();
    image = harness_->Image();
    EXPECT_EQ(Showing(image, ordinary, Yellow).size(), ordinary.size());
    EXPECT_GT(LabelPixels(image, *laPaz, Green), 8);
}

TEST_F(PlacesRealTest, NearLaPazThePopulationSliderChangesTheLabelsOnTheNextFrame)
{
    // South of Batallas, 40 km north-west of La Paz, where small places
    // stand in sight.
    FlyTo(-16.42, -68.56, 10000);
    QImage image = harness_->Image();
    harness_->SaveShot("batallas");
    std::vector<engine::WayPoint*> small, large;
    for (engine::WayPoint* p : Showing(image, OpaqueLabels(engine::PointKind::City), Yellow))
        (p->City->Population < 5000 ? small : large).push_back(p);
    ASSERT_FALSE(small.empty()) << "no ordinary place below 5000 inhabitants in sight";

    Names().Filter.MinPopulation = 5000;  // the slider's fourth position
    harness_->Frame();
    image = harness_->Image();
    harness_->SaveShot("batallas_population_5000");
    ExpectDark(image, small, Yellow);
    EXPECT_EQ(Showing(image, large, Yellow).size(), large.size());

    Names().Filter.MinPopulation = 1000;  // its third
    harness_->Frame();
    image = harness_->Image();
    std::vector<engine::WayPoint*> atLeast1000;
    for (engine::WayPoint* p : small)
        if (p->City->Population >= 1000)
            atLeast1000.push_back(p);
    EXPECT_EQ(Showing(image, atLeast1000, Yellow).size(), atLeast1000.size());
    Names().Filter = places::FeatureFilter{};
    harness_->Frame();
}

TEST_F(PlacesRealTest, OverSydneyTheFeatureBoxesShowTheirFeatures)
{
    FlyTo(-33.87, 151.21, 3000);
    EXPECT_TRUE(OpaqueLabels(engine::PointKind::Feature).empty());  // every box unchecked
    Names().Filter.ShowClassH = Names().Filter.ShowClassL = Names().Filter.ShowClassR =
        Names().Filter.ShowClassS = Names().Filter.ShowClassT = Names().Filter.ShowClassU =
            Names().Filter.ShowClassV = true;
    harness_->Frame();
    QImage image = harness_->Image();
    harness_->SaveShot("sydney_features");
    const std::vector<engine::WayPoint*> features =
        Showing(image, OpaqueLabels(engine::PointKind::Feature), Cyan);
    ASSERT_FALSE(features.empty());
    Names().Filter = places::FeatureFilter{};
    harness_->Frame();
    image = harness_->Image();
    ExpectDark(image, features, Cyan);
}

}  // namespace
}  // namespace placetest
