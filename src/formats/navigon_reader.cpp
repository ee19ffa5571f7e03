#include "formats/navigon_reader.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

#include "formats/lined_file_stream.h"
#include "util/number_text.h"

namespace formats {
namespace {

using geodoc::Element;
using geodoc::ElementName;

// One waypoint of a line.
struct NavigonPoint {
    std::string_view name;
    std::string lat;
    std::string lon;
};

// What a line gave: a waypoint, nothing (the line is skipped), or a break
// in the file's layout that ends the read.
enum class LineResult { Waypoint, Skipped, Broken };

using LineParser = LineResult (*)(std::string_view line, NavigonPoint& point);

// A bracket group "[...]" at or after `from`: its content, and `from` moved
// behind its "]". None when "[" or the "]" after it is missing.
std::optional<std::string_view> TakeBracketGroup(std::string_view line, std::size_t& from)
{
    const std::size_t open = line.find('[', from);
    if (open == std::string_view::npos)
        return std::nullopt;
    const std::size_t close = line.find(']', open + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    from = close + 1;
    return line.substr(open + 1, close - open - 1);
}

bool IsNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// The number at `from` (blanks before it skipped): the longest run of
// "+-.0123456789eE"; `from` is left behind it. Whether it is a number at all
// is for the geo-document to judge, which drops the point if not.
std::string_view TakeNumber(std::string_view line, std::size_t& from)
{
    while (from < line.size() && (line[from] == ' ' || line[from] == '\t'))
        ++from;
    const std::size_t start = from;
    while (from < line.size() && IsNumberChar(line[from]))
        ++from;
    return line.substr(start, from - start);
}

// The number field behind the next "|" at or after `from`; empty when there
// is no further "|".
std::string_view NextNumberField(std::string_view line, std::size_t& from)
{
    const std::size_t bar = from <= line.size() ? line.find('|', from) : std::string_view::npos;
    if (bar == std::string_view::npos) {
        from = line.size();
        return {};
    }
    from = bar + 1;
    return TakeNumber(line, from);
}

LineResult ParseMN6Line(std::string_view line, NavigonPoint& point)
{
    std::size_t at = 0;
    const std::optional<std::string_view> first = TakeBracketGroup(line, at);
    if (!first)
        return LineResult::Skipped;
    const std::size_t firstBar = first->find('|');
    point.name = firstBar == std::string_view::npos ? std::string_view() : first->substr(0, firstBar);
    if (!TakeBracketGroup(line, at) || !TakeBracketGroup(line, at))
        return LineResult::Broken;
    const std::size_t nameStart = line.find('|', at);
    if (nameStart == std::string_view::npos)
        return LineResult::Broken;
    const std::size_t nameEnd = line.find('|', nameStart + 1);
    if (nameEnd == std::string_view::npos)
        return LineResult::Broken;
    const std::string_view nameField = line.substr(nameStart + 1, nameEnd - nameStart - 1);
    if (!nameField.empty())
        point.name = nameField;

    at = nameEnd;
    NextNumberField(line, at);  // not used
    const std::string_view lon = NextNumberField(line, at);
    const std::string_view lat = NextNumberField(line, at);
    if (lon.empty() || lat.empty())
        return LineResult::Skipped;
    point.lon = lon;
    point.lat = lat;
    return LineResult::Waypoint;
}

// A coordinate field of versions 5 and 4, rounded to a 32-bit float and
// written in general format with 15 significant digits.
std::optional<std::string> CoordinateText(std::string_view field)
{
    const std::optional<double> value = util::ParseDouble(field);
    if (!value)
        return std::nullopt;
    const auto rounded = static_cast<float>(*value);
    if (!std::isfinite(rounded))
        return std::nullopt;
    return util::FormatGeneral(rounded, 15);
}

// Versions 5 and 4: the 1-based field numbers of name and longitude; the
// latitude follows the longitude.
template <int NameField, int LonField>
LineResult ParseFieldLine(std::string_view line, NavigonPoint& point)
{
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t bar = line.find('|', start);
        std::string_view field = TrimLine(line.substr(start, bar - start));
        fields.push_back(field == "-" ? std::string_view() : field);
        if (bar == std::string_view::npos || fields.size() > LonField)
            break;
        start = bar + 1;
    }
    const auto field = [&](int number) {
        return static_cast<std::size_t>(number) <= fields.size() ? fields[number - 1] : std::string_view();
    };
    point.name = field(NameField);
    std::optional<std::string> lon = CoordinateText(field(LonField));
    std::optional<std::string> lat = lon ? CoordinateText(field(LonField + 1)) : std::nullopt;
    if (!lon || !lat)
        return LineResult::Broken;
    point.lon = std::move(*lon);
    point.lat = std::move(*lat);
    return LineResult::Waypoint;
}

geodoc::ReaderResult ReadNavigonFile(const std::string& path, geodoc::ReadTarget& target,
                                     const char* formatName, LineParser parse)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return geodoc::ReaderResult::NotFound;

    geodoc::DocumentBuilder mod(target);
    mod.SetFileInfo(path);
    mod.FileInfo().FormatName = formatName;
    LinedFileStream stream(path);
    if (!stream.IsOpen())
        return geodoc::ReaderResult::CannotOpen;

    const Element root = mod.NewGeoDocument();
    Element group = Element::None;
    while (!stream.AtEnd()) {
        const std::string_view line = TrimLine(stream.ReadLine());
        if (line.empty())
            continue;
        NavigonPoint point;
        const LineResult result = parse(line, point);
        if (result == LineResult::Broken)
            return geodoc::ReaderResult::Corrupt;
        if (result == LineResult::Skipped)
            continue;
        if (group == Element::None) {
            mod.NewItemFor(root).Name = "GPS device";
            group = mod.EnsureGroup(ElementName::waypoints);
        }
        const std::string name = point.name.empty() ? std::string("noname") : LineTextToUtf8(point.name);
        geodoc::GeoItem& item = mod.AddItemElement(group, ElementName::wpt, name).item;
        item.Coord = {point.lat, point.lon, "0"};
        item.AltGiven = 0;
    }
    if (stream.LineTooLong())
        return geodoc::ReaderResult::Corrupt;
    if (stream.Failed())
        return geodoc::ReaderResult::CannotOpen;
    if (group == Element::None)
        return geodoc::ReaderResult::Corrupt;
    mod.DocumentIcon = geodoc::ItemIcon::Document;
    mod.FillItemTree();
    mod.CloseGeoDocument();
    return geodoc::ReaderResult::Ok;
}

}  // namespace

geodoc::ReaderResult ReadNavigonMN6File(const std::string& path, geodoc::ReadTarget& target)
{
    return ReadNavigonFile(path, target, "Navigon MobileNavigator MN6", ParseMN6Line);
}

geodoc::ReaderResult ReadNavigonMN5File(const std::string& path, geodoc::ReadTarget& target)
{
    return ReadNavigonFile(path, target, "Navigon MobileNavigator MN5", ParseFieldLine<6, 12>);
}

geodoc::ReaderResult ReadNavigonMN4File(const std::string& path, geodoc::ReadTarget& target)
{
    return ReadNavigonFile(path, target, "Navigon MobileNavigator MN4", ParseFieldLine<5, 11>);
}

}  // namespace formats
