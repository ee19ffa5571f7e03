#include "util/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* Rep = "\xEF\xBF\xBD";

TEST(RepairUtf8, IllFormedSequencesBecomeReplacementCharacters)
{
    const std::string r = Rep;
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain ASCII", "plain ASCII"},
        {"Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x97\xBA", "Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x97\xBA"},
        {"a\x80z", "a" + r + "z"},            // lone continuation byte
        {"Z\xFCrich", "Z" + r + "rich"},      // Latin-1 byte in a UTF-8 text
        {"\xE2\x82", r},                      // cut at the end: one replacement
        {"\xE2\x82z", r + "z"},               // cut before another character
        {"\xC0\xAF", r + r},                  // overlong "/"
        {"\xE0\x80\xAF", r + r + r},          // overlong, second byte out of range
        {"\xED\xA0\x80", r + r + r},          // surrogate D800
        {"\xF4\x90\x80\x80", r + r + r + r},  // beyond U+10FFFF
        {"\xF5\x80", r + r},                  // no such lead byte
        {"\xF0\x9F\x97", r},                  // four-byte character cut
        {"\xFF\xFE", r + r},
        {std::string("a\0b", 3), std::string("a\0b", 3)},  // NUL is a character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(util::RepairUtf8(c.in), c.out);
        EXPECT_EQ(util::IsValidUtf8(c.in), c.in == c.out);
        EXPECT_TRUE(util::IsValidUtf8(util::RepairUtf8(c.in)));
    }
}

}  // namespace
