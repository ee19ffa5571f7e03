/*
 * Tests AppendJsonString, which appends one quoted JSON string to a buffer the caller already
 * holds. The Json helper seeds the buffer with "unchanged " and checks that the prefix survives,
 * so appending is checked as well as the text. It returns only what was appended. The tables cover
 * escaping, replacement of bytes that are not valid UTF-8, and a round trip through Qt's JSON
 * parser.
 */
#include "json_writer.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <string>

namespace dump {
namespace {

std::string Json(std::string_view text)
{
    // The prefix is exactly 10 characters, which is why both substr calls use 10.
    std::string out = "unchanged ";
    AppendJsonString(out, text);
    EXPECT_EQ(out.substr(0, 10), "unchanged ");
    return out.substr(10);
}

TEST(AppendJsonString, EscapesWhatJsonRequires)
{
    struct Case {
        std::string text;
        const char* json;
    };
    // Only quote, backslash and control bytes below 0x20 are escaped. DEL (0x7f), '/' and valid
    // multi-byte UTF-8 are expected to pass through as they are.
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"a\r\nb\tc", "\"a\\r\\nb\\tc\""},
        {"\b\f", "\"\\b\\f\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\x7f\""},
        {"Zürich €", "\"Zürich €\""},
        {"\U0001D11E", "\"\U0001D11E\""},
        {"/", "\"/\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Json(c.text), c.json) << c.text;
}

TEST(AppendJsonString, ReplacesBytesThatAreNotUtf8)
{
    struct Case {
        const char* text;
        const char* json;
    };
    // Each rejected byte becomes its own U+FFFD, so the three-byte surrogate yields three
    // replacement characters.
    const Case cases[] = {
        {"caf\xE9", "\"caf\uFFFD\""},                          // a Windows-1252 byte
        {"\x80x", "\"\uFFFDx\""},                              // stray continuation byte
        {"\xC0\xAF", "\"\uFFFD\uFFFD\""},                      // overlong "/"
        {"\xED\xA0\x80", "\"\uFFFD\uFFFD\uFFFD\""},            // a surrogate
        {"\xF4\x90\x80\x80", "\"\uFFFD\uFFFD\uFFFD\uFFFD\""},  // above U+10FFFF
        {"\xE2\x82", "\"\uFFFD\uFFFD\""},                      // cut short
    };
    for (const Case& c : cases)
        EXPECT_EQ(Json(c.text), c.json) << c.text;
}

TEST(AppendJsonString, EveryCharacterRoundTripsThroughAJsonParser)
{
    std::string text;
    // All 128 ASCII values are included, NUL among them. Appending char by char keeps the NUL in
    // the std::string.
    for (int c = 0; c < 128; ++c)
        text += static_cast<char>(c);
    text += "äöü€\U0001F600";
    // The string is wrapped in an array so the parser receives a whole document rather than a bare
    // value.
    const std::string json = "[" + Json(text) + "]";
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    // Equality after conversion back to UTF-8 shows that no character was dropped or altered.
    EXPECT_EQ(doc.array().at(0).toString().toStdString(), text);
}

}  // namespace
}  // namespace dump
