// Profiles of routes, tracks and segments made from points with known
// positions, times and elevations: distances along the line, times, speeds
// that a stray fix does not spike, and what is left out when the points
// lack times or elevations.
#include "geodoc/line_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "geodoc/item_store.h"
#include "geodoc/point_numbers.h"
#include "util/number_text.h"

namespace {

using geodoc::GeoItem;
using geodoc::ItemType;

// Metres per degree of longitude on the equator of the WGS 84 ellipsoid.
constexpr double MetresPerEquatorDegree = 6378137.0 * std::numbers::pi / 180;

struct Fix {
    double lat = 0;
    double lon = 0;
    std::optional<double> ele;
    std::optional<double> seconds;  // since 2024-01-01 00:00 UTC
    bool position = true;           // false: latitude text that does not read
};
using Fixes = std::vector<Fix>;

class Lines {
public:
    GeoItem& Line(ItemType type, const Fixes& fixes)
    {
        GeoItem& line = Container(type);
        for (const Fix& fix : fixes)
            line.AddChild(Point(fix, type == ItemType::Route ? ItemType::RoutePoint : ItemType::TrackPoint));
        return line;
    }
    GeoItem& Track(const std::vector<Fixes>& segments)
    {
        GeoItem& track = Container(ItemType::Track);
        for (const Fixes& fixes : segments)
            track.AddChild(Line(ItemType::Segment, fixes));
        return track;
    }
    GeoItem& Container(ItemType type)
    {
        GeoItem& item = store_.At(store_.New());
        item.Kind = geodoc::ItemKind::Container;
        item.ItemType = type;
        return item;
    }

private:
    GeoItem& Point(const Fix& fix, ItemType type)
    {
        GeoItem& point = store_.At(store_.New());
        point.ItemType = type;
        point.Coord = {fix.position ? util::FormatGeneral(fix.lat, 17) : std::string("north"),
                       util::FormatGeneral(fix.lon, 17),
                       fix.ele ? util::FormatGeneral(*fix.ele, 17) : std::string("0")};
        point.AltGiven = fix.ele ? 1 : 0;
        if (fix.seconds)
            point.Time = {45292 + *fix.seconds / 86400, 0, 1};
        geodoc::MakePointNumbers(point);
        return point;
    }
    geodoc::ItemStore store_;
};

// One fix a second eastward along the equator at `speed` m/s, from
// `fromMetres` east of 0 degrees, starting at `t0`; elevation 100 m + 1 m per fix.
Fixes Equator(double fromMetres, double speed, int seconds, double t0)
{
    Fixes fixes;
    for (int s = 0; s <= seconds; ++s)
        fixes.push_back({0, (fromMetres + speed * s) / MetresPerEquatorDegree, 100.0 + s, t0 + s});
    return fixes;
}

// Positions are kept to 1e-7 degree (1.1 cm).
constexpr double DistanceTolerance = 0.02;
constexpr double SpeedTolerance = 0.03;

TEST(LineProfile, TrackSegmentsFollowOneAnotherWithoutTheirGap)
{
    Lines lines;
    // 100 s at 4 m/s, then 20 s later and 1 km further east 50 s at 2 m/s.
    const GeoItem& track = lines.Track({Equator(0, 4, 100, 0), Equator(1400, 2, 50, 120)});
    const std::optional<geodoc::LineProfile> profile = geodoc::ProfileOf(track);
    ASSERT_TRUE(profile);
    ASSERT_EQ(profile->Size(), 152u);
    EXPECT_TRUE(profile->HasElevation);
    EXPECT_TRUE(profile->HasTime);
    EXPECT_TRUE(profile->HasSpeed);
    EXPECT_NEAR(profile->DistanceM[100], 400, DistanceTolerance);
    // The next segment starts where the first ended, not 1 km on.
    EXPECT_NEAR(profile->DistanceM[101], 400, DistanceTolerance);
    EXPECT_NEAR(profile->LengthM(), 500, DistanceTolerance);
    EXPECT_DOUBLE_EQ(profile->Seconds[0], 0);
    EXPECT_NEAR(profile->Seconds[101], 120, 1e-3);
    EXPECT_NEAR(profile->Seconds[151], 170, 1e-3);
    EXPECT_DOUBLE_EQ(profile->ElevationM[7], 107);
    for (std::size_t i = 0; i <= 100; ++i)
        ASSERT_NEAR(profile->SpeedMps[i], 4, SpeedTolerance) << i;
    for (std::size_t i = 101; i < 152; ++i)
        ASSERT_NEAR(profile->SpeedMps[i], 2, SpeedTolerance) << i;
    // Every point leads back to its item.
    EXPECT_EQ(profile->Items[0], (*(*track.Children)[0]->Children)[0]);
    EXPECT_EQ(profile->Items[101], (*(*track.Children)[1]->Children)[0]);
    EXPECT_EQ(profile->Items[151], (*(*track.Children)[1]->Children)[50]);
}

TEST(LineProfile, AStrayFixIsNoSpeedSpike)
{
    Lines lines;
    Fixes fixes = Equator(0, 3, 60, 0);
    // One fix 200 m off to the north.
    fixes[30].lat = 200 / 110574.0;
    const std::optional<geodoc::LineProfile> profile =
        geodoc::ProfileOf(lines.Line(ItemType::Segment, fixes));
    ASSERT_TRUE(profile);
    for (std::size_t i = 0; i < profile->Size(); ++i)
        EXPECT_NEAR(profile->SpeedMps[i], 3, SpeedTolerance) << i;
    // The distance itself goes out and back.
    EXPECT_GT(profile->LengthM(), 180 + 390);
}

TEST(LineProfile, AStopAndASlowStretchShowInTheSpeed)
{
    Lines lines;
    Fixes fixes = Equator(0, 5, 40, 0);
    for (const Fix& f : Equator(200, 1, 40, 40))
        if (f.seconds > 40)
            fixes.push_back(f);
    const std::optional<geodoc::LineProfile> profile =
        geodoc::ProfileOf(lines.Line(ItemType::Segment, fixes));
    ASSERT_TRUE(profile);
    EXPECT_NEAR(profile->SpeedMps[10], 5, SpeedTolerance);
    EXPECT_NEAR(profile->SpeedMps[70], 1, SpeedTolerance);
}

TEST(LineProfile, PointsWithoutTimesOrElevations)
{
    Lines lines;
    Fixes route;
    for (int i = 0; i <= 10; ++i)
        route.push_back({0, i * 100 / MetresPerEquatorDegree, std::nullopt, std::nullopt});
    // A point whose position does not read is passed over but counted.
    route[4].position = false;
    const GeoItem& line = lines.Line(ItemType::Route, route);
    const std::optional<geodoc::LineProfile> profile = geodoc::ProfileOf(line);
    ASSERT_TRUE(profile);
    ASSERT_EQ(profile->Size(), 10u);
    EXPECT_FALSE(profile->HasElevation);
    EXPECT_FALSE(profile->HasTime);
    EXPECT_FALSE(profile->HasSpeed);
    EXPECT_NEAR(profile->DistanceM[4], 500, DistanceTolerance);
    EXPECT_EQ(profile->Items[4], (*line.Children)[5]);
    for (std::size_t i = 0; i < profile->Size(); ++i) {
        EXPECT_TRUE(std::isnan(profile->ElevationM[i]));
        EXPECT_TRUE(std::isnan(profile->Seconds[i]));
        EXPECT_TRUE(std::isnan(profile->SpeedMps[i]));
    }
}

TEST(LineProfile, TimesOnSomePointsOnly)
{
    Lines lines;
    Fixes fixes = Equator(0, 2, 20, 1000);
    fixes[0].seconds.reset();
    fixes[10].seconds.reset();
    fixes[10].ele.reset();
    const std::optional<geodoc::LineProfile> profile =
        geodoc::ProfileOf(lines.Line(ItemType::Segment, fixes));
    ASSERT_TRUE(profile);
    // Time counts from the first timed point.
    EXPECT_TRUE(std::isnan(profile->Seconds[0]));
    EXPECT_NEAR(profile->Seconds[1], 0, 1e-3);
    EXPECT_NEAR(profile->Seconds[20], 19, 1e-3);
    EXPECT_TRUE(std::isnan(profile->SpeedMps[10]));
    EXPECT_TRUE(std::isnan(profile->ElevationM[10]));
    EXPECT_NEAR(profile->SpeedMps[11], 2, SpeedTolerance);
}

TEST(LineProfile, OnlyLinesHaveProfiles)
{
    Lines lines;
    EXPECT_FALSE(geodoc::ProfileOf(lines.Container(ItemType::Folder)));
    const std::optional<geodoc::LineProfile> empty = geodoc::ProfileOf(lines.Container(ItemType::Track));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->Empty());
    EXPECT_EQ(geodoc::NearestByDistance(*empty, 10), 0u);
}

TEST(LineProfile, NearestByDistance)
{
    Lines lines;
    const std::optional<geodoc::LineProfile> profile =
        geodoc::ProfileOf(lines.Line(ItemType::Segment, Equator(0, 10, 10, 0)));
    ASSERT_TRUE(profile);
    const struct {
        double metres;
        std::size_t point;
    } cases[] = {{-5, 0}, {0, 0}, {14, 1}, {16, 2}, {55.5, 6}, {99, 10}, {1e6, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(geodoc::NearestByDistance(*profile, c.metres), c.point) << c.metres;
}

}  // namespace
