// Figures of routes, tracks and segments built from points with known
// positions, times and elevations.
#include "geodoc/line_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>

#include "geodoc/item_store.h"
#include "geodoc/point_numbers.h"
#include "util/number_text.h"

namespace {

using geodoc::GeoItem;
using geodoc::ItemType;

// Equatorial radius in metres and flattening of the WGS 84 ellipsoid; the expected lengths below
// are worked out on this ellipsoid.
constexpr double SemiMajor = 6378137.0;
constexpr double Flattening = 1 / 298.257223563;
// One degree of longitude on the equator, a circle of radius SemiMajor, is about 111319.5 m.
// Equator and the east-west cases turn metres into degrees with it.
constexpr double MetresPerEquatorDegree = SemiMajor * std::numbers::pi / 180;

// Distance from the equator along a meridian of the WGS 84 ellipsoid: the
// series in powers of the eccentricity up to e^6 (Snyder, Map Projections,
// 3-21), good to well below a millimetre.
double MeridianArc(double latDegrees)
{
    // e2 is the squared first eccentricity, f(2 − f); e4 and e6 are its powers, as the series
    // terms need them.
    const double e2 = Flattening * (2 - Flattening);
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    const double p = latDegrees * std::numbers::pi / 180;
    return SemiMajor *
           ((1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) * p -
            (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * p) +
            (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * p) - 35 * e6 / 3072 * std::sin(6 * p));
}

// The constructor lets brace lists such as {lat, lon} or {lat, lon, ele, seconds} make a fix.
// zoneMinutes is set afterwards, and only the two-zones case sets it.
struct Fix {
    Fix(double lat, double lon, std::optional<double> ele = std::nullopt,
        std::optional<double> seconds = std::nullopt)
        : lat(lat), lon(lon), ele(ele), seconds(seconds)
    {
    }
    double lat;
    double lon;
    std::optional<double> ele;
    std::optional<double> seconds;  // since 2024-01-01 00:00 UTC
    int zoneMinutes = 0;
};
using Fixes = std::vector<Fix>;

// Lines of one made-up read, their points with texts and numbers as a read
// leaves them. A point without elevation reads "0" as the readers store it.
class Lines {
public:
    // Points under a Route become RoutePoints; under any other type, Segment included, they become
    // TrackPoints.
    GeoItem& Line(ItemType type, const Fixes& fixes)
    {
        GeoItem& line = Container(type);
        for (const Fix& fix : fixes)
            line.AddChild(Point(fix, type == ItemType::Route ? ItemType::RoutePoint : ItemType::TrackPoint));
        return line;
    }
    // Each Fixes becomes its own Segment child of the Track, in order.
    GeoItem& Track(const std::vector<Fixes>& segments)
    {
        GeoItem& track = Container(ItemType::Track);
        for (const Fixes& fixes : segments)
            track.AddChild(Line(ItemType::Segment, fixes));
        return track;
    }
    // Public, unlike Container, so a test can make a lone Waypoint and see that it gets no
    // statistics.
    GeoItem& Point(const Fix& fix, ItemType type)
    {
        GeoItem& point = store_.At(store_.New());
        point.ItemType = type;
        // Positions go in as 17-digit text, the way a read stores them; the numbers come from
        // MakePointNumbers at the end.
        point.Coord = {util::FormatGeneral(fix.lat, 17), util::FormatGeneral(fix.lon, 17),
                       fix.ele ? util::FormatGeneral(*fix.ele, 17) : std::string("0")};
        point.AltGiven = fix.ele ? 1 : 0;
        if (fix.seconds) {
            // 2024-01-01 in the clock of the zone.
            point.Time = {45292 + (*fix.seconds + fix.zoneMinutes * 60.0) / 86400, 0, 1};
            point.Time.ZoneMinutes = static_cast<std::int16_t>(fix.zoneMinutes);
        }
        // Called last, once Coord, AltGiven and Time hold their final values.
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

// Points along a meridian from one latitude to another, no times.
Fixes Meridian(double lon, double fromLat, double toLat, int steps)
{
    // Makes steps + 1 points, evenly spaced in latitude with both ends included; a fromLat above
    // toLat runs south.
    Fixes fixes;
    for (int i = 0; i <= steps; ++i)
        fixes.push_back({fromLat + (toLat - fromLat) * i / steps, lon});
    return fixes;
}

// One fix a second along the equator eastward at `speed` m/s from
// `fromMetres` east of 0° for `seconds` seconds, starting at time `t0`;
// elevations from `ele` (seconds since the start to metres) when given.
Fixes Equator(double fromMetres, double speed, int seconds, double t0,
              const std::function<std::optional<double>(int)>& ele = nullptr)
{
    Fixes fixes;
    // Makes seconds + 1 fixes, one a second from t0 to t0 + seconds. Each degree on the equator
    // has the same length, so neighbouring fixes lie speed × 1 s apart.
    for (int s = 0; s <= seconds; ++s) {
        const double x = fromMetres + speed * s;
        // Without an ele function, no fix has an elevation.
        fixes.push_back({0, x / MetresPerEquatorDegree, ele ? ele(s) : std::nullopt, t0 + s});
    }
    return fixes;
}

// Noise of -2..2 m that repeats every five fixes but jumps about within them.
double Noise(int i)
{
    // For i = 0 to 4, the index (i·3) % 5 walks the pattern as 2, −1, −2, 0, 1. Neighbouring fixes
    // jump by up to 3 m while staying within ±2 m. i must not be negative.
    constexpr double pattern[] = {2, -2, 1, -1, 0};
    return pattern[(i * 3) % 5];
}

// Points keep their degrees to 1e-7 (1.1 cm), so a speed over a few
// seconds is known to a centimetre a second.
constexpr double SpeedTolerance = 0.01;

// A field's value within `tolerance`, or none for a field that must be absent.
struct Expected {
    std::optional<double> value;
    // Zero asks for an exact match, as for ascent 0 on flat ground.
    double tolerance = 0;
};
// No value, so the field must be missing from the result.
constexpr Expected Absent{};

// One row of the table. make builds the line inside the given Lines and returns it, and the
// Expected fields follow in the order listed here.
struct StatsCase {
    const char* what;
    std::function<const GeoItem&(Lines&)> make;
    std::size_t points;
    Expected length, duration, moving, maxSpeed, ascent, descent, minEle, maxEle;
};

// ASSERT_TRUE in a void helper returns only from the helper. A missing field therefore fails and
// skips its own comparison, while the other fields of the case are still checked.
void ExpectField(const char* what, const char* field, const std::optional<double>& actual,
                 const Expected& expected)
{
    if (!expected.value) {
        EXPECT_FALSE(actual) << what << ": " << field << " is " << actual.value_or(0);
        return;
    }
    ASSERT_TRUE(actual) << what << ": " << field << " is missing";
    EXPECT_NEAR(*actual, *expected.value, expected.tolerance) << what << ": " << field;
}

TEST(LineStatistics, Table)
{
    const double stopStart = 1200;  // metres at which the stop happens
    // Rows whose points have no times expect duration, moving time and top speed to be absent.
    // Rows without elevations expect ascent, descent, lowest and highest to be absent.
    const StatsCase cases[] = {
        {"meridian 0 to 1 degree",
         [](Lines& l) -> const GeoItem& { return l.Line(ItemType::Route, Meridian(8, 0, 1, 100)); },
         101,
         {MeridianArc(1) - MeridianArc(0), 0.5},
         Absent,
         Absent,
         Absent,
         Absent,
         Absent,
         Absent,
         Absent},
        {"meridian 45 to 46 degrees, southward",
         [](Lines& l) -> const GeoItem& { return l.Line(ItemType::Segment, Meridian(-120, 46, 45, 7)); },
         8,
         {MeridianArc(46) - MeridianArc(45), 0.5},
         Absent,
         Absent,
         Absent,
         Absent,
         Absent,
         Absent,
         Absent},
        {"over the 180th meridian",
         [](Lines& l) -> const GeoItem& {
             // The legs are 0.009° up to 179.999, 0.006° across the 180th meridian to −179.995,
             // and 0.005° on, making 0.02°, about 2226 m. The expected length holds only if
             // longitudes are taken across the seam, not the 359.99° the other way round.
             return l.Line(ItemType::Route, {{0, 179.99}, {0, 179.999}, {0, -179.995}, {0, -179.99}});
         },
         4,
         {0.02 * MetresPerEquatorDegree, 0.01},
         Absent,
         Absent,
         Absent,
         Absent,
         Absent,
         Absent,
         Absent},
        {"a single point",
         [](Lines& l) -> const GeoItem& {
             // One timed point with an elevation: length and climbs are 0 and lowest equals
             // highest, but a single time gives no duration, moving time or speed.
             return l.Line(ItemType::Segment, {{47, 8, 412.5, 100}});
         },
         1,
         {0, 0},
         Absent,
         Absent,
         Absent,
         {0, 0},
         {0, 0},
         {412.5, 1e-9},
         {412.5, 1e-9}},
        {"no times, elevations",
         [](Lines& l) -> const GeoItem& {
             // Up 20 m from 100 to 120, then down 30 m to 90.
             return l.Line(ItemType::Route, {{0, 0, 100.0}, {0, 0.001, 120.0}, {0, 0.002, 90.0}});
         },
         3,
         {0.002 * MetresPerEquatorDegree, 0.01},
         Absent,
         Absent,
         Absent,
         {20, 1e-9},
         {30, 1e-9},
         {90, 1e-9},
         {120, 1e-9}},
        {"times, no elevations",
         [](Lines& l) -> const GeoItem& { return l.Line(ItemType::Segment, Equator(0, 3, 100, 0)); },
         101,
         {300, 0.01},
         {100, 1e-6},
         {100, 1e-6},
         {3, SpeedTolerance},
         Absent,
         Absent,
         Absent,
         Absent},
        {"times in two zones",
         [](Lines& l) -> const GeoItem& {
             // From fix 50 on, clocks read two hours ahead. Duration still has to be 100 s, so
             // times must be compared as instants.
             Fixes fixes = Equator(0, 3, 100, 0);
             for (std::size_t i = 50; i < fixes.size(); ++i)
                 fixes[i].zoneMinutes = 120;
             return l.Line(ItemType::Segment, fixes);
         },
         101,
         {300, 0.01},
         {100, 1e-6},
         {100, 1e-6},
         {3, SpeedTolerance},
         Absent,
         Absent,
         Absent,
         Absent},
        {"a stop of five minutes inside a track",
         [stopStart](Lines& l) -> const GeoItem& {
             // 600 s at 2 m/s reach stopStart at 1200 m; then 300 fixes circle there, then 599 s
             // more at 2 m/s follow. Points: 601 + 300 + 600 = 1501.
             Fixes fixes = Equator(0, 2, 600, 0);
             // GPS noise while standing: the fixes wander round a 3 m circle.
             for (int s = 1; s <= 300; ++s) {
                 // One lap a minute on a circle of radius 3 m through stopStart. That is about
                 // 18.85 m a lap and 94.25 m over the five laps the expected length includes. At
                 // about 0.31 m/s the expected moving time leaves these 300 s out.
                 const double angle = 2 * std::numbers::pi * s / 60;
                 fixes.push_back({3 * std::sin(angle) / MetresPerEquatorDegree,
                                  (stopStart + 3 * (1 - std::cos(angle))) / MetresPerEquatorDegree,
                                  std::nullopt, 600.0 + s});
             }
             // Starts at 901 from where the circle ended, since angle 10π is back at stopStart.
             // The walking legs thus give 1200 + 1198 = 2 × 1199 m.
             const Fixes on = Equator(stopStart, 2, 599, 901);
             fixes.insert(fixes.end(), on.begin(), on.end());
             return l.Track({fixes});
         },
         1501,
         {2 * 1199 + 300 * 2 * std::numbers::pi * 3 / 60, 1},
         {1500, 1e-6},
         {1200, 10},
         {2, 0.05},
         Absent,
         Absent,
         Absent,
         Absent},
        {"one stray fix does not make the top speed",
         [](Lines& l) -> const GeoItem& {
             Fixes fixes = Equator(0, 2, 300, 0);
             // About 200 m north at x = 300 m. The legs from x = 298 and on to x = 302 are each
             // hypot(north, 2), over 100 m in a second, yet the top speed must stay 2 m/s.
             fixes[150].lat = 200 / MetresPerEquatorDegree;
             return l.Line(ItemType::Segment, fixes);
         },
         // The stray fix lies 200 m north: two legs there and back.
         301,
         {596 + 2 * std::hypot(MeridianArc(200 / MetresPerEquatorDegree), 2), 0.01},
         {300, 1e-6},
         {300, 1e-6},
         {2, 0.01},
         Absent,
         Absent,
         Absent,
         Absent},
        {"noise on flat ground is no climb",
         [](Lines& l) -> const GeoItem& {
             // Elevations run from 498 to 502 m with steps up to 3 m, and ascent and descent must
             // both be exactly 0.
             return l.Line(ItemType::Segment, Equator(0, 1, 1000, 0, [](int s) { return 500 + Noise(s); }));
         },
         1001,
         {1000, 0.01},
         {1000, 1e-6},
         {1000, 1e-6},
         {1, SpeedTolerance},
         {0, 0},
         {0, 0},
         {498, 0},
         {502, 0}},
        {"noise on flat ground without times is no climb",
         [](Lines& l) -> const GeoItem& {
             Fixes fixes = Equator(0, 1, 1000, 0, [](int s) { return 500 + Noise(s); });
             for (Fix& fix : fixes)
                 fix.seconds.reset();
             return l.Line(ItemType::Route, fixes);
         },
         1001,
         {1000, 0.01},
         Absent,
         Absent,
         Absent,
         {0, 0},
         {0, 0},
         {498, 0},
         {502, 0}},
        {"100 m up and 50 m down with noise",
         [](Lines& l) -> const GeoItem& {
             return l.Line(ItemType::Segment, Equator(0, 1, 1500, 0, [](int s) {
                               // Rises 0.1 m a second to 100 at s = 1000, then falls to 50 at s =
                               // 1500. At s = 1000 the noise adds pattern[0] = 2, which gives the
                               // highest point, 102.
                               return (s <= 1000 ? s * 0.1 : 100 - (s - 1000) * 0.1) + Noise(s);
                           }));
         },
         1501,
         {1500, 0.01},
         {1500, 1e-6},
         {1500, 1e-6},
         {1, SpeedTolerance},
         {100, 5},
         {50, 5},
         {-2, 2},
         {102, 2}},
        {"100 m up and 50 m down with noise, no times",
         [](Lines& l) -> const GeoItem& {
             Fixes fixes = Equator(0, 1, 1500, 0, [](int s) {
                 return (s <= 1000 ? s * 0.1 : 100 - (s - 1000) * 0.1) + Noise(s);
             });
             for (Fix& fix : fixes)
                 fix.seconds.reset();
             return l.Line(ItemType::Route, fixes);
         },
         1501,
         {1500, 0.01},
         Absent,
         Absent,
         Absent,
         {100, 5},
         {50, 5},
         {-2, 2},
         {102, 2}},
        {"two segments: the gap between them is no time on the track",
         [](Lines& l) -> const GeoItem& {
             // The second segment starts 3600 s later and 5000 m east. The expected 200 + 200 m,
             // 150 s and 4 m/s count that gap neither as distance nor as time.
             return l.Track({Equator(0, 2, 100, 0), Equator(5000, 4, 50, 3600)});
         },
         152,
         {200 + 200, 0.01},
         {150, 1e-6},
         {150, 1e-6},
         {4, SpeedTolerance},
         Absent,
         Absent,
         Absent,
         Absent},
    };
    // A fresh Lines for each case, so no row's items reach another.
    for (const StatsCase& c : cases) {
        Lines lines;
        const std::optional<geodoc::LineStatistics> stats = geodoc::StatisticsOf(c.make(lines));
        ASSERT_TRUE(stats) << c.what;
        EXPECT_EQ(stats->Points, c.points) << c.what;
        ExpectField(c.what, "length", stats->LengthM, c.length);
        ExpectField(c.what, "duration", stats->DurationS, c.duration);
        ExpectField(c.what, "moving", stats->MovingS, c.moving);
        ExpectField(c.what, "top speed", stats->MaxSpeedMps, c.maxSpeed);
        ExpectField(c.what, "ascent", stats->AscentM, c.ascent);
        ExpectField(c.what, "descent", stats->DescentM, c.descent);
        ExpectField(c.what, "lowest", stats->MinEleM, c.minEle);
        ExpectField(c.what, "highest", stats->MaxEleM, c.maxEle);
    }
}

// 600 m in 300 s, then a 120 s stand: the average is 600 / 420 ≈ 1.43 m/s over the whole duration.
TEST(LineStatistics, SpeedsAreLengthOverDurationAndOverMovingTime)
{
    Lines lines;
    // 600 m in 300 s, of which 120 s standing still at the end.
    Fixes fixes = Equator(0, 2, 300, 0);
    // The standing fixes sit exactly at 600 m with no noise, one a second up to 420 s.
    for (int s = 1; s <= 120; ++s)
        fixes.push_back({0, 600 / MetresPerEquatorDegree, std::nullopt, 300.0 + s});
    const auto stats = geodoc::StatisticsOf(lines.Line(ItemType::Segment, fixes));
    ASSERT_TRUE(stats && stats->AverageSpeedMps && stats->MovingSpeedMps && stats->MovingS);
    EXPECT_NEAR(*stats->AverageSpeedMps, 600.0 / 420, SpeedTolerance);
    // The stop begins where the walk came within the stop radius of it.
    EXPECT_NEAR(*stats->MovingS, 300, geodoc::StopRadiusM / 2);
    // Moving speed is checked against the MovingS the code reports, not against 2 m/s, because the
    // start of the stop is known only to within half a StopRadiusM.
    EXPECT_NEAR(*stats->MovingSpeedMps, 600.0 / *stats->MovingS, SpeedTolerance);
}

TEST(LineStatistics, OnlyRoutesTracksAndSegmentsHaveThem)
{
    Lines lines;
    // A Waypoint built by Point gets no statistics, even though it has a position.
    EXPECT_FALSE(geodoc::StatisticsOf(lines.Point({47, 8}, ItemType::Waypoint)));
    // A folder built on the stack, outside any store, gets none either.
    GeoItem folder;
    folder.Kind = geodoc::ItemKind::Container;
    folder.ItemType = ItemType::Folder;
    EXPECT_FALSE(geodoc::StatisticsOf(folder));
    // An empty track has figures: no points, no length.
    const auto empty = geodoc::StatisticsOf(lines.Track({}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Points, 0u);
    // LengthM is present and 0, while DurationS is missing.
    EXPECT_EQ(empty->LengthM, 0);
    EXPECT_FALSE(empty->DurationS);
}

}  // namespace
