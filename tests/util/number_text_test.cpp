#include "util/number_text.h"

#include <gtest/gtest.h>

TEST(FormatGeneral, Table)
{
    struct Case {
        double value;
        const char* text;
    };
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
