// The nearest regions: which regions the cities in near patches list, the
// two-cities rule, and the region table's counters left at 0.
#include "places/nearest_regions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "place_test_tiles.h"
#include "places/place_points.h"

namespace places {
namespace {

class NearestRegionsTest : public testing::Test {
protected:
    NearestRegionsTest()
    {
        FillCountries({"BO\tBolivia\tSA\tSucre", "PE\tPeru\tSA\tLima"}, countries_);
        // The last four keys are made up so that skipping unknown codes is
        // what keeps their cities out.
        FillRegions({"BO.00\tBolivia (general)", "BO.04\tLa Paz", "BO.05\tOruro", "PE.23\tTacna",
                     "XX.01\tNowhere", "PE.nul\tUnknown", "nul.23\tUnknown", "PE.\tEmpty", ".23\tEmpty"},
                    countries_, regions_);
        for (auto& cell : cells_) {
            for (auto& patch : cell.Patches)
                patch.Near = 0;
        }
    }

    // A city in cell 0 (row 106, column 111: 16..17 S, 68..69 W) at patch
    // (patchRow, patchCol), near or not.
    void AddCity(std::size_t cellIndex, const std::string& country, const std::string& region, bool near,
                 int patchRow = 5, int patchCol = 5, engine::PointKind kind = engine::PointKind::City)
    {
        engine::WorldUnit& cell = cells_[cellIndex];
        const int row = cellIndex == 0 ? 106 : 107;
        const double lat = 90 - row - (patchRow + 0.5) / 10;
        const double lon = 111 - 180 + (patchCol + 0.5) / 10;
        tiles::CityData record = placetest::City("c", lat, lon, "PPL", 1000, region);
        record.Country = country;
        auto point = MakePlacePoint(record, kind, frame_);
        ASSERT_EQ(point->Patch, patchRow * 10 + patchCol);
        cell.Patches[point->Patch].Near = near;
        cell.Places.push_back(std::move(point));
    }

    std::vector<std::string> Count()
    {
        std::vector<const engine::WorldUnit*> cells{&cells_[0], &cells_[1]};
        CountNearestRegions(cells, regions_, nearest_);
        std::vector<std::string> keys;
        for (const auto& [key, region] : nearest_) {
            keys.push_back(key);
            EXPECT_EQ(region, regions_.at(key).get());
        }
        for (const auto& [key, region] : regions_)
            EXPECT_EQ(region->Count, 0) << "counter of " << key << " left behind";
        return keys;
    }

    engine::LandFrame frame_ = engine::MakeLandFrame(-16.5, -68.15);
    engine::WorldUnit cells_[2] = {{106, 111, frame_}, {107, 111, frame_}};
    CountryList countries_;
    RegionList regions_;
    NearestRegions nearest_;
};

using Keys = std::vector<std::string>;

TEST_F(NearestRegionsTest, TwoCitiesOfARegionOutweighOneOfAnother)
{
    AddCity(0, "BO", "04", true, 1, 1);
    AddCity(0, "BO", "04", true, 2, 2);
    AddCity(0, "PE", "23", true, 3, 3);
    EXPECT_EQ(Count(), Keys{"BO.04"});
}

TEST_F(NearestRegionsTest, OneCityOfOneRegionListsIt)
{
    AddCity(0, "BO", "04", true);
    EXPECT_EQ(Count(), Keys{"BO.04"});
}

TEST_F(NearestRegionsTest, OneCityEachOfTwoRegionsListsNone)
{
    AddCity(0, "BO", "04", true, 1, 1);
    AddCity(0, "PE", "23", true, 3, 3);
    EXPECT_EQ(Count(), Keys{});
}

TEST_F(NearestRegionsTest, RegionsWithTwoCitiesEachAreListedInKeyOrder)
{
    AddCity(0, "PE", "23", true, 1, 1);
    AddCity(1, "PE", "23", true, 1, 1);  // cities of both cells count together
    AddCity(0, "BO", "05", true, 2, 2);
    AddCity(0, "BO", "05", true, 3, 3);
    AddCity(1, "BO", "04", true, 4, 4);
    EXPECT_EQ(Count(), (Keys{"BO.05", "PE.23"}));
}

TEST_F(NearestRegionsTest, RegionCode00CountsForTheGeneralRegion)
{
    AddCity(0, "BO", "00", true);
    EXPECT_EQ(Count(), Keys{"BO.00"});
    EXPECT_EQ(nearest_.begin()->second->Name, "Bolivia (general)");
    EXPECT_EQ(nearest_.begin()->second->Country->Name, "Bolivia");
}

TEST_F(NearestRegionsTest, OnlyCitiesInNearPatchesWithKnownRegionsCount)
{
    // Each of these alone would be listed if it counted.
    AddCity(0, "PE", "23", false, 1, 1);                             // patch not near
    AddCity(0, "PE", "23", true, 2, 2, engine::PointKind::Feature);  // a feature
    AddCity(0, "PE", "nul", true, 3, 3);                             // unknown region
    AddCity(0, "PE", "", true, 4, 4);
    AddCity(0, "nul", "23", true, 5, 5);
    AddCity(0, "", "23", true, 6, 6);
    AddCity(0, "PE", "99", true, 7, 7);  // not in the table
    EXPECT_EQ(Count(), Keys{});
    AddCity(1, "BO", "04", true, 8, 8);
    EXPECT_EQ(Count(), Keys{"BO.04"});
}

TEST_F(NearestRegionsTest, ARegionWithoutCountryIsListedWithNone)
{
    AddCity(0, "XX", "01", true);
    EXPECT_EQ(Count(), Keys{"XX.01"});
    EXPECT_EQ(nearest_.begin()->second->Country, nullptr);
}

TEST_F(NearestRegionsTest, OverlayLinesNameCountryCodeAndRegionInKeyOrder)
{
    nearest_ = {{"XX.01", regions_.at("XX.01").get()}, {"BO.05", regions_.at("BO.05").get()}};
    // The region without a country keeps its place as an empty line.
    EXPECT_EQ(NearestRegionLines(nearest_), (std::vector<std::string>{"Bolivia [BO], Oruro", ""}));
    EXPECT_TRUE(NearestRegionLines({}).empty());
}

TEST_F(NearestRegionsTest, EveryCountStartsAfresh)
{
    AddCity(0, "BO", "04", true, 1, 1);
    AddCity(0, "BO", "04", true, 2, 2);
    AddCity(0, "PE", "23", true, 3, 3);
    nearest_.emplace("BO.05", regions_.at("BO.05").get());  // left from an earlier count
    for (int run = 0; run < 3; ++run)
        EXPECT_EQ(Count(), Keys{"BO.04"}) << "run " << run;
    // With the patches no longer near nothing is left.
    for (auto& patch : cells_[0].Patches)
        patch.Near = 0;
    EXPECT_EQ(Count(), Keys{});
}

}  // namespace
}  // namespace places
