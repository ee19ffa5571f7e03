#pragma once
// HTML fragments (KML descriptions) as plain text, with entity and numeric
// character references resolved. Text is UTF-8.
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace geodoc {

// An invalid numeric character reference; the message is
// "<reference> is not a valid XmlCharRef value.". It ends the read that
// asked for the conversion.
class XmlCharRefError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HtmlEntity {
    std::string_view name;  // between "&" and ";", case-sensitive
    int value;              // the numeric reference that replaces it
};

// The 132 entities known to HtmlToPlainText: the HTML 4.01 values, except
// nbsp (a plain space), bull ("*"), minus ("-"), circ (136) and tilde (152).
std::span<const HtmlEntity> HtmlEntities();

// Line breaks become spaces, tags are removed, runs of blanks collapse, then
// named and numeric character references are resolved. Throws
// XmlCharRefError for an invalid numeric reference.
std::string HtmlToPlainText(std::string_view text);

// The code point of a reference "&#N;" (decimal) or "&#xH;" (hexadecimal,
// lower-case x). It must be a character of XML 1.0: 0x9, 0xA, 0xD,
// 0x20-0xD7FF, 0xE000-0xFFFD or 0x10000-0x10FFFF. Throws XmlCharRefError.
char32_t DecodeCharRef(std::string_view reference);

}  // namespace geodoc
