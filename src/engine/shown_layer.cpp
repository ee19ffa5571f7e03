// The points and lines shown on the terrain, and the lines of routes,
// tracks and track segments of opened files built from their items.
#include "engine/shown_layer.h"

#include <algorithm>

#include "geodoc/point_numbers.h"
#include "util/coord_text.h"

namespace engine {
namespace {

// Routes with fewer points show the names of all of them.
constexpr std::size_t AllNamesBelow = 200;
// MakeItemPoint picks this for a line's end points and the light blue for those between.
constexpr std::uint32_t EndColour = ColourOf(0, 255, 255);
constexpr std::uint32_t MiddleColour = ColourOf(166, 202, 240);

// Any byte at or below the space counts as blank, control characters included; the cast keeps
// bytes above 127 (as in UTF-8 names) from reading as negative and being trimmed.
std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

// On the ground, placed again from there.
void SetOnGround(WayPoint& point)
{
    point.Alt = 0;
    point.AltKind = AltAboveGround;
    point.Y = 0;
    point.Clamped = 0;
}

// Every item the line of `item` marks as shown: its points, and a track's
// segments with theirs.
template <typename F>
void ForEachLineItem(const geodoc::GeoItem& item, F&& f)
{
    if (!item.Children)
        return;
    for (const geodoc::GeoItem* child : *item.Children) {
        // A track's children are its segments: each segment's points are visited before the
        // segment itself, while a route's children are visited directly.
        if (item.ItemType == geodoc::ItemType::Track && child->Children)
            for (const geodoc::GeoItem* p : *child->Children)
                f(*p);
        f(*child);
    }
}

}  // namespace

std::string PointName(std::string_view name, double lat, double lon)
{
    const std::string_view trimmed = TrimBlanks(name);
    if (!trimmed.empty())
        return std::string(trimmed);
    // A name of blanks only, such as "  ", gives the point's latitude and longitude in degrees and
    // minutes, joined by a space.
    return util::FormatDegMin(util::CoordKind::Latitude, lat) + " " +
           util::FormatDegMin(util::CoordKind::Longitude, lon);
}

std::unique_ptr<WayPoint> MakeItemPoint(const geodoc::ItemRef& item, bool first, bool last)
{
    auto point = std::make_unique<WayPoint>();
    // A position that does not read puts the point at 0, 0, 0 m.
    if (geodoc::HasPosition(*item) && geodoc::AltRead(*item)) {
        point->Lat = geodoc::LatitudeOf(*item);
        point->Lon = geodoc::LongitudeOf(*item);
        point->Alt = geodoc::DrawnAltitudeOf(*item);
    }
    point->Name = PointName(item->Name.view(), point->Lat, point->Lon);
    point->AltKind = AltAboveSea;
    // A line of one point is both first and last, so it gets the end colour and the sphere.
    const bool end = first || last;
    SetColour(*point, end ? EndColour : MiddleColour);
    point->Icon = end ? IconSphere : IconNone;
    point->PointKind = PointKind::GroupPoint;
    point->Item = item;
    return point;
}

WayPoint& ShownLayer::AddPoint(std::string_view name, std::uint8_t altKind, PointKind pointKind,
                               std::uint8_t visible, std::uint8_t icon, std::uint32_t colour, double alt,
                               double lon, double lat)
{
    // The point lives behind a unique_ptr, so the returned reference stays valid as points_ grows,
    // until the point is removed or cleared.
    auto point = std::make_unique<WayPoint>();
    point->Lat = lat;
    point->Lon = lon;
    point->Alt = alt;
    point->AltKind = altKind;
    point->Icon = icon;
    point->PointKind = pointKind;
    point->Visible = visible;
    SetColour(*point, colour);
    point->Name = PointName(name, lat, lon);
    points_.push_back(std::move(point));
    return *points_.back();
}

bool ShownLayer::Holds(const WayPoint* point) const
{
    return point &&
           std::any_of(points_.begin(), points_.end(), [point](const auto& p) { return p.get() == point; });
}

bool ShownLayer::ChangePoint(const WayPoint* point, std::string_view name, std::uint8_t altKind,
                             std::uint8_t icon, std::uint32_t colour, double alt, double lon, double lat)
{
    const auto it =
        std::find_if(points_.begin(), points_.end(), [point](const auto& p) { return p.get() == point; });
    if (it == points_.end())
        return false;
    WayPoint& p = **it;
    p.Name = PointName(name, lat, lon);
    p.Lat = lat;
    p.Lon = lon;
    SetColour(p, colour);
    p.Alt = alt;
    p.AltKind = altKind;
    p.Icon = icon;
    // Zeroing Placed and Clamped makes the engine place the point again at its new position.
    p.Placed = 0;
    p.Clamped = 0;
    return true;
}

bool ShownLayer::RemovePoint(const WayPoint* point)
{
    const auto it =
        std::find_if(points_.begin(), points_.end(), [point](const auto& p) { return p.get() == point; });
    if (it == points_.end())
        return false;
    // Only a loaded waypoint has entries in itemPoints_ and marked_; a user point just goes.
    if ((*it)->PointKind == PointKind::LoadedWaypoint && (*it)->Item) {
        // A shown line with a point for the same item still shows it, so the mark stays.
        if (!InShownLine((*it)->Item.get()))
            marked_.erase((*it)->Item.get());
        itemPoints_.erase((*it)->Item.get());
    }
    points_.erase(it);
    return true;
}

void ShownLayer::ClearPoints()
{
    // A loaded waypoint's item goes with its point unless the open-file
    // window still holds it.
    for (const auto& [item, point] : itemPoints_)
        if (!InShownLine(item))
            marked_.erase(item);
    itemPoints_.clear();
    while (!points_.empty())
        points_.pop_back();
}

WayPoint* ShownLayer::FindItemPoint(const geodoc::GeoItem* item) const
{
    const auto it = itemPoints_.find(item);
    return it == itemPoints_.end() ? nullptr : it->second;
}

bool ShownLayer::InShownLine(const geodoc::GeoItem* item) const
{
    // A linear search over every point of every shown line, so its cost grows with the points
    // shown.
    for (const auto& [source, line] : itemLines_)
        for (const auto& point : line->Points)
            if (point->Item.get() == item)
                return true;
    return false;
}

ItemGroup* ShownLayer::FindLine(const geodoc::GeoItem* item) const
{
    const auto it = itemLines_.find(item);
    return it == itemLines_.end() ? nullptr : it->second;
}

WayPoint* ShownLayer::ShowPoint(const geodoc::ItemRef& item, std::uint32_t colour, double alt, double lon,
                                double lat)
{
    // A null item, or one that already has a point, gives null, so an item has at most one entry
    // in itemPoints_.
    if (!item || FindItemPoint(item.get()))
        return nullptr;
    WayPoint& point = AddPoint(item->Name.view(), AltAboveSea, PointKind::LoadedWaypoint, 1, IconSphere,
                               colour, alt, lon, lat);
    point.Item = item;
    marked_.insert(item.get());
    itemPoints_[item.get()] = &point;
    return &point;
}

const WayPoint* ShownLayer::ShownPoint(const geodoc::GeoItem* item) const
{
    return item ? FindItemPoint(item) : nullptr;
}

bool ShownLayer::HidePoint(const geodoc::GeoItem* item)
{
    WayPoint* point = item ? FindItemPoint(item) : nullptr;
    return point && RemovePoint(point);
}

const ItemGroup* ShownLayer::ShowLine(const geodoc::ItemRef& item)
{
    // A null item, one without children, or one already shown as a line gives null.
    if (!item || item->ChildCount() == 0 || FindLine(item.get()))
        return nullptr;
    auto group = std::make_unique<ItemGroup>();
    group->Source = item;
    // Children belong to the same read as the item: references to them keep
    // that read alive just as the item's does.
    auto ref = [&item](geodoc::GeoItem* child) { return geodoc::ItemRef(item, child); };
    const std::vector<geodoc::GeoItem*>& children = *item->Children;
    // For segments of 4, 0 and 5 points, the first 4 are flagged first and the last 5 last. The
    // empty segment adds nothing. With a single segment every point is both, so all get spheres.
    if (item->ItemType == geodoc::ItemType::Track) {
        // Every point of the first segment counts as first, of the last as last.
        const std::size_t m = children.size();
        for (std::size_t s = 0; s < m; ++s)
            if (children[s]->Children)
                for (geodoc::GeoItem* p : *children[s]->Children)
                    group->Points.push_back(MakeItemPoint(ref(p), s == 0, s == m - 1));
    } else {
        const std::size_t n = children.size();
        for (std::size_t i = 0; i < n; ++i)
            group->Points.push_back(MakeItemPoint(ref(children[i]), i == 0, i == n - 1));
        // A route of 199 points shows all names, one of 200 only its ends; tracks and segments
        // keep 0.
        if (item->ItemType == geodoc::ItemType::Route)
            group->ShowAllNames = group->Points.size() < AllNamesBelow ? 1 : 0;
    }
    // Marks the points, and for a track its segments too, besides the item itself below, so that
    // IsShown answers for all of them.
    ForEachLineItem(*item, [this](const geodoc::GeoItem& shown) { marked_.insert(&shown); });
    marked_.insert(item.get());
    itemLines_[item.get()] = group.get();
    lines_.push_back(std::move(group));
    return lines_.back().get();
}

const ItemGroup* ShownLayer::ShownLine(const geodoc::GeoItem* item) const
{
    return item ? FindLine(item) : nullptr;
}

bool ShownLayer::HideLine(const geodoc::GeoItem* item)
{
    const ItemGroup* line = item ? FindLine(item) : nullptr;
    if (!line)
        return false;
    marked_.erase(item);
    ForEachLineItem(*line->Source, [this](const geodoc::GeoItem& shown) { marked_.erase(&shown); });
    itemLines_.erase(item);
    // itemLines_ only holds groups that sit in lines_, so this search finds the line.
    lines_.erase(
        std::find_if(lines_.begin(), lines_.end(), [line](const auto& l) { return l.get() == line; }));
    return true;
}

void ShownLayer::ClearLines()
{
    for (const auto& [item, line] : itemLines_) {
        marked_.erase(item);
        ForEachLineItem(*item, [this](const geodoc::GeoItem& shown) { marked_.erase(&shown); });
    }
    itemLines_.clear();
    while (!lines_.empty())
        lines_.pop_back();
}

void ShownLayer::SetAllNames(const geodoc::GeoItem* item, bool all)
{
    if (ItemGroup* line = item ? FindLine(item) : nullptr)
        line->ShowAllNames = all ? 1 : 0;
}

// A line of 10 points takes exactly 10 colours; an empty list clears LineColours so the points'
// own colours show again.
bool ShownLayer::SetLineColours(const geodoc::GeoItem* item, const std::vector<std::uint32_t>& colours)
{
    ItemGroup* line = item ? FindLine(item) : nullptr;
    if (!line || (!colours.empty() && colours.size() != line->Points.size()))
        return false;
    line->LineColours.clear();
    // Each colour is converted once here with ColourToRGB rather than at each draw.
    line->LineColours.reserve(colours.size());
    for (const std::uint32_t colour : colours)
        line->LineColours.push_back(ColourToRGB(colour));
    return true;
}

bool ShownLayer::LayPointOnGround(const geodoc::GeoItem* item)
{
    WayPoint* point = item ? FindItemPoint(item) : nullptr;
    if (!point)
        return false;
    SetOnGround(*point);
    return true;
}

bool ShownLayer::LayLineOnGround(const geodoc::GeoItem* item)
{
    ItemGroup* line = item ? FindLine(item) : nullptr;
    if (!line)
        return false;
    for (const auto& point : line->Points)
        SetOnGround(*point);
    return true;
}

// Only loaded waypoints among points_ hold an item, so user points are left as they are.
void ShownLayer::DetachItems()
{
    for (const auto& point : points_)
        if (point->PointKind == PointKind::LoadedWaypoint)
            point->Item.reset();
    for (const auto& line : lines_) {
        // Releasing these references lets the items' reads be freed while the lines keep drawing
        // from their copied positions.
        line->Source.reset();
        for (const auto& point : line->Points)
            point->Item.reset();
    }
    // With the maps and marks empty, Show, Hide and IsShown no longer find any of the old items,
    // though the points and lines stay in points_ and lines_.
    itemPoints_.clear();
    itemLines_.clear();
    marked_.clear();
}

}  // namespace engine
