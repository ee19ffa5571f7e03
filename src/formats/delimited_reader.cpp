/*
 * Turns one-point-per-line text into waypoints or a single route. ReadPointLines reads trimmed
 * lines from LinedFileStream. SplitPointLine cuts each line into longitude, latitude and name,
 * CoordinateText turns both coordinates into five-decimal text, and PointListBuilder adds the
 * point. The builder creates its parent group, and for itineraries the route, only at the first
 * valid point, so its Empty state tells whether any line gave a point. The two public readers
 * differ only in the LineFormat they pass.
 */
#include "formats/delimited_reader.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>

#include "formats/lined_file_stream.h"
#include "util/number_text.h"

namespace formats {
namespace {

using geodoc::Element;
using geodoc::ElementName;
using geodoc::GeoItem;

// Takes the text before the next separator off the front of `line`,
// trimmed; without a separator the whole rest.
std::string_view TakeField(std::string_view& line, char separator)
{
    // Example: "12.5, 48.1,Home" with ',' returns "12.5" and leaves " 48.1,Home". With no
    // separator left, the line becomes empty, so later calls return empty fields.
    const std::size_t at = line.find(separator);
    const std::string_view field = line.substr(0, at);
    line = at == std::string_view::npos ? std::string_view() : line.substr(at + 1);
    return TrimLine(field);
}

// The text inside a quoted name that begins at rest[0]; none without a
// closing quote.
std::optional<std::string> QuotedName(std::string_view rest)
{
    std::string name;
    // The loop starts at 1 to skip the opening quote. A doubled quote adds one quote and skips its
    // twin, so "Bob ""B""",x gives Bob "B".
    for (std::size_t i = 1; i < rest.size(); ++i) {
        if (rest[i] != '"') {
            name += rest[i];
        } else if (i + 1 < rest.size() && rest[i + 1] == '"') {
            name += '"';
            ++i;
        } else {
            return name;
        }
    }
    return std::nullopt;
}

// A coordinate field as a five-decimal text of its value rounded to a
// 32-bit float; none when the field is empty or not a finite number.
std::optional<std::string> CoordinateText(std::string_view field, double divisor)
{
    const std::optional<double> value = util::ParseDouble(field);
    if (!value)
        return std::nullopt;
    // The value is divided before the cast to float. An itinerary value 1234567 with divisor
    // 100000 gives 12.34567, which prints as 12.34567. A value beyond float range becomes infinite
    // and is refused below.
    const auto rounded = static_cast<float>(*value / divisor);
    if (!std::isfinite(rounded))
        return std::nullopt;
    // 64 bytes hold any finite float in fixed notation with five decimals: at most 39 integer
    // digits, plus sign, point and decimals.
    char text[64];
    const auto end =
        std::to_chars(text, text + sizeof text, static_cast<double>(rounded), std::chars_format::fixed, 5)
            .ptr;
    return std::string(text, end);
}

struct LineFormat {
    const char* formatName;
    char separator;
    double divisor;  // file units per degree
    bool route;      // points of "Route 1" rather than waypoints
};

class PointListBuilder {
public:
    PointListBuilder(geodoc::DocumentBuilder& mod, bool route) : mod_(mod), route_(route) {}

    void Add(std::string_view name, std::string lat, std::string lon)
    {
        if (parent_ == Element::None)
            Begin();
        auto made = mod_.AddItemElement(parent_, route_ ? ElementName::rtewpt : ElementName::wpt,
                                        name.empty() ? std::string("noname") : LineTextToUtf8(name));
        made.item.Coord = {lat, lon, "0"};
        made.item.AltGiven = 0;
        // Only route points are also linked as children of the route item; waypoints hang from
        // their group element alone.
        if (route_)
            routeItem_->AddChild(made.item);
    }

    bool Empty() const { return parent_ == Element::None; }

private:
    void Begin()
    {
        mod_.NewItemFor(mod_.DocumentElement()).Name = "GPS device";
        if (!route_) {
            parent_ = mod_.EnsureGroup(ElementName::waypoints);
            return;
        }
        const Element routes = mod_.EnsureGroup(ElementName::routes);
        GeoItem& group = *mod_.ItemOf(routes);
        auto made = mod_.AddItemElement(routes, ElementName::rte, "Route 1");
        made.item.EnsureChildren();
        group.AddChild(made.item);
        parent_ = made.element;
        routeItem_ = &made.item;
    }

    geodoc::DocumentBuilder& mod_;
    const bool route_;
    Element parent_ = Element::None;
    // Set once in Begin for routes and used by every later Add, so that item must stay where
    // AddItemElement left it.
    GeoItem* routeItem_ = nullptr;
};

geodoc::ReaderResult ReadPointLines(const std::string& path, geodoc::ReadTarget& target,
                                    const LineFormat& format)
{
    std::error_code error;
    // The error_code overload keeps a missing or unreadable path from throwing. A directory also
    // counts as not found.
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return geodoc::ReaderResult::NotFound;

    geodoc::DocumentBuilder mod(target);
    mod.SetFileInfo(path);
    mod.FileInfo().FormatName = format.formatName;
    LinedFileStream stream(path);
    if (!stream.IsOpen())
        return geodoc::ReaderResult::CannotOpen;

    mod.NewGeoDocument();
    PointListBuilder builder(mod, format.route);
    while (!stream.AtEnd()) {
        const std::string_view line = TrimLine(stream.ReadLine());
        if (line.empty())
            continue;
        PointLineFields fields = SplitPointLine(line, format.separator);
        std::optional<std::string> lon = CoordinateText(fields.Lon, format.divisor);
        std::optional<std::string> lat = CoordinateText(fields.Lat, format.divisor);
        // A line with either coordinate empty or not a finite number is skipped rather than ending
        // the read.
        if (!lon || !lat)
            continue;
        builder.Add(fields.Name, std::move(*lat), std::move(*lon));
    }
    // Checked in this order: an over-long line makes the file Corrupt, and a read failure gives
    // CannotOpen, even after points were added. Only then does an empty builder give
    // NothingLoaded.
    if (stream.LineTooLong())
        return geodoc::ReaderResult::Corrupt;
    if (stream.Failed())
        return geodoc::ReaderResult::CannotOpen;
    if (builder.Empty())
        return geodoc::ReaderResult::NothingLoaded;
    mod.DocumentIcon = geodoc::ItemIcon::Document;
    mod.FillItemTree();
    mod.CloseGeoDocument();
    return geodoc::ReaderResult::Ok;
}

}  // namespace

PointLineFields SplitPointLine(std::string_view line, char separator)
{
    PointLineFields fields;
    fields.Lon = TakeField(line, separator);
    fields.Lat = TakeField(line, separator);
    const std::string_view rest = TrimLine(line);
    if (!rest.empty() && rest.front() == '"') {
        if (std::optional<std::string> quoted = QuotedName(rest)) {
            fields.Name = std::move(*quoted);
            return fields;
        }
    }
    // Reached for an unquoted name or one without a closing quote. The name ends at the next
    // separator and only its leading quote is dropped, so "Cafe, Main with ',' gives Cafe.
    const std::string_view name = TakeField(line, separator);
    fields.Name = std::string(!name.empty() && name.front() == '"' ? name.substr(1) : name);
    return fields;
}

geodoc::ReaderResult ReadDelimitedFile(const std::string& path, geodoc::ReadTarget& target)
{
    return ReadPointLines(path, target, {"CSV ASCII comma delimited", ',', 1.0, false});
}

geodoc::ReaderResult ReadItineraryFile(const std::string& path, geodoc::ReadTarget& target)
{
    return ReadPointLines(path, target, {"TomTom itinerary", '|', 100000.0, true});
}

}  // namespace formats
