/*
 * Checks the code page conversion both ways: every byte from 1 to 255 that has a mapping comes
 * back unchanged through UTF-8, and sample texts convert as expected.
 */
#include "util/cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, RoundTripsEveryDefinedByte)
{
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const std::string utf8 = util::Cp1252ToUtf8(one);
        // A zero mapping marks a byte with no character, which cannot come back, so only its UTF-8
        // form is checked.
        if (util::Cp1252ToUnicode(static_cast<unsigned char>(b)) == 0) {
            EXPECT_EQ(utf8, "\xEF\xBF\xBD") << b;
            continue;
        }
        EXPECT_EQ(util::Utf8ToCp1252(utf8), one) << b;
    }
}

TEST(Cp1252, KnownCharacters)
{
    EXPECT_EQ(util::Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");  // euro sign
    EXPECT_EQ(util::Cp1252ToUtf8("M\xFCnchen"), "M\xC3\xBCnchen");
    EXPECT_EQ(util::Utf8ToCp1252("\xC3\xA9t\xC3\xA9"), "\xE9t\xE9");
    // Characters the code page lacks, and broken sequences, become "?".
    EXPECT_EQ(util::Utf8ToCp1252("\xE6\x9D\xB1"
                                 "x"),
              "?x");
    EXPECT_EQ(util::Utf8ToCp1252("a\xC3"), "a?");
    EXPECT_EQ(util::Utf8ToCp1252("\xF0\x9F\x98\x80"), "?");
}
