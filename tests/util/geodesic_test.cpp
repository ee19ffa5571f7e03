#include "util/geodesic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Degrees, minutes and seconds to degrees.
double Dms(int d, int m, double s)
{
    const double value = std::abs(d) + m / 60.0 + s / 3600.0;
    return d < 0 ? -value : value;
}

struct DistanceCase {
    const char* what;
    double lat1, lon1, lat2, lon2;
    double metres;
    double tolerance;
};

TEST(EllipsoidDistance, KnownLines)
{
    constexpr double a = 6378137.0;
    constexpr double degree = 3.14159265358979323846 / 180;
    const DistanceCase cases[] = {
        // Vincenty's worked example, Flinders Peak to Buninyong (Geoscience
        // Australia): 54 972.271 m.
        {"Flinders Peak - Buninyong", Dms(-37, 57, 3.72030), Dms(144, 25, 29.52440), Dms(-37, 39, 10.15610),
         Dms(143, 55, 35.38390), 54972.271, 0.001},
        // Along the equator the geodesic is the equator itself.
        {"equator 1 degree", 0, 10, 0, 11, a * degree, 0.001},
        {"equator over 180", 0, 179.99, 0, -179.99, a * 0.02 * degree, 0.001},
        {"same point", 47.3, 8.5, 47.3, 8.5, 0, 0},
        // Pole to pole: twice the quarter meridian, 10 001 965.729 m.
        {"pole to pole", 90, 0, -90, 0, 2 * 10001965.729, 0.01},
    };
    for (const DistanceCase& c : cases) {
        EXPECT_NEAR(util::EllipsoidDistance(c.lat1, c.lon1, c.lat2, c.lon2), c.metres, c.tolerance) << c.what;
        EXPECT_NEAR(util::EllipsoidDistance(c.lat2, c.lon2, c.lat1, c.lon1), c.metres, c.tolerance) << c.what;
    }
}

TEST(EllipsoidDistance, NearlyAntipodalPointsStillGetADistance)
{
    // Vincenty's iteration does not settle here; the sphere stands in. The
    // shortest path runs near a pole, about half a meridian long.
    for (const auto& [lat, lon] : {std::pair{0.5, 179.7}, std::pair{0.0, 179.9}, std::pair{-0.2, 179.95}}) {
        const double d = util::EllipsoidDistance(0, 0, lat, lon);
        EXPECT_TRUE(std::isfinite(d)) << lat << " " << lon;
        EXPECT_NEAR(d, 20003931.0, 0.006 * 20003931.0) << lat << " " << lon;
    }
}

TEST(EllipsoidDistance, ShortLinesAgreeWithTheLongWay)
{
    // Lines of about a kilometre are measured by the iteration; their halves
    // are short enough for the tangent plane. The halves must add up to the
    // whole: the middle in degrees lies within centimetres of the geodesic,
    // which lengthens the two halves by far less than a micrometre.
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> latitude(-85, 85);
    std::uniform_real_distribution<double> longitude(-180, 180);
    std::uniform_real_distribution<double> step(-0.007, 0.007);
    for (int i = 0; i < 2000; ++i) {
        const double lat1 = latitude(random);
        const double lon1 = longitude(random);
        const double lat2 = lat1 + step(random);
        const double lon2 = lon1 + step(random);
        const double whole = util::EllipsoidDistance(lat1, lon1, lat2, lon2);
        const double midLat = (lat1 + lat2) / 2;
        const double midLon = (lon1 + lon2) / 2;
        const double halves = util::EllipsoidDistance(lat1, lon1, midLat, midLon) +
                              util::EllipsoidDistance(midLat, midLon, lat2, lon2);
        ASSERT_NEAR(halves, whole, 1e-4) << lat1 << " " << lon1 << " to " << lat2 << " " << lon2;
    }
    // Across the 180th meridian the plane takes the short way round.
    EXPECT_NEAR(util::EllipsoidDistance(0, 179.9999, 0, -179.9999),
                6378137.0 * 0.0002 * 3.14159265358979323846 / 180, 1e-4);
}

}  // namespace
