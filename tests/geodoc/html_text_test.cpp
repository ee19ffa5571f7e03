#include "geodoc/html_text.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <set>
#include <string>

namespace geodoc {
namespace {

TEST(HtmlToPlainText, ConvertsFragments)
{
    struct Case {
        const char* html;
        const char* plain;
    };
    const Case cases[] = {
        {"line\r\nbreaks\nand\rCR", "line breaks and\rCR"},
        {"<b>bold</b> text", "bold text"},
        {"<a href=\"x\">link</a>", "link"},
        // An inner "<" before the ">": only the stretch from it goes.
        {"a < b <i>c</i>", "a < b c"},
        {"x <unterminated", "x <unterminated"},
        {"a > b", "a > b"},
        {"a  b   c", "a b c"},
        {"a\t\tb", "a b"},
        {"a \t b", "a   b"},  // the runs are collapsed apart, before tabs turn into spaces
        {"<p>One</p>\r\n<p>Two</p>", "One Two"},
        // Named entities.
        {"A&nbsp;B", "A B"},
        {"caf&eacute;", "café"},
        {"&Eacute;&EACUTE;", "É&EACUTE;"},  // names are case-sensitive
        {"&quot;&lt;&gt;&amp;", "\"<>&"},
        {"&bull;&minus;&trade;&hellip;&euro;", "*-™…€"},
        {"&circ;&tilde;", "ˆ˜"},
        {"&OElig;&Yuml;&mdash;&rsaquo;", "ŒŸ—›"},
        {"AT&T; rocks & rolls;", "AT&T; rocks & rolls;"},
        {"&thisnameistoolong;", "&thisnameistoolong;"},
        // Numeric references.
        {"&#233;&#xe9;&#xE9;", "ééé"},
        {"&#x1D11E;", "\U0001D11E"},
        {"&#128;&#159;", "€Ÿ"},          // Windows-1252 characters
        {"&#9;", "\t"},                  // decoded after the tab step
        {"&#12345678;", "&#12345678;"},  // eleven characters: left as it is
        {"&#1234567", "&#1234567"},      // no ";"
        // An escaped "&" followed by a numeric reference is decoded too, but an
        // escaped "&" followed by a name stays: the named pass has run.
        {"&amp;#65;", "A"},
        {"&amp;lt;", "&lt;"},
        // A reference made by a replacement: ";" closes the earlier one.
        {"&#1234&#59;", "\u04D2"},
        {"&&#35;65;", "A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HtmlToPlainText(c.html), c.plain) << c.html;
}

TEST(HtmlToPlainText, RejectsInvalidNumericReferences)
{
    for (const std::string ref :
         std::initializer_list<const char*>{"&#X41;", "&#0;", "&#xD800;", "&#xFFFE;", "&#1234567;", "&#x;",
                                            "&#;", "&#12a;", "&#x110000;", "&#-5;"}) {
        try {
            HtmlToPlainText("before " + ref + " after");
            ADD_FAILURE() << ref << " was accepted";
        } catch (const XmlCharRefError& e) {
            EXPECT_EQ(std::string(e.what()), ref + " is not a valid XmlCharRef value.");
        }
    }
}

TEST(DecodeCharRef, DecodesTheXmlCharacterRange)
{
    EXPECT_EQ(DecodeCharRef("&#65;"), U'A');
    EXPECT_EQ(DecodeCharRef("&#x41;"), U'A');
    EXPECT_EQ(DecodeCharRef("&#x0041;"), U'A');
    EXPECT_EQ(DecodeCharRef("&#xD;"), U'\r');
    EXPECT_EQ(DecodeCharRef("&#xFFFD;"), U'\uFFFD');
    EXPECT_EQ(DecodeCharRef("&#x10FFFF;"), char32_t{0x10FFFF});
    EXPECT_THROW(DecodeCharRef("&#31;"), XmlCharRefError);
    EXPECT_THROW(DecodeCharRef("&#xDFFF;"), XmlCharRefError);
    EXPECT_THROW(DecodeCharRef("&#99999999999999999999;"), XmlCharRefError);
    EXPECT_THROW(DecodeCharRef("&#65"), XmlCharRefError);
}

TEST(HtmlEntities, HasTheWholeTable)
{
    std::set<std::string_view> names;
    for (const HtmlEntity& e : HtmlEntities())
        names.insert(e.name);
    EXPECT_EQ(names.size(), 132u);  // all distinct
    auto value = [](std::string_view name) {
        for (const HtmlEntity& e : HtmlEntities())
            if (e.name == name)
                return e.value;
        return -1;
    };
    EXPECT_EQ(value("nbsp"), 32);
    EXPECT_EQ(value("bull"), 42);
    EXPECT_EQ(value("minus"), 45);
    EXPECT_EQ(value("circ"), 136);
    EXPECT_EQ(value("tilde"), 152);
    EXPECT_EQ(value("iexcl"), 161);
    EXPECT_EQ(value("yuml"), 255);
    EXPECT_EQ(value("euro"), 8364);
    EXPECT_EQ(value("fnof"), -1);  // not in the table
    // Every Latin-1 name of HTML 4.01 but nbsp has its own code 161-255.
    std::set<int> latin1;
    for (const HtmlEntity& e : HtmlEntities())
        if (e.value >= 161 && e.value <= 255)
            latin1.insert(e.value);
    EXPECT_EQ(latin1.size(), 95u);
}

// The tag step written the plain way: erase and search again.
std::string RemoveTagsByErasing(std::string s)
{
    std::size_t from = 0;
    while (true) {
        const std::size_t open = s.find('<', from);
        if (open == std::string::npos)
            return s;
        const std::size_t close = s.find('>', open + 1);
        if (close == std::string::npos)
            return s;
        const std::size_t inner = s.find('<', open + 1);
        if (inner < close) {
            s.erase(inner, close - inner + 1);
        } else {
            s.erase(open, close - open + 1);
            from = open;
        }
    }
}

TEST(HtmlToPlainText, RemovesTagsLikeTheEraseLoop)
{
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> pick(0, 3);
    std::uniform_int_distribution<int> length(0, 24);
    for (int round = 0; round < 20000; ++round) {
        std::string html;
        for (int i = length(random); i > 0; --i)
            html += "<>ab"[pick(random)];
        ASSERT_EQ(HtmlToPlainText(html), RemoveTagsByErasing(html)) << html;
    }
}

TEST(HtmlToPlainText, HandlesLongTextsWithManyReferences)
{
    std::string html;
    std::string plain;
    for (int i = 0; i < 100000; ++i) {
        html += "&amp;&#233;<br>";
        plain += "&é";
    }
    EXPECT_EQ(HtmlToPlainText(html), plain);
}

}  // namespace
}  // namespace geodoc
