// Replays of made-up lines: where the traveller is, its heading, time,
// speed and distance at given moments, the paces of the clock, and jumps to
// a distance.
#include "geodoc/track_replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "geodoc/item_store.h"
#include "geodoc/point_numbers.h"
#include "geodoc/replay_clock.h"
#include "util/geodesic.h"
#include "util/number_text.h"

namespace {

using geodoc::GeoItem;
using geodoc::ItemType;

// Metres along the equator per degree of longitude (WGS 84).
constexpr double EquatorMetresPerDegree = 6378137.0 * std::numbers::pi / 180;
// 2024-01-01 00:00 UTC as seconds since 1899-12-30.
constexpr double Day0 = 45292.0 * 86400;

struct Fix {
    double lat = 0;
    double lon = 0;
    std::optional<double> seconds;  // since Day0
    double ele = 0;
};
using Fixes = std::vector<Fix>;

// A fix `east` metres along the equator and `northDeg` degrees north.
Fix At(double east, std::optional<double> seconds, double northDeg = 0)
{
    return {northDeg, east / EquatorMetresPerDegree, seconds, 0};
}

// Lines of one made-up read, their points with numbers as a read leaves
// them; times in a clock two hours east of UTC.
class Lines {
public:
    GeoItem& Line(ItemType type, const Fixes& fixes)
    {
        GeoItem& line = Container(type);
        for (const Fix& fix : fixes)
            line.AddChild(Point(fix));
        return line;
    }
    GeoItem& Track(const std::vector<Fixes>& segments)
    {
        GeoItem& track = Container(ItemType::Track);
        for (const Fixes& fixes : segments)
            track.AddChild(Line(ItemType::Segment, fixes));
        return track;
    }
    GeoItem& Point(const Fix& fix)
    {
        GeoItem& point = store_.At(store_.New());
        point.ItemType = ItemType::TrackPoint;
        point.Coord = {util::FormatGeneral(fix.lat, 17), util::FormatGeneral(fix.lon, 17),
                       util::FormatGeneral(fix.ele, 17)};
        if (fix.seconds)
            point.Time = {(Day0 + *fix.seconds + 120 * 60) / 86400, 120, 1};
        geodoc::MakePointNumbers(point);
        return point;
    }

private:
    GeoItem& Container(ItemType type)
    {
        GeoItem& item = store_.At(store_.New());
        item.Kind = geodoc::ItemKind::Container;
        item.ItemType = type;
        return item;
    }
    geodoc::ItemStore store_;
};

// The north-going leg of the second segment below, in degrees of latitude.
constexpr double NorthLeg = 0.009;

// Two segments. The first goes east at 10 m/s for 1000 m, stands still for
// 120 s, and goes on at 10 m/s for another 1000 m (320 s). Then, 1000 s and
// 3000 m later, the second goes north from 5000 m east for 200 s.
GeoItem& SampleTrack(Lines& lines)
{
    return lines.Track({
        {At(0, 0), At(1000, 100), At(1000, 220), At(2000, 320)},
        {At(5000, 1320), At(5000, 1520, NorthLeg)},
    });
}

double NorthLegMetres()
{
    return util::EllipsoidDistance(0, 5000 / EquatorMetresPerDegree, NorthLeg, 5000 / EquatorMetresPerDegree);
}

struct Moment {
    const char* what;
    double seconds;  // into the replay
    double east;     // metres along the equator
    double north;    // degrees
    double distance;
    double fileSeconds;  // since Day0
    double speed;
    double heading;
    bool atEnd;
};

TEST(TrackReplay, TravellerAtMomentsOfATimedTrack)
{
    Lines lines;
    const geodoc::TrackReplay replay(SampleTrack(lines));
    ASSERT_FALSE(replay.Empty());
    EXPECT_TRUE(replay.Timed());
    EXPECT_NEAR(replay.Duration(), 520, 1e-3);
    EXPECT_NEAR(replay.LengthM(), 2000 + NorthLegMetres(), 0.01);
    const double halfNorth = NorthLegMetres() / 2;

    const Moment moments[] = {
        {"start", 0, 0, 0, 0, 0, 10, 90, false},
        {"middle of the first leg", 50, 500, 0, 500, 50, 10, 90, false},
        {"arriving at the stop", 100, 1000, 0, 1000, 100, 5, 90, false},
        {"in the stop", 160, 1000, 0, 1000, 160, 0, 90, false},
        {"leaving the stop", 250, 1300, 0, 1300, 250, 10, 90, false},
        // The speed's window reaches 5 s back into the first segment.
        {"second segment's start, the gap jumped", 320, 5000, 0, 2000, 1320,
         (50 + NorthLegMetres() / 40) / 10, 0, false},
        {"middle of the second segment", 420, 5000, NorthLeg / 2, 2000 + halfNorth, 1420,
         NorthLegMetres() / 200, 0, false},
        {"end", 520, 5000, NorthLeg, 2000 + 2 * halfNorth, 1520, NorthLegMetres() / 400, 0, true},
        {"after the end: stays at the last point", 9999, 5000, NorthLeg, 2000 + 2 * halfNorth, 1520, 0, 0,
         true},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        const geodoc::ReplayState s = replay.At(m.seconds);
        EXPECT_NEAR(s.Lon * EquatorMetresPerDegree, m.east, 0.05);
        EXPECT_NEAR(s.Lat, m.north, 1e-7);
        EXPECT_NEAR(s.DistanceM, m.distance, 0.05);
        ASSERT_TRUE(s.UtcSeconds.has_value());
        EXPECT_NEAR(*s.UtcSeconds - Day0, m.fileSeconds, 1e-3);
        EXPECT_EQ(s.ZoneMinutes, 120);
        if (m.seconds < replay.Duration()) {
            EXPECT_NEAR(s.SpeedMps, m.speed, 0.01);
        }
        EXPECT_NEAR(std::remainder(s.Heading - m.heading, 360.0), 0, 0.5);
        EXPECT_EQ(s.AtEnd, m.atEnd);
    }
}

TEST(TrackReplay, HeadingLooksPastASingleStrayFix)
{
    // East at 10 m/s, one fix a second; the fix at 20 s lies 8 m north.
    Fixes fixes;
    for (int s = 0; s <= 120; ++s)
        fixes.push_back(At(10.0 * s, s, s == 20 ? 8 / 110574.0 : 0));
    Lines lines;
    const geodoc::TrackReplay replay(lines.Line(ItemType::Segment, fixes));
    const geodoc::ReplayState s = replay.At(19.5);
    // The leg itself heads nearly 40 degrees off east.
    EXPECT_GT(
        std::abs(geodoc::HeadingBetween(fixes[19].lat, fixes[19].lon, fixes[20].lat, fixes[20].lon) - 90),
        30);
    EXPECT_NEAR(s.Heading, 90, 1.5);
    EXPECT_NEAR(geodoc::HeadingBetween(s.Lat, s.Lon, s.AheadLat, s.AheadLon), s.Heading, 1e-9);
}

TEST(TrackReplay, LineWithoutTimesGoesAtASteadySpeed)
{
    Lines lines;
    const std::vector<Fixes> cases = {
        {At(0, std::nullopt), At(1000, std::nullopt), At(3000, std::nullopt)},
        // One point without a time is enough to leave the times aside.
        {At(0, 0), At(1000, std::nullopt), At(3000, 30)},
    };
    for (const Fixes& fixes : cases) {
        const geodoc::TrackReplay replay(lines.Line(ItemType::Route, fixes));
        EXPECT_FALSE(replay.Timed());
        EXPECT_NEAR(replay.Duration(), 3000 / geodoc::UntimedSpeedMps, 1e-3);
        for (const double seconds : {0.0, 40.0, 60.0, 100.0}) {
            const geodoc::ReplayState s = replay.At(seconds);
            EXPECT_NEAR(s.Lon * EquatorMetresPerDegree, seconds * geodoc::UntimedSpeedMps, 0.05) << seconds;
            EXPECT_NEAR(s.SpeedMps, geodoc::UntimedSpeedMps, 1e-9);
            EXPECT_FALSE(s.UtcSeconds.has_value());
        }
        EXPECT_TRUE(replay.At(1000).AtEnd);
        EXPECT_EQ(replay.At(1000).SpeedMps, 0);
    }
}

TEST(TrackReplay, JumpToDistanceFindsTheFirstMomentThere)
{
    Lines lines;
    const geodoc::TrackReplay replay(SampleTrack(lines));
    const struct {
        double metres;
        double seconds;
    } jumps[] = {
        {-5, 0},
        {0, 0},
        {500, 50},
        // The stop: the moment of arrival, not of leaving.
        {replay.At(160).DistanceM, 100},
        {1500, 270},
        // The end of the first segment is where the second begins.
        {replay.At(320).DistanceM, 320},
        {replay.At(320).DistanceM + NorthLegMetres() / 4, 370},
        {1e9, 520},
    };
    for (const auto& jump : jumps) {
        EXPECT_NEAR(replay.TimeAtDistance(jump.metres), jump.seconds, 1e-3) << jump.metres;
        EXPECT_NEAR(replay.At(replay.TimeAtDistance(jump.metres)).DistanceM,
                    std::clamp(jump.metres, 0.0, replay.LengthM()), 1e-3)
            << jump.metres;
    }
}

TEST(TrackReplay, NothingToFollow)
{
    Lines lines;
    GeoItem& unplaced = lines.Point(At(0, 0));
    GeoItem& route = lines.Line(ItemType::Route, {At(0, 0)});
    GeoItem& folder = lines.Line(ItemType::Folder, {At(0, 0), At(10, 1)});
    GeoItem& track = lines.Track({{}, {At(0, 0)}});
    for (const GeoItem* item : {&route, &folder, &track, &lines.Point(At(0, 0))})
        EXPECT_TRUE(geodoc::TrackReplay(*item).Empty());
    // Points without a position are passed over.
    unplaced.Coord.Lat = "north";
    geodoc::MakePointNumbers(unplaced);
    GeoItem& line = lines.Line(ItemType::Segment, {At(0, 0), At(100, 10)});
    line.Children->insert(line.Children->begin() + 1, &unplaced);
    const geodoc::TrackReplay replay(line);
    EXPECT_TRUE(replay.Timed());
    EXPECT_NEAR(replay.At(5).Lon * EquatorMetresPerDegree, 50, 0.05);
}

TEST(ReplayClock, PacesPauseAndEnd)
{
    Lines lines;
    const geodoc::TrackReplay replay(SampleTrack(lines));
    geodoc::ReplayClock clock(replay.Duration());
    EXPECT_EQ(clock.Factor(), 10);
    // x10: 5 s of real time are 50 s of the track.
    clock.Advance(5);
    EXPECT_NEAR(replay.At(clock.Time()).Lon * EquatorMetresPerDegree, 500, 0.05);
    clock.TogglePause();
    clock.Advance(5);
    EXPECT_DOUBLE_EQ(clock.Time(), 50);
    clock.TogglePause();

    // x300: one more second is 300 s on: 350 s, 30 s into the second segment.
    clock.Faster();
    clock.Faster();
    EXPECT_EQ(clock.Factor(), 300);
    clock.Advance(1);
    const geodoc::ReplayState s = replay.At(clock.Time());
    EXPECT_NEAR(s.Lat, NorthLeg * 30 / 200, 1e-7);
    EXPECT_NEAR(*s.UtcSeconds - Day0, 1350, 1e-3);
    // The end stops the clock; the traveller stays at the last point.
    clock.Advance(1);
    EXPECT_TRUE(clock.Ended());
    EXPECT_DOUBLE_EQ(clock.Time(), replay.Duration());
    EXPECT_NEAR(replay.At(clock.Time()).Lat, NorthLeg, 1e-7);

    const std::vector<int> up = {10, 60, 300, 300};
    geodoc::ReplayClock paces(100, 1);
    for (const int factor : up) {
        paces.Faster();
        EXPECT_EQ(paces.Factor(), factor);
    }
    for (const int factor : {60, 10, 1, 1}) {
        paces.Slower();
        EXPECT_EQ(paces.Factor(), factor);
    }
    EXPECT_EQ(geodoc::ReplayClock(100, 59).Factor(), 10);
}

}  // namespace
