// The feature filter: which place labels are drawn, and how opaque.
#include "places/feature_filter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/level_of_detail.h"
#include "place_test_tiles.h"
#include "places/place_points.h"

namespace places {
namespace {

using places::FeatureFilter;

// The near distance is sixteen times the label lift, but never below 500: 31.25 × 16 = 500, 40 ×
// 16 = 640 and 50 × 16 = 800, while a lift of 2 still gives 500.
TEST(FeatureFilter, NearDistanceIsSixteenLabelLiftsAtLeast500)
{
    EXPECT_EQ(LabelNearDistance(2), 500);
    EXPECT_EQ(LabelNearDistance(31.25), 500);
    EXPECT_EQ(LabelNearDistance(40), 640);
    EXPECT_EQ(LabelNearDistance(50), 800);
    // Seen from 20,000 m above the ground labels stand 50 units up and are
    // opaque within 800 units of the eye.
    const double lift = engine::LabelLiftOf(20000, engine::MetresPerUnit);
    // The lift for 20,000 m is expected to be exactly 50 units, which leads through the
    // sixteen-fold rule to 800.
    EXPECT_DOUBLE_EQ(lift, 50);
    EXPECT_EQ(LabelNearDistance(lift), 800);
}

// One label case: how the filter is set, the point's kind, its code or class, population, whether
// its patch is near, its eye distance, and the expected alpha, which is empty when the label is
// not drawn.
struct LabelCase {
    const char* what;
    std::function<void(FeatureFilter&)> filter;
    engine::PointKind kind;
    std::string codeOrClass;  // feature code of a city, class of a feature
    std::int32_t population;
    bool nearPatch;
    std::int32_t eyeDist;
    std::optional<float> alpha;
};

// The record is always built at the same spot. A kind other than Feature builds a city record, and
// PointKind is then overwritten, so the user-waypoint case reaches the filter with a kind its
// record was not made for.
std::shared_ptr<engine::WayPoint> PointOf(const LabelCase& c)
{
    const engine::LandFrame frame = engine::MakeLandFrame(-16.5, -68.15);
    const tiles::CityData record = c.kind == engine::PointKind::Feature
                                       ? placetest::Feature("f", -16.5, -68.15, c.codeOrClass)
                                       : placetest::City("c", -16.5, -68.15, c.codeOrClass, c.population);
    auto point = MakePlacePoint(
        record, c.kind == engine::PointKind::Feature ? engine::PointKind::Feature : engine::PointKind::City,
        frame);
    point->PointKind = c.kind;
    return point;
}

TEST(FeatureFilter, WhichLabelsAreDrawnAndHowOpaque)
{
    // The same near distance is given to every call, so the 799 and 800 cases test the edge
    // directly.
    constexpr std::int32_t nearDistance = 800;
    const auto none = [](FeatureFilter&) {};
    const auto min100 = [](FeatureFilter& f) { f.MinPopulation = 100; };
    const std::optional<float> hidden;
    const std::optional<float> opaque = 1.0f;
    const std::optional<float> faint = FaintAlpha;
    // The cases show the following rules. The population bar is inclusive. A label is opaque only
    // strictly inside the near distance and faint at or beyond it. Ordinary places outside near
    // patches are hidden. A capital with capitals on is opaque regardless of distance, patch or
    // population. ShowCapitals alone governs capitals, ShowPopulated governs only ordinary places,
    // and terrain is off by default.
    const LabelCase cases[] = {
        {"PPL of 99 with the bar at 100", min100, engine::PointKind::City, "PPL", 99, true, 10, hidden},
        {"PPL of 100 with the bar at 100", min100, engine::PointKind::City, "PPL", 100, true, 10, opaque},
        {"PPL of 0 with the bar at 0", none, engine::PointKind::City, "PPL", 0, true, 10, opaque},
        {"PPL just inside the near distance", none, engine::PointKind::City, "PPL", 5000, true, 799, opaque},
        {"PPL at the near distance", none, engine::PointKind::City, "PPL", 5000, true, 800, faint},
        {"PPL far in a near patch", none, engine::PointKind::City, "PPL", 5000, true, 3000, faint},
        {"PPL outside near patches", none, engine::PointKind::City, "PPL", 1000000, false, 10, hidden},
        {"PPL with populated places off", [](FeatureFilter& f) { f.ShowPopulated = false; },
         engine::PointKind::City, "PPL", 5000, true, 10, hidden},
        {"PPL with capitals off", [](FeatureFilter& f) { f.ShowCapitals = false; }, engine::PointKind::City,
         "PPL", 5000, true, 10, opaque},
        {"PPLC far away outside near patches", none, engine::PointKind::City, "PPLC", 0, false, 5000, opaque},
        {"PPLC below the population bar", [](FeatureFilter& f) { f.MinPopulation = 10000; },
         engine::PointKind::City, "PPLC", 10, true, 3000, opaque},
        {"PPLC with capitals off", [](FeatureFilter& f) { f.ShowCapitals = false; }, engine::PointKind::City,
         "PPLC", 1000000, true, 10, hidden},
        {"PPLC with capitals off and populated places off",
         [](FeatureFilter& f) {
             f.ShowCapitals = false;
             f.ShowPopulated = false;
         },
         engine::PointKind::City, "PPLC", 1000000, true, 10, hidden},
        {"PPLC with populated places off", [](FeatureFilter& f) { f.ShowPopulated = false; },
         engine::PointKind::City, "PPLC", 1000000, false, 10, opaque},
        {"terrain feature with the default filter", none, engine::PointKind::Feature, "T", 0, true, 10,
         hidden},
        {"terrain feature with terrain on", [](FeatureFilter& f) { f.ShowClassT = true; },
         engine::PointKind::Feature, "T", 0, true, 10, opaque},
        {"far terrain feature with terrain on", [](FeatureFilter& f) { f.ShowClassT = true; },
         engine::PointKind::Feature, "T", 0, true, 900, faint},
        {"terrain feature outside near patches", [](FeatureFilter& f) { f.ShowClassT = true; },
         engine::PointKind::Feature, "T", 0, false, 10, hidden},
        {"user waypoint kind", none, engine::PointKind::UserWaypoint, "PPL", 5000, true, 10, hidden},
    };
    // A new filter for each case keeps one case's settings from reaching the next.
    for (const LabelCase& c : cases) {
        FeatureFilter filter;
        c.filter(filter);
        const auto point = PointOf(c);
        engine::PatchState patch;
        patch.Near = c.nearPatch;
        patch.EyeDist = c.eyeDist;
        // Comparing the optionals checks both whether the label is drawn and, if it is, its exact
        // alpha.
        EXPECT_EQ(LabelAlpha(filter, *point, patch, nearDistance), c.alpha) << c.what;
    }
}

// Each of the seven class letters is drawn by its own flag alone. Turning on all the other six
// does not draw it.
TEST(FeatureFilter, EachClassLetterHasItsOwnBoxAndOtherClassesNone)
{
    using Field = bool FeatureFilter::*;
    const std::pair<const char*, Field> classes[] = {
        {"H", &FeatureFilter::ShowClassH}, {"L", &FeatureFilter::ShowClassL},
        {"R", &FeatureFilter::ShowClassR}, {"S", &FeatureFilter::ShowClassS},
        {"T", &FeatureFilter::ShowClassT}, {"U", &FeatureFilter::ShowClassU},
        {"V", &FeatureFilter::ShowClassV},
    };
    engine::PatchState patch;
    patch.Near = 1;
    patch.EyeDist = 10;
    FeatureFilter all;
    // The member pointers let one loop set all seven flags, building the filter with everything
    // on.
    for (const auto& [letter, field] : classes)
        all.*field = true;
    for (const auto& [letter, field] : classes) {
        // The filter setter stays null because PointOf reads only the kind, the class and the
        // population.
        LabelCase c{letter, nullptr, engine::PointKind::Feature, letter, 0, true, 10, {}};
        const auto point = PointOf(c);
        FeatureFilter only;
        only.*field = true;
        FeatureFilter allBut = all;
        allBut.*field = false;
        // An optional converts to true exactly when the label is drawn, whatever its alpha.
        EXPECT_TRUE(LabelAlpha(only, *point, patch, 800)) << letter;
        EXPECT_FALSE(LabelAlpha(allBut, *point, patch, 800)) << letter;
    }
    // Classes outside the seven letters are never labelled, whatever is on.
    for (const char* other : {"P", "A", "X", "", "TT", "t", "h", " T"}) {
        LabelCase c{other, nullptr, engine::PointKind::Feature, other, 0, true, 10, {}};
        EXPECT_FALSE(LabelAlpha(all, *PointOf(c), patch, 800)) << "class \"" << other << "\"";
    }
}

}  // namespace
}  // namespace places
