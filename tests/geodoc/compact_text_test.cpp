/*
 * Checks CompactText, a text type that keeps up to 15 bytes inside the object and longer texts
 * elsewhere, through its public surface only: size, view, c_str termination, copies, moves,
 * assignment from views into its own storage, and comparison and streaming. Each test uses texts
 * on both sides of the 15-byte limit, so both storage kinds and every switch between them are
 * reached.
 */
#include "geodoc/compact_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <utility>

namespace geodoc {
namespace {

// Lengths around the inline capacity of 15 bytes.
TEST(CompactText, HoldsTextsOfEveryLengthAroundTheInlineLimit)
{
    // 14 to 17 straddle the limit, 0 is the empty case and 5000 a large out-of-line text; strlen
    // of c_str must equal n because the filler byte is never zero, so a missing terminator would
    // show as a longer length.
    for (std::size_t n : {0u, 1u, 14u, 15u, 16u, 17u, 100u, 5000u}) {
        const std::string text(n, 'x');
        const CompactText t(text);
        EXPECT_EQ(t.size(), n);
        EXPECT_EQ(t.view(), text);
        EXPECT_EQ(t.empty(), n == 0);
        EXPECT_EQ(std::strlen(t.c_str()), n) << "terminator of a " << n << "-byte text";
    }
}

TEST(CompactText, KeepsBytesOutsideAsciiAndEmbeddedZeros)
{
    // The length 28 is passed explicitly so the embedded zero byte and the bytes after it are
    // kept; comparing views rather than c_str is what catches a text cut short at that zero.
    const std::string text("Z\xC3\xBCrich\0see with a long tail", 28);
    const CompactText t(text);
    EXPECT_EQ(t.view(), text);
}

TEST(CompactText, CopiesAndMovesAreIndependent)
{
    // One text fits inline and the 40-byte one does not, so copy and move are checked for both
    // storage kinds; b is reassigned to show that the copy shares nothing with a.
    for (const std::string& text : {std::string("short"), std::string(40, 'L')}) {
        CompactText a(text);
        CompactText b(a);
        b = "other";
        EXPECT_EQ(a, text);
        CompactText c(std::move(a));
        EXPECT_EQ(c, text);
        EXPECT_TRUE(a.empty());  // NOLINT(bugprone-use-after-move): moved-from is empty
        CompactText d;
        d = std::move(c);
        EXPECT_EQ(d, text);
        d = d;  // self-assignment keeps the text
        EXPECT_EQ(d, text);
    }
}

TEST(CompactText, AssignsFromAPartOfItself)
{
    // The 34-byte text lives outside the object, and its last 4 bytes are assigned while the view
    // still points into that storage, so the test requires the bytes to be taken before the old
    // storage is given up.
    CompactText t(std::string(30, 'a') + "tail");
    t = t.view().substr(30);
    EXPECT_EQ(t, "tail");
    CompactText u("0123456789abcdefghijkl");
    // Here 18 bytes from offset 2 of a 22-byte text: both lengths are over 15, so source and
    // target overlap within the same out-of-line storage.
    u = u.view().substr(2, 18);
    EXPECT_EQ(u, "23456789abcdefghij");
}

// std::string_view{} carries a null pointer, and copying from a null pointer
// is undefined even for zero bytes (UBSan reports it).
TEST(CompactText, TakesAnEmptyViewWithoutData)
{
    const std::string_view none;
    // Guards the premise of the test: a default view must really carry a null pointer.
    ASSERT_EQ(none.data(), nullptr);
    const CompactText made(none);
    EXPECT_TRUE(made.empty());
    EXPECT_STREQ(made.c_str(), "");
    for (const std::string& before : {std::string(), std::string("short"), std::string(40, 'L')}) {
        CompactText t(before);
        t = none;
        EXPECT_TRUE(t.empty()) << before;
        EXPECT_STREQ(t.c_str(), "") << before;
    }
}

// Every change of storage: inline to inline (also from an overlapping part
// of itself, at each copy width), inline to heap, heap to inline, heap to heap.
TEST(CompactText, AssignsAcrossInlineAndHeapStorage)
{
    const std::string shortText = "0123456789abc";
    const std::string longText = "0123456789abcdefghijklmnopqrstuvwxyz";
    struct Case {
        std::string before;
        std::size_t from;  // the new text is before.substr(from, count) of itself
        std::size_t count;
    };
    // For example {longText, 20, 15} turns 36 bytes into exactly 15 and lands inline at the limit,
    // while {longText, 1, 16} stays out of line by one byte; the two zero counts take an empty
    // tail from the end.
    const Case cases[] = {
        {shortText, 0, 3},  {shortText, 10, 2}, {shortText, 1, 5}, {shortText, 2, 11}, {shortText, 13, 0},
        {shortText, 0, 13}, {longText, 20, 15}, {longText, 1, 16}, {longText, 0, 36},  {longText, 36, 0},
    };
    for (const Case& c : cases) {
        const std::string expected = c.before.substr(c.from, c.count);
        SCOPED_TRACE(c.before + " -> " + expected);
        CompactText self(c.before);
        self = self.view().substr(c.from, c.count);
        EXPECT_EQ(self, expected);
        EXPECT_EQ(std::strlen(self.c_str()), expected.size());
        // The same result is also assigned from an independent string into one text that starts
        // inline and one that starts out of line.
        for (const std::string& other : {shortText, longText}) {
            CompactText t(other);
            t = std::string_view(expected);
            EXPECT_EQ(t, expected);
            EXPECT_EQ(std::strlen(t.c_str()), expected.size());
        }
    }
}

TEST(CompactText, TakesEveryKindOfText)
{
    struct Pair {
        CompactText a;
        CompactText b;
    };
    const std::string text = "from a std::string";
    const std::string_view view = "from a view";
    // Aggregate initialization from a literal and from a std::string only compiles if CompactText
    // converts implicitly from each.
    Pair p = {"literal", text};
    EXPECT_EQ(p.a, "literal");
    EXPECT_EQ(p.b, text);
    p = {view, std::string(20, 'x')};
    EXPECT_EQ(p.a, view);
    p.a = "again";
    p.b = text;
    p.a = view;
    p.b = std::string("temporary");
    EXPECT_EQ(p.a, "from a view");
    EXPECT_EQ(p.b, std::string("temporary"));
}

TEST(CompactText, ComparesAndPrintsAsText)
{
    const CompactText t("noname");
    EXPECT_TRUE(t == "noname");
    EXPECT_TRUE("noname" == t);
    EXPECT_FALSE(t == std::string("nonam"));
    EXPECT_TRUE(t == CompactText("noname"));
    EXPECT_TRUE(t == std::string_view("noname"));
    EXPECT_TRUE(std::string("noname") == t);
    EXPECT_TRUE(t != "other");
    std::ostringstream out;
    out << t;
    EXPECT_EQ(out.str(), "noname");
}

}  // namespace
}  // namespace geodoc
