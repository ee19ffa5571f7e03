/*
 * Splits gazetteer text into line and field views without copying. Every view points into the
 * caller's text, which must outlive them.
 */
#include "text_fields.h"

namespace databuild {

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        // Past the last LF, start reaches the size and the loop ends. A text ending in LF
        // therefore gives no empty last line, while a text of two LFs gives two empty lines.
        start = end + 1;
    }
    return lines;
}

std::vector<std::string_view> SplitTabs(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        // Empty fields are kept: two adjacent tabs yield an empty field between them, and a
        // trailing tab adds an empty last field.
        fields.push_back(
            line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

}  // namespace databuild
