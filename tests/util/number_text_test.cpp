/*
 * Checks the number text helpers against the standard library. FormatGeneral must match, character
 * for character, what ReferenceGeneral builds from the C library's digits, over a table and a
 * large sweep. ParseDouble is held to XML Schema cases and to the exact bits std::from_chars
 * reads. The position check must answer as the latitude and longitude readers do.
 */
#include "util/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The general format as the C library's "%.*e" gives its digits, laid out
// by the same rules: the reference the fast formatter must match.
std::string ReferenceGeneral(double value, int precision)
{
    // Non-finite values and zero are settled before "%e", whose spellings differ; -0.0 also
    // compares equal to 0, so it prints as "0" without a sign.
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";
    char buf[64];
    // A precision of p asks for p - 1 digits after the point, that is p significant digits rounded
    // by the C library; at 15 this is "%.14e".
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
    const std::string sci(buf);
    const auto ePos = sci.find('e');
    const int exponent = std::atoi(sci.c_str() + ePos + 1);
    std::string digits;
    for (std::size_t i = 0; i < ePos; ++i)
        if (sci[i] >= '0' && sci[i] <= '9')
            digits += sci[i];
    // Trailing zeros go, but one digit always stays: 1.0 gives "100000000000000" at precision 15
    // and leaves "1".
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = value < 0 ? "-" : "";
    // The exponent comes from the rounded digits, but the small-value test uses the value itself.
    // At precision 15, 999999999999999.5 rounds to exponent 15 and prints "1E15". The double just
    // below 0.00001 takes the E form even though its digits round to 1.
    if (exponent >= precision || std::fabs(value) < 0.00001) {
        out += digits[0];
        if (digits.size() > 1)
            out += '.' + digits.substr(1);
        return out + 'E' + std::to_string(exponent);
    }
    // A negative exponent n puts -n - 1 zeros after "0.": 0.0001 has exponent -4 and gives "0." +
    // "000" + "1".
    if (exponent < 0)
        return out + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    // Exponent e leaves e + 1 digits before the point: -69.5 has digits "695" and exponent 1, so
    // it gives "69.5". A short run such as "1" at exponent 14 is padded with zeros.
    const auto intDigits = static_cast<std::size_t>(exponent + 1);
    if (digits.size() <= intDigits)
        return out + digits + std::string(intDigits - digits.size(), '0');
    return out + digits.substr(0, intDigits) + '.' + digits.substr(intDigits);
}

}  // namespace

TEST(FormatGeneral, Table)
{
    struct Case {
        double value;
        const char* text;
    };
    // The float cases expect the float's exact double value cut to 15 significant digits, not a
    // short float text; the last literal rounds up to 100 and so prints without a point.
    const Case cases[] = {
        {0.0, "0"},
        {1.0, "1"},
        {-69.5, "-69.5"},
        {static_cast<double>(123.4f), "123.400001525879"},
        {static_cast<double>(48.1172981f), "48.1172981262207"},
        {static_cast<double>(-123.185333f), "-123.185333251953"},
        {0.1, "0.1"},
        {0.0001, "0.0001"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {1e15, "1E15"},
        {123456789012345.0, "123456789012345"},
        {1.5e20, "1.5E20"},
        {-0.5, "-0.5"},
        {2.0 / 3.0, "0.666666666666667"},
        {99.9999999999999999, "100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::FormatGeneral(c.value), c.text) << c.value;
}

// Values of every kind readers format: any double, any float, degrees,
// semicircles, hundred-thousandths, and the neighbours of the notation's
// thresholds.
TEST(FormatGeneral, SameTextAsTheLibraryDigitsOnALargeSweep)
{
    // Edge values: both zeros, 0.00001 and values just below it, fifteen and sixteen integer
    // digits, the smallest subnormal, the largest double and the negated smallest normal.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1e-5,
                                  9.99999e-6,
                                  1e15,
                                  999999999999999.0,
                                  1e16,
                                  5e-324,
                                  1.7976931348623157e308,
                                  -2.2250738585072014e-308,
                                  0.5e-5,
                                  99.99999999999999,
                                  999999999999999.5};
    // Each power of ten is taken with its neighbour on either side and its negative. The lowest
    // powers underflow to zero, whose upward neighbour is the smallest subnormal.
    for (int e = -330; e <= 308; ++e) {
        const double p = std::pow(10.0, e);
        values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL), -p});
    }
    std::mt19937_64 random(20261216);
    std::uniform_int_distribution<std::uint64_t> bits;
    std::uniform_real_distribution<double> degrees(-180.0, 180.0);
    std::uniform_int_distribution<std::int32_t> semicircles(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<std::int32_t> hundredThousandths(-18000000, 18000000);
    // Each round adds a random bit pattern read as a double and 32 of its bits read as a float,
    // skipping non-finite ones. It then adds degrees as a double and as a float, and semicircles
    // and hundred-thousandths turned into degrees.
    for (int i = 0; i < 300000; ++i) {
        const std::uint64_t b = bits(random);
        double d;
        std::memcpy(&d, &b, sizeof d);
        if (std::isfinite(d))
            values.push_back(d);
        const auto b32 = static_cast<std::uint32_t>(b >> 7);
        float f;
        std::memcpy(&f, &b32, sizeof f);
        if (std::isfinite(f))
            values.push_back(f);
        values.push_back(degrees(random));
        values.push_back(static_cast<float>(degrees(random)));
        // 2147483648 semicircles make 180 degrees, so the int32 range covers -180 up to just below
        // 180.
        values.push_back(semicircles(random) * 180.0 / 2147483648.0);
        values.push_back(hundredThousandths(random) / 100000.0);
    }
    // One buffer serves every call, so text left over from a longer earlier value would show. The
    // overload without a precision must equal the reference at 15.
    util::GeneralText buffer;
    for (const double value : values) {
        ASSERT_EQ(util::FormatGeneral(value, buffer), ReferenceGeneral(value, 15)) << value;
        ASSERT_EQ(util::FormatGeneral(value), ReferenceGeneral(value, 15)) << value;
    }
    // Every 37th value at each precision from 1 to 17 keeps the run short while the switch to E
    // form still moves with each precision.
    for (int precision = 1; precision <= 17; ++precision) {
        for (std::size_t i = 0; i < values.size(); i += 37) {
            ASSERT_EQ(util::FormatGeneral(values[i], buffer, precision),
                      ReferenceGeneral(values[i], precision))
                << values[i] << " at precision " << precision;
        }
    }
    // The sweep holds finite values only, so the non-finite spellings are checked here.
    EXPECT_EQ(util::FormatGeneral(std::nan(""), buffer), "NAN");
    EXPECT_EQ(util::FormatGeneral(-HUGE_VAL, buffer), "-INF");
}

// Blanks around the number, a leading sign and an exponent are accepted; a comma, trailing text, a
// second sign or a sign alone are refused.
TEST(ParseDouble, AcceptsWholeNumbersOnly)
{
    EXPECT_DOUBLE_EQ(*util::ParseDouble(" -12.5 "), -12.5);
    EXPECT_DOUBLE_EQ(*util::ParseDouble("+3"), 3.0);
    EXPECT_DOUBLE_EQ(*util::ParseDouble("1e3"), 1000.0);
    EXPECT_FALSE(util::ParseDouble(""));
    EXPECT_FALSE(util::ParseDouble("12,5"));
    EXPECT_FALSE(util::ParseDouble("12.5x"));
    EXPECT_FALSE(util::ParseDouble("+-5"));
    EXPECT_FALSE(util::ParseDouble("+"));
}

// The XML Schema double syntax, finite numbers only.
TEST(ParseDouble, XmlSchemaDoubleSyntax)
{
    // An empty expected value means the text must be refused. Underflow reads as zero, whether it
    // comes from an exponent or a long fraction, while overflow, NaN, infinity words and hex
    // floats are refused.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"4.73e1", 47.3},
        {"8.5e0", 8.5},
        {"1e-05", 0.00001},
        {"1E+2", 100},
        {"-1.5E-1", -0.15},
        {"+.5", 0.5},
        {"1.", 1},
        {"-0", 0},
        {"007.50", 7.5},
        {"\r\n\t 12 \n", 12},
        {"1e-400", 0},
        {"0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000001",
         0},
        {"1e400", std::nullopt},
        {"-1e400", std::nullopt},
        {"9999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "9999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "9999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99999999999999999999999999999999999999999999999999999999999999999999999999999999.5",
         std::nullopt},
        {"NaN", std::nullopt},
        {"nan", std::nullopt},
        {"INF", std::nullopt},
        {"-inf", std::nullopt},
        {"infinity", std::nullopt},
        {"0x1p3", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1.2.3.4", std::nullopt},
        {"1 2", std::nullopt},
        {"--1", std::nullopt},
        {"1,5", std::nullopt},
        {"47.3 N", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> value = util::ParseDouble(c.text);
        // Presence is compared first, so a refused text is never dereferenced.
        ASSERT_EQ(value.has_value(), c.value.has_value());
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *c.value);
        }
    }
}

// Plain decimals of up to 15 digits take a shorter path than the library's
// reading; its value must be the library's to the last bit, and "-0" keeps
// its sign. Long and exponent forms go the library's way and agree too.
TEST(ParseDouble, PlainDecimalsReadToTheLibrarysBits)
{
    // Texts of 1 to 17 digits, with a minus on every third, reach both the short path and the
    // longer one. from_chars reads the same text, which never has a "+", to give the reference.
    std::mt19937_64 random(20261217);
    std::uniform_int_distribution<int> digitCount(1, 17);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int n = 0; n < 200000; ++n) {
        std::string text = (n % 3 == 0) ? "-" : "";
        const int count = digitCount(random);
        // A point position of 0 or of count never meets the loop's test, so those texts are whole
        // numbers.
        const int point = std::uniform_int_distribution<int>(0, count)(random);
        for (int d = 0; d < count; ++d) {
            if (d == point && d > 0)
                text += '.';
            text += static_cast<char>('0' + digit(random));
        }
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        SCOPED_TRACE(text);
        const std::optional<double> value = util::ParseDouble(text);
        ASSERT_TRUE(value);
        std::uint64_t got = 0;
        std::uint64_t want = 0;
        // Bits are compared because == counts -0 and 0 as equal.
        std::memcpy(&got, &*value, sizeof got);
        std::memcpy(&want, &expected, sizeof want);
        ASSERT_EQ(got, want);
    }
    EXPECT_TRUE(std::signbit(*util::ParseDouble("-0")));
    EXPECT_TRUE(std::signbit(*util::ParseDouble("-0.000")));
    EXPECT_EQ(*util::ParseDouble("-47.1234567"), -47.1234567);
    EXPECT_EQ(*util::ParseDouble("179.999999999999"), 179.999999999999);
}

// Latitude takes -90 to 90 and longitude -180 to 180, ends included. Exponent forms count by their
// value, so "-9.1e1", which is -91, is a longitude only.
TEST(ParseLatitudeLongitude, RangesIncludeTheirEnds)
{
    const struct {
        const char* text;
        bool latitude;
        bool longitude;
    } cases[] = {
        {"90", true, true},     {"-90", true, true},   {"90.000001", false, true}, {"-9.1e1", false, true},
        {"180", false, true},   {"-180", false, true}, {"180.0001", false, false}, {"1.81e2", false, false},
        {"1e30", false, false}, {"nan", false, false}, {"4.73e1", true, true},     {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(util::ParseLatitude(c.text).has_value(), c.latitude);
        EXPECT_EQ(util::ParseLongitude(c.text).has_value(), c.longitude);
    }
    EXPECT_TRUE(util::IsValidPosition("47.3", "-179.5"));
    EXPECT_FALSE(util::IsValidPosition("91", "8.5"));
    EXPECT_FALSE(util::IsValidPosition("47.3", "inf"));
}

// A point's position is checked by a shorter way for plain decimals; it must
// answer as reading both coordinates does, at the ends of the ranges, with
// leading zeros, signs, bare points and blanks.
TEST(ParseLatitudeLongitude, PositionCheckAnswersAsReadingBothCoordinates)
{
    // The list probes range ends with extra points and zeros, values just past the ends, leading
    // zeros, signs, bare points, blanks inside and around, exponents and nan.
    const char* const texts[] = {
        "89.999999", "90",  "90.",  "90.0",  "90.0000001", "-90.0000001", "090",     "0090",  "+.5",
        ".",         "-",   "+",    "5.",    "-.",         "179.9999",    "180",     "180.0", "-180.5",
        "181",       "999", "1000", "1.5e1", " 47",        "47 ",         "4 7",     "1.2.3", "",
        "12a",       "--5", "+-5",  "0",     "-0",         "000.000",     "\t8.5\n", "nan"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Each text goes into one slot with a valid value in the other, so the answer rests on
        // that text alone.
        EXPECT_EQ(util::IsValidPosition(text, "8.5"), util::ParseLatitude(text).has_value());
        EXPECT_EQ(util::IsValidPosition("47", text), util::ParseLongitude(text).has_value());
    }
}
