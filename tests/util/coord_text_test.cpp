/*
 * Tests the util coordinate helpers. These are ParseCoordinate, which turns free text into an
 * optional result with degrees and a five-decimal text, plus the degree formatters, angle wrapping
 * and folding, truncation, compass points, and distances on the sphere. The parse tables go
 * through CheckParseTable. It runs each case once as written and once with points and commas
 * swapped, and requires the degrees to equal the expected text read back by ParseDouble. The
 * formatter tests feed their output back into ParseCoordinate, so what is displayed can also be
 * read in again.
 */
#include "util/coord_text.h"
#include "util/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>
#include <string>

using util::CoordKind;

namespace {

constexpr CoordKind Lat = CoordKind::Latitude;
constexpr CoordKind Lon = CoordKind::Longitude;

// The same text with every point written as a comma and every comma as a
// point: either mark must read the same.
std::string SwapDecimalMarks(std::string text)
{
    // For example, "1,234.5" becomes "1.234,5"; both forms must be rejected alike.
    for (char& c : text)
        c = c == '.' ? ',' : c == ',' ? '.' : c;
    return text;
}

struct ParseCase {
    const char* text;
    CoordKind kind;
    const char* expected;  // nullptr: the parse fails
};

void CheckParse(const ParseCase& c, const std::string& text)
{
    SCOPED_TRACE("text \"" + text + "\", kind " + (c.kind == Lat ? "latitude" : "longitude"));
    const auto parsed = util::ParseCoordinate(text, c.kind);
    if (c.expected == nullptr) {
        EXPECT_FALSE(parsed) << "parsed as " << parsed->text;
        return;
    }
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->text, c.expected);
    // Callers may use the number or read the text back: both must agree.
    EXPECT_EQ(parsed->degrees, *util::ParseDouble(c.expected));
}

void CheckParseTable(std::initializer_list<ParseCase> cases)
{
    for (const auto& c : cases) {
        CheckParse(c, c.text);
        CheckParse(c, SwapDecimalMarks(c.text));
    }
}

}  // namespace

TEST(ParseCoordinate, AcceptedTexts)
{
    // Seconds add value/3600, so "40° 30' 36\" S" is -(40 + 0.5 + 0.01) = -40.51. "40 30 15 9"
    // gives 40 + 0.5 + 15/3600 = 40.50417, so a fourth number changes nothing. A compass letter
    // sets the axis whatever kind is passed: "190 E" is a longitude, wrapped to -170.0.
    CheckParseTable({
        {"40.5", Lat, "40.5"},
        {"-40.5", Lat, "-40.5"},
        {"40,5", Lat, "40.5"},
        {"+12", Lat, "12.0"},
        {"40 30", Lat, "40.5"},
        {"40°30'N", Lon, "40.5"},
        {"40° 30' 36\" S", Lat, "-40.51"},
        {"N 40 30 36", Lat, "40.51"},
        {"40 N 30", Lat, "40.5"},
        {"40 30 N 36", Lat, "40.51"},
        {"40 30 15 9", Lat, "40.50417"},
        {"3 15 W", Lat, "-3.25"},
        {"3.25o", Lat, "-3.25"},
        {"-40 N", Lat, "40.0"},
        {"40 S", Lon, "-40.0"},
        {"-40", Lon, "-40.0"},
        {"190 E", Lat, "-170.0"},
        {"540 E", Lat, "180.0"},
        {"-190", Lon, "170.0"},
        {"-180", Lon, "180.0"},
    });
}

TEST(ParseCoordinate, RejectedTexts)
{
    for (const CoordKind kind : {Lat, Lon}) {
        // Each text fails for both kinds and with either decimal mark.
        CheckParseTable({
            {"", kind, nullptr},
            {"   ", kind, nullptr},
            {"\t\r\n", kind, nullptr},
            {"N", kind, nullptr},
            {"°40", kind, nullptr},
            {"1,234.5", kind, nullptr},
            {"1-2", kind, nullptr},
            {"-", kind, nullptr},
            {".", kind, nullptr},
            {"+-40", kind, nullptr},
            {"1.2.3", kind, nullptr},
            {"40 1-2", kind, nullptr},       // bad minutes
            {"40 30 1.2.3", kind, nullptr},  // bad seconds
            {"abc", kind, nullptr},
            // Too large for a double: reported, not turned into infinity.
            {("1" + std::string(400, '0')).c_str(), kind, nullptr},
        });
    }
}

TEST(ParseCoordinate, LettersSeparatorsAndBlanks)
{
    // Letters work in either case, and blanks, ':' and the degree, minute and second marks all
    // separate parts. "40° 30.6'" is 40 + 30.6/60 = 40.51.
    CheckParseTable({
        {"40.5s", Lat, "-40.5"},
        {"40.5 w", Lat, "-40.5"},
        {"n40.5", Lon, "40.5"},
        {"40:30:36", Lat, "40.51"},
        {"40°30'36\"", Lat, "40.51"},
        {"40 30 36", Lat, "40.51"},
        {"40'30\"36", Lat, "40.51"},
        {"40° 30.6'", Lat, "40.51"},
        {"  \t40.5\r\n", Lat, "40.5"},
        {"40 -30", Lat, "40.5"},      // a sign between the parts is skipped
        {"40 S 30 N", Lat, "-40.5"},  // only the first letter counts
        {"5.", Lat, "5.0"},
        {".5", Lat, "0.5"},
        {"0", Lat, "0.0"},
        {"-0", Lon, "0.0"},
    });
}

TEST(ParseCoordinate, MinusOnDegreesCoversMinutesAndSeconds)
{
    // A minus on the degrees negates the whole value: "-69 40" is -(69 + 40/60) = -69.66667. "-0
    // 30" still gives -0.5, so the sign is kept even when the degrees are zero.
    CheckParseTable({
        {"-40 30", Lat, "-40.5"},
        {"-40 30 36", Lat, "-40.51"},
        {"-0 30", Lat, "-0.5"},
        {"-69 40", Lon, "-69.66667"},
        {"-40 30 N", Lat, "40.5"},  // the letter still wins
        {"-3 15 E", Lat, "3.25"},
    });
}

TEST(ParseCoordinate, LatitudeRangeAndRounding)
{
    // A latitude of exactly 90 is held at 89.99999, and anything beyond 90 is refused. Because of
    // the cap, 89.999996, which would round to 90.00000, gives 89.99999. -179.999996 rounds to
    // -180.00000 and is written as 180.0.
    CheckParseTable({
        {"89.99999", Lat, "89.99999"},
        {"90", Lat, "89.99999"},
        {"90 S", Lon, "-89.99999"},
        {"89.999996", Lat, "89.99999"},  // rounding must not reach the pole
        {"90.5", Lat, nullptr},
        {"90 30", Lat, nullptr},
        {"95 S", Lon, nullptr},
        {"-91", Lat, nullptr},
        {"40.123456", Lat, "40.12346"},
        {"40.123454", Lat, "40.12345"},
        {"-179.999996", Lon, "180.0"},  // rounding must not leave (-180, 180]
        {"359.999999", Lon, "0.0"},
        {"360", Lon, "0.0"},
        {"-360", Lon, "0.0"},
    });
}

TEST(ParseCoordinate, HugeLongitudeIsWrappedIntoRange)
{
    // The E makes this a longitude even though Lat is passed.
    const auto parsed = util::ParseCoordinate("100000000000000000000 E", Lat);
    ASSERT_TRUE(parsed);
    // 1e20 is 280 modulo 360.
    EXPECT_EQ(parsed->text, "-80.0");
}

TEST(FormatDegMin, Table)
{
    struct Case {
        CoordKind kind;
        double value;
        const char* text;
    };
    // Degrees are written unsigned, with the letter chosen by the sign, and negative zero counts
    // as north or east. Minutes get at most three decimals: 12.3456789 gives 0.3456789 × 60 =
    // 20.7407, written 20.741.
    const Case cases[] = {
        {Lat, 40.5, "40° 30.0' N"},
        {Lon, -3.25, "3° 15.0' W"},
        {Lat, -0.5, "0° 30.0' S"},
        {Lat, 0.0, "0° 0.0' N"},
        {Lon, 0.0, "0° 0.0' E"},
        {Lat, -0.0, "0° 0.0' N"},
        {Lon, -0.0, "0° 0.0' E"},
        {Lat, 12.3456789, "12° 20.741' N"},
        {Lat, -18.25, "18° 15.0' S"},
        {Lon, -69.66667, "69° 40.0' W"},
        {Lon, 179.5, "179° 30.0' E"},
        {Lat, 10.2501, "10° 15.006' N"},
        {Lat, 10.25, "10° 15.0' N"},
        {Lat, 10.3, "10° 18.0' N"},
        // Minutes that round up to 60 carry into the degrees.
        {Lat, 0.99999999, "1° 0.0' N"},
        {Lon, -69.9999999, "70° 0.0' W"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::FormatDegMin(c.kind, c.value), c.text) << c.value;
}

TEST(FormatDegMin, ParsesBackToTheSamePosition)
{
    // What the panels show is what the user confirms: it must read back.
    struct Case {
        CoordKind kind;
        double value;
    };
    const Case cases[] = {
        {Lat, 40.5},  {Lat, -0.5}, {Lat, 0.0},       {Lat, 12.3456789}, {Lat, -18.10425}, {Lat, 89.5},
        {Lon, -3.25}, {Lon, 0.0},  {Lon, -69.51342}, {Lon, 179.999},    {Lon, -179.75},
    };
    for (const auto& [kind, v] : cases) {
        const std::string text = util::FormatDegMin(kind, v);
        // The letter, not the kind passed, decides the axis.
        const auto parsed = util::ParseCoordinate(text, kind == Lat ? Lon : Lat);
        ASSERT_TRUE(parsed) << text;
        // Minutes carry three decimals: 0.0005' is under 1e-5 degrees.
        EXPECT_NEAR(parsed->degrees, v, 1.0e-5 + 1e-9) << text;
    }
}

TEST(FormatDecimal, Table)
{
    struct Case {
        double value;
        const char* one;
        const char* five;
    };
    // Rounding to one decimal never wraps: 359.96 gives "360.0". A value that rounds to zero loses
    // its sign, so -0.04 gives "0.0" at one decimal. 0.000005 rounds up to 0.00001 at five
    // decimals.
    const Case cases[] = {
        {40.0, "40.0", "40.0"},
        {40.123456, "40.1", "40.12346"},
        {12.34, "12.3", "12.34"},
        {-69.66667, "-69.7", "-69.66667"},
        {0.05, "0.1", "0.05"},
        {359.96, "360.0", "359.96"},
        {-0.04, "0.0", "-0.04"},
        {-0.000004, "0.0", "0.0"},
        {0.000005, "0.0", "0.00001"},
        {0.00001, "0.0", "0.00001"},
        {123456.7, "123456.7", "123456.7"},
        {-2.5, "-2.5", "-2.5"},
        {1e20, "100000000000000000000.0", "100000000000000000000.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util::FormatDecimal1(c.value), c.one) << c.value;
        EXPECT_EQ(util::FormatDecimal5(c.value), c.five) << c.value;
    }
}

TEST(NormaliseDecimalMark, TurnsCommasIntoPoints)
{
    EXPECT_EQ(util::NormaliseDecimalMark("40,5"), "40.5");
    // Only commas change, so "1,234.5" becomes "1.234.5", a text that ParseCoordinate rejects.
    EXPECT_EQ(util::NormaliseDecimalMark("1,234.5"), "1.234.5");
    EXPECT_EQ(util::NormaliseDecimalMark("40.5"), "40.5");
    EXPECT_EQ(util::NormaliseDecimalMark(""), "");
}

TEST(WrapAngles, Table)
{
    struct Case {
        double value;
        double angle360;
        double longitude;
    };
    // WrapLongitude yields (-180, 180], so -180 becomes 180 and 190 becomes -170. For 1e20, 280
    // remains in WrapAngle360, and as a longitude that is -80.
    const Case
        cases[] =
            {
                {0, 0, 0},       {-10, 350, -10},  {400, 40, 40},        {360, 0, 0},
                {-360, 360, 0},  {-720, 360, 0},   {359.5, 359.5, -0.5}, {720.25, 0.25, 0.25},
                {180, 180, 180}, {-180, 180, 180}, {190, 190, -170},     {-190, 170, 170},
                {540, 180, 180}, {1e20, 280, -80},  // whole turns come off exactly even for huge angles
                {-1e20, 80, 80},
            };
    for (const auto& c : cases) {
        EXPECT_EQ(util::WrapAngle360(c.value), c.angle360) << c.value;
        EXPECT_EQ(util::WrapLongitude(c.value), c.longitude) << c.value;
    }
}

TEST(FoldLatitude, KeepsLatitudesInsideThePoles)
{
    struct Case {
        double value;
        double folded;
    };
    // Values beyond a pole are clamped, not folded back: 135 gives 89.99999, not 45.
    const Case cases[] = {
        {45, 45},        {-89.9, -89.9},     {0, 0}, {90, 89.99999}, {-90, -89.99999},
        {135, 89.99999}, {-1000, -89.99999},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::FoldLatitude(c.value), c.folded) << c.value;
}

TEST(TruncToInt, Table)
{
    struct Case {
        double value;
        int truncated;
    };
    // Truncation is toward zero. NaN gives 0, and values outside int saturate to INT_MAX or
    // INT_MIN.
    const Case cases[] = {
        {2.7, 2}, {-2.7, -2},      {0.0, 0},         {-0.5, 0},           {89.999, 89},
        {NAN, 0}, {1e20, INT_MAX}, {-1e20, INT_MIN}, {INFINITY, INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::TruncToInt(c.value), c.truncated) << c.value;
}

TEST(CompassPointOf, Table)
{
    struct Case {
        double heading;
        const char* point;
    };
    // There are eight 45° sectors, with N centred on 0. 22.4 stays N and 22.5 starts NE. Headings
    // are wrapped first, so -90 is W and 720 is N.
    const Case cases[] = {
        {0, "N"},
        {45, "NE"},
        {90, "E"},
        {135, "SE"},
        {180, "S"},
        {225, "SW"},
        {270, "W"},
        {315, "NW"},
        {359, "N"},
        {-90, "W"},
        {720, "N"},
        {-360, "N"},
        {22.4, "N"},
        {22.5, "NE"},
        {337.6, "N"},
        // The factor 0.0222222 falls just short of 1/45: a heading exactly
        // on a later boundary stays in the sector before it.
        {67.5, "NE"},
        {337.5, "NW"},
        {67.6, "E"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::CompassPointOf(c.heading), c.point) << c.heading;
}

TEST(SurfaceDistance, KnownDistances)
{
    EXPECT_EQ(util::SurfaceDistance(-18.10425, -69.51342, -18.10425, -69.51342), 0.0);
    // On a sphere of radius 6378137 m, one degree is 111319.49 m both along the equator and along
    // a meridian.
    EXPECT_NEAR(util::SurfaceDistance(0, 0, 0, 1), 111319.49, 0.01);
    EXPECT_NEAR(util::SurfaceDistance(0, 0, 1, 0), 111319.49, 0.01);
    EXPECT_NEAR(util::SurfaceDistance(10, 20, 11, 20), util::SurfaceDistance(11, 20, 10, 20), 1e-6);

    const double halfCircumference = 6378137.0 * std::numbers::pi;
    EXPECT_NEAR(util::SurfaceDistance(0, 0, 0, 180), halfCircumference, 0.01);
    EXPECT_NEAR(util::SurfaceDistance(90, 0, -90, 0), halfCircumference, 0.01);
}

TEST(SurfaceDistance, RoundingPastTheCosineRangeIsNotAFault)
{
    // For these pairs the cosine of the angle computes a hair beyond -1 or 1.
    // Antipodal points are half the globe apart, not 0 metres.
    const double halfCircumference = 6378137.0 * std::numbers::pi;
    EXPECT_NEAR(util::SurfaceDistance(-87.5, 0, 87.5, 180), halfCircumference, 1.0);
    EXPECT_NEAR(util::SurfaceDistance(-84.9, 0, 84.9, 180), halfCircumference, 1.0);
    // Near the pole, two points a millionth of a degree apart have a cosine that rounds to 1, so
    // the result is exactly 0.
    EXPECT_EQ(util::SurfaceDistance(-87.5, 10, -87.5, 10.000001), 0.0);
}

TEST(SlantDistance, HeightCountsAboveOneMetre)
{
    const double s = util::SurfaceDistance(0, 0, 0, 0.001);
    // The arguments are latitude, longitude and height for each point. Height differences of up to
    // 1 m are ignored (1, 101 - 100 and 0.5 all give s). 100 m makes the result the hypotenuse,
    // and an identical position 150 m apart in height gives 150.
    EXPECT_EQ(util::SlantDistance(0, 0, 0, 0, 0.001, 1), s);
    EXPECT_EQ(util::SlantDistance(0, 0, 101, 0, 0.001, 100), s);
    EXPECT_EQ(util::SlantDistance(0, 0, 0, 0, 0.001, 0.5), s);
    EXPECT_NEAR(util::SlantDistance(0, 0, 0, 0, 0.001, 100), std::hypot(s, 100.0), 1e-9);
    EXPECT_EQ(util::SlantDistance(5, 5, 0, 5, 5, 150), 150.0);
}

TEST(DefaultPosition, LiesAmongTheBuiltInWaypoints)
{
    const util::LatLon p = util::DefaultPosition();
    // The built-in sample waypoints around Taapaca.
    const util::LatLon waypoints[] = {
        {-18.39833, -69.84167}, {-18.36667, -69.83333}, {-18.10425, -69.51342},
        {-18.2291, -69.62945},  {-18.50592, -69.7279},
    };
    // 40 km is the allowed distance from every listed waypoint.
    for (const auto& w : waypoints)
        EXPECT_LT(util::SurfaceDistance(p.lat, p.lon, w.lat, w.lon), 40000.0)
            << "waypoint " << w.lat << ", " << w.lon;

    // The fields start with these texts; pressing select must accept them.
    const auto lat = util::ParseCoordinate(util::FormatDegMin(Lat, p.lat), Lat);
    const auto lon = util::ParseCoordinate(util::FormatDegMin(Lon, p.lon), Lon);
    ASSERT_TRUE(lat && lon);
    EXPECT_NEAR(lat->degrees, p.lat, 1e-5);
    EXPECT_NEAR(lon->degrees, p.lon, 1e-5);
}
