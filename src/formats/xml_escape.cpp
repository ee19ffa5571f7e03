/*
 * Turns document texts and numbers into XML for the writers. Every text that needs it goes through
 * XmlChars, which repairs ill-formed UTF-8 and swaps forbidden controls and the two non-characters
 * for Replacement, then through per-character references. AppendXmlText copies a leading plain
 * ASCII run directly, so most texts skip that work. Descriptions get their own HTML escaping and
 * may be wrapped in CDATA. Coordinate texts are checked or rewritten as xsd:decimal.
 */
#include "formats/xml_escape.h"

#include <charconv>

#include "geodoc/geo_time.h"
#include "util/number_text.h"
#include "util/utf8_text.h"

namespace formats {
namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

bool IsAllowedControl(unsigned char c)
{
    return c == '\t' || c == '\n' || c == '\r';
}

// U+FFFE or U+FFFF at `at` (EF BF BE, EF BF BF).
bool IsNonCharacter(std::string_view text, std::size_t at)
{
    // Masking the low bit accepts BE and BF in one test; the bound keeps all three bytes inside
    // `text`.
    return at + 2 < text.size() && static_cast<unsigned char>(text[at]) == 0xEF &&
           static_cast<unsigned char>(text[at + 1]) == 0xBF &&
           (static_cast<unsigned char>(text[at + 2]) & 0xFE) == 0xBE;
}

// `text` with everything XML 1.0 cannot hold replaced by U+FFFD; `text`
// itself when it holds nothing of that (the usual case), else a view of
// `storage`.
std::string_view XmlChars(std::string_view text, std::string& storage)
{
    bool nonAscii = false;
    bool control = false;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        nonAscii |= b >= 0x80;
        control |= b < 0x20 && !IsAllowedControl(b);
    }
    // ASCII without forbidden controls returns the input view without copying.
    if (!nonAscii && !control)
        return text;
    // Repair happens only when a byte of 0x80 or above is present and the text is not valid UTF-8;
    // `text` then views `storage`.
    if (nonAscii && !util::IsValidUtf8(text)) {
        storage = util::RepairUtf8(text);
        text = storage;
    }
    // The result is built in a separate string because `text` may view `storage`; moving it into
    // `storage` only after the loop keeps that view valid while it is read.
    std::string clean;
    clean.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto b = static_cast<unsigned char>(text[at]);
        if (b < 0x20 && !IsAllowedControl(b)) {
            clean += Replacement;
        } else if (b == 0xEF && IsNonCharacter(text, at)) {
            clean += Replacement;
            // Skips the two following bytes of the non-character so they are not copied as well.
            at += 2;
        } else {
            clean += text[at];
        }
    }
    storage = std::move(clean);
    return storage;
}

// The reference an XML text needs for `c`; empty for none.
std::string_view XmlReference(char c)
{
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        case '\r':
            return "&#13;";
        default:
            return {};
    }
}

bool IsPlainXmlByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    // Tab, line feed and carriage return are below 0x20, so they take the slow path, where only
    // the carriage return becomes a reference.
    return b >= 0x20 && b < 0x80 && XmlReference(c).empty();
}

// An xsd:decimal: an optional sign, digits with at most one ".", at least
// one digit.
bool IsXsdDecimal(std::string_view text)
{
    // Examples: "-.5" and "47." pass, while ".", "", "1e5" and "1.2.3" fail.
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    bool digit = false;
    bool point = false;
    for (; at < text.size(); ++at) {
        if (text[at] >= '0' && text[at] <= '9') {
            digit = true;
        } else if (text[at] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

std::string_view TrimBlanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

void AppendXmlText(std::string& out, std::string_view text)
{
    // Example: for "a<b" the plain run "a" is copied as is, and "<b" then goes through XmlChars
    // and becomes "&lt;b".
    std::size_t plain = 0;
    while (plain < text.size() && IsPlainXmlByte(text[plain]))
        ++plain;
    out.append(text.substr(0, plain));
    if (plain == text.size())
        return;
    std::string storage;
    // `storage` lives in this function, so the view XmlChars returns stays valid for the whole
    // loop.
    for (const char c : XmlChars(text.substr(plain), storage)) {
        const std::string_view reference = XmlReference(c);
        if (reference.empty())
            out += c;
        else
            out += reference;
    }
}

void AppendXmlElement(std::string& out, std::string_view tag, std::string_view text)
{
    out += '<';
    out += tag;
    out += '>';
    AppendXmlText(out, text);
    out += "</";
    out += tag;
    out += '>';
}

void AppendUtcTime(std::string& out, std::string_view before, const geodoc::GeoTime& time,
                   std::string_view after)
{
    geodoc::IsoTimeText buffer;
    const std::string_view text = geodoc::FormatUtcIsoTime(time, buffer);
    // A time that is not valid yields an empty text, and then neither `before` nor `after` is
    // written.
    if (text.empty())
        return;
    out += before;
    out += text;
    out += after;
}

void AppendHtmlDescription(std::string& out, std::string_view text)
{
    std::string storage;
    // Cleaned first, so the CDATA below holds only characters XML allows.
    text = XmlChars(text, storage);
    std::string html;
    html.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        switch (const char c = text[at]) {
            case '&':
                html += "&amp;";
                break;
            case '<':
                html += "&lt;";
                break;
            case '>':
                html += "&gt;";
                break;
            case '\r':
                html += "&#13;";
                break;
            case '\n':
                html += "&#10;";
                break;
            case '\t':
                html += "&#9;";
                break;
            case ' ':
                // HTML collapses runs of blanks, and the reader trims both ends.
                if (at == 0 || at + 1 == text.size() || text[at - 1] == ' ')
                    html += "&#32;";
                else
                    html += ' ';
                break;
            default:
                html += c;
        }
    }
    // Without any "&" nothing was turned into a reference, so the text is plain XML; with one,
    // CDATA keeps the references literal for the HTML layer instead of the XML parser resolving
    // them.
    if (html.find('&') == std::string::npos) {
        out += html;
        return;
    }
    out += "<![CDATA[";
    out += html;
    out += "]]>";
}

bool AppendDecimal(std::string& out, std::string_view text)
{
    text = TrimBlanks(text);
    if (IsXsdDecimal(text)) {
        // Texts already in xsd:decimal form are copied unchanged, so "+047.30" keeps its sign and
        // zeros.
        out.append(text);
        return true;
    }
    const std::optional<double> value = util::ParseDouble(text);
    // A text util::ParseDouble gives no value for appends nothing and returns false.
    if (!value)
        return false;
    // The shortest fixed form that reads back as the same double; a double
    // has at most 309 integer digits and 1074 decimals.
    char buffer[1100];
    // Example: "4.73e1" is written as "47.3" and "1E-6" as "0.000001".
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, *value, std::chars_format::fixed);
    out.append(buffer, written.ptr);
    return true;
}

}  // namespace formats
