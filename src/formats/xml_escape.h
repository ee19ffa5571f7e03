#pragma once
// Texts and numbers as the file writers put them into XML. The output is
// always well-formed UTF-8: ill-formed UTF-8 and the characters XML 1.0
// cannot hold (C0 controls other than tab, line feed and carriage return;
// U+FFFE, U+FFFF) become U+FFFD.
#include <string>
#include <string_view>

#include "geodoc/geo_item.h"

namespace formats {

// `text` as XML character data or a double-quoted attribute value: "&",
// "<", ">" and '"' as references, and a carriage return as "&#13;" so that
// the parser's line-end normalisation does not take it (CR LF stays CR LF).
void AppendXmlText(std::string& out, std::string_view text);

// <tag>text</tag> with the text as AppendXmlText writes it.
void AppendXmlElement(std::string& out, std::string_view tag, std::string_view text);

// A valid time as its UTC instant (geodoc::FormatUtcIsoTime) between
// `before` and `after`; nothing for a time that is not valid.
void AppendUtcTime(std::string& out, std::string_view before, const geodoc::GeoTime& time,
                   std::string_view after);

// `text` as HTML that KML readers turn back into it (a KML description is
// HTML): "&", "<", ">", line breaks, tabs and the blanks that HTML would
// collapse or trim as character references. Plain XML text where nothing
// needs a reference, else a CDATA section (it never holds "]]>": ">" is a
// reference).
void AppendHtmlDescription(std::string& out, std::string_view text);

// A coordinate or altitude text as an xsd:decimal: a text that is one
// already (blanks around it dropped) as it is, any other number in the XML
// Schema double syntax ("4.73e1", "1E-6") in plain decimals with every
// digit it needs to read back as the same double. False, with nothing
// appended, for a text that is no number.
bool AppendDecimal(std::string& out, std::string_view text);

}  // namespace formats
