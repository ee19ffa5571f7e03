#include "formats/mapsend_reader.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "formats/binary_file.h"
#include "formats/format_table.h"
#include "geodoc/date_time.h"
#include "util/cp1252.h"
#include "util/number_text.h"

namespace formats {
namespace {

using geodoc::ElementName;
using geodoc::GeoItem;

constexpr std::int32_t WaypointFile = 1;
constexpr std::int32_t TrackFile = 2;
// Versions 30 and 34 store track altitudes as integers, 36 as floats.
constexpr int FloatAltitudeVersion = 36;
// The version number follows this many characters of the version text.
constexpr std::size_t VersionPrefix = 11;
// 1970-01-01 as a date-time.
constexpr int UnixEpochDays = 25569;

// The text after the prefix as a decimal integer; 0 when it is none.
int VersionOf(std::string_view text)
{
    text.remove_prefix(std::min(VersionPrefix, text.size()));
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int version = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), version);
    return ec == std::errc() && end == text.data() + text.size() ? version : 0;
}

std::string Text(std::string_view bytes)
{
    return util::Cp1252ToUtf8(TrimBlanks(bytes));
}

std::string Number(double value)
{
    return util::FormatGeneral(value);
}

double UnixTimeToDateTime(std::int32_t seconds)
{
    const std::int64_t s = seconds;
    const std::int64_t days = (s >= 0 ? s : s - 86399) / 86400;  // rounded down
    return geodoc::CombineDateTime(static_cast<int>(UnixEpochDays + days), (s - days * 86400) * 1000);
}

// Latitudes are stored with the opposite sign.
void SetPosition(GeoItem& item, double lat, double lon, std::string_view alt)
{
    item.Coord.Lat = Number(-lat);
    item.Coord.Lon = Number(lon);
    item.Coord.Alt = alt;
}

// Each reader below returns false when the file ends before the records its
// counts announce are complete.
bool ReadWaypoints(BinaryFile& file, geodoc::DocumentBuilder& mod)
{
    // No count at all is no waypoints or routes; part of one is a cut.
    const bool none = file.AtEnd();
    const std::optional<std::int32_t> countRead = file.I32();
    if (!countRead)
        return none;
    std::int32_t count = *countRead;
    if (count == 0)
        return true;
    const geodoc::Element group = mod.EnsureGroup(ElementName::waypoints);
    for (; count > 0 && !file.AtEnd(); --count) {
        const auto name = file.PString();
        const auto comment = file.PString();
        file.Skip(4 + 1 + 1);
        const auto alt = file.F64();
        const auto lon = file.F64();
        const auto lat = file.F64();
        if (!name || !comment || !alt || !lon || !lat)
            return false;
        auto made = mod.AddItemElement(group, ElementName::wpt, Text(*name));
        made.item.Description = Text(*comment);
        SetPosition(made.item, *lat, *lon, Number(*alt));
    }
    return count <= 0;
}

bool ReadRoutePoints(BinaryFile& file, geodoc::DocumentBuilder& mod, geodoc::Element route,
                     GeoItem& routeItem, std::int32_t count)
{
    for (; count > 0 && !file.AtEnd(); --count) {
        const auto name = file.PString();
        file.Skip(4);
        const auto lon = file.F64();
        const auto lat = file.F64();
        if (!name || !lon || !lat)
            return false;
        auto made = mod.AddItemElement(route, ElementName::rtewpt, Text(*name));
        SetPosition(made.item, *lat, *lon, "0");
        made.item.AltGiven = 0;  // route points carry no altitude
        routeItem.AddChild(made.item);
        if (!file.Skip(1))
            return false;
    }
    return count <= 0;
}

bool ReadRoutes(BinaryFile& file, geodoc::DocumentBuilder& mod)
{
    // No count at all is no waypoints or routes; part of one is a cut.
    const bool none = file.AtEnd();
    const std::optional<std::int32_t> countRead = file.I32();
    if (!countRead)
        return none;
    std::int32_t count = *countRead;
    if (count == 0)
        return true;
    const geodoc::Element group = mod.EnsureGroup(ElementName::routes);
    for (; count > 0 && !file.AtEnd(); --count) {
        const auto name = file.PString();
        file.Skip(4);
        const auto points = file.I32();
        if (!name || !points)
            return false;
        auto made = mod.AddItemElement(group, ElementName::rte, Text(*name));
        made.item.EnsureChildren();
        if (!ReadRoutePoints(file, mod, made.element, made.item, *points))
            return false;
    }
    return count <= 0;
}

bool ReadTrack(BinaryFile& file, geodoc::DocumentBuilder& mod, int version)
{
    const std::string name = file.PString().value_or("");
    const geodoc::Element group = mod.EnsureGroup(ElementName::tracks);
    auto track = mod.AddItemElement(group, ElementName::trk, Text(name));
    auto segment = mod.AddItemElement(track.element, ElementName::trkseg, "Segment 1");
    track.item.AddChild(segment.item);
    segment.item.EnsureChildren();
    // The point count: points are read up to the end of the file.
    if (!file.Skip(4))
        return false;

    // Points are named by record number, invalid records counted too.
    for (int record = 1; !file.AtEnd(); ++record) {
        const auto lon = file.F64();
        const auto lat = file.F64();
        std::optional<std::string> alt;
        if (version == FloatAltitudeVersion) {
            if (const auto value = file.F32())
                alt = Number(*value);
        } else {
            if (const auto value = file.I32())
                alt = std::to_string(*value);
        }
        const auto time = file.I32();
        const auto validity = file.I32();
        if (!lon || !lat || !alt || !time || !validity)
            return false;
        const bool whole = file.Skip(1);
        if (*validity == 1) {
            auto made =
                mod.AddItemElement(segment.element, ElementName::trkwpt, "Point " + std::to_string(record));
            SetPosition(made.item, *lat, *lon, *alt);
            made.item.Time = {UnixTimeToDateTime(*time), 0, 1};
            segment.item.AddChild(made.item);
        }
        if (!whole)
            return false;
    }
    return true;
}

}  // namespace

geodoc::ReaderResult ReadMapSendFile(const std::string& path, geodoc::ReadTarget& target)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return geodoc::ReaderResult::NotFound;
    geodoc::DocumentBuilder mod(target);
    mod.SetFileInfo(path);
    geodoc::FileInfo& info = mod.FileInfo();
    info.FormatName = "Magellan MapSend";
    BinaryFile file(path);
    if (!file.IsOpen())
        return geodoc::ReaderResult::NothingLoaded;

    // A version text cut short by the end of the file counts like any other
    // text without a number.
    const int version = VersionOf(file.PString().value_or(""));
    if (version != 30 && version != 34 && version != 36)
        return geodoc::ReaderResult::VersionNotSupported;
    const auto type = file.I32();
    if (!type)
        return geodoc::ReaderResult::Corrupt;
    const std::string extension = LowerExtension(path);
    info.InternalType = std::to_string(*type);
    if (extension != ".wpt" && extension != ".trk")
        return geodoc::ReaderResult::UnknownFormat;
    const std::int32_t expected = extension == ".wpt" ? WaypointFile : TrackFile;
    if (*type != expected)
        return geodoc::ReaderResult::TypeMismatch;
    info.InternalType += expected == WaypointFile ? " (Waypoint/Route)" : " (Track)";

    const geodoc::Element root = mod.NewGeoDocument();
    mod.NewItemFor(root).Name = "GPS device";
    const bool whole = expected == WaypointFile ? ReadWaypoints(file, mod) && ReadRoutes(file, mod)
                                                : ReadTrack(file, mod, version);
    if (!whole)
        mod.AddWarning(geodoc::WarningEndedEarly);
    mod.DocumentIcon = geodoc::ItemIcon::Document;
    mod.FillItemTree();
    return geodoc::ReaderResult::Ok;
}

}  // namespace formats
