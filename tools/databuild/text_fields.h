#pragma once
// Lines and tab-separated fields of the gazetteer's text files.
#include <string_view>
#include <vector>

namespace databuild {

// The lines of a text, without their LF or CR LF ends; a last line without
// an end counts, an empty text has none.
std::vector<std::string_view> SplitLines(std::string_view text);

// The fields of a line between tabs; a line without tabs is one field.
std::vector<std::string_view> SplitTabs(std::string_view line);

}  // namespace databuild
