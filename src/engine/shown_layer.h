#pragma once
// The points and lines drawn on the terrain besides place names: the user's
// waypoints, and the waypoints, routes and tracks of opened files, each kept
// under its geo-document item. Windows show, hide and change them through
// the operations here; the engine places and draws them. It is also the one
// record of which items are shown: the open-file window marks its nodes
// from IsShown. Main thread only.
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/way_point.h"
#include "geodoc/geo_item.h"

namespace engine {

// One route, track or track segment shown as a line.
struct ItemGroup {
    std::vector<std::unique_ptr<WayPoint>> Points;  // in drawing order
    std::shared_ptr<geodoc::GeoItem> Source;        // the shown item; not owned
    std::uint8_t ShowAllNames = 0;                  // name, stem and icon at every point
    // The line's colour at each point, in place of the points' own colours
    // (a colouring by elevation or speed); empty: the points' own.
    std::vector<RGBf> LineColours;
};

// A point's label: the name without surrounding blanks, or its coordinates
// when that leaves nothing.
std::string PointName(std::string_view name, double lat, double lon);

// The point of a group for a point item: cyan with a sphere at the ends of
// the line, light blue without a symbol between them.
std::unique_ptr<WayPoint> MakeItemPoint(const std::shared_ptr<geodoc::GeoItem>& item, bool first, bool last);

class ShownLayer {
public:
    using PointList = std::vector<std::unique_ptr<WayPoint>>;
    using LineList = std::vector<std::unique_ptr<ItemGroup>>;

    ShownLayer() = default;
    ShownLayer(const ShownLayer&) = delete;
    ShownLayer& operator=(const ShownLayer&) = delete;

    // Points and lines in drawing order.
    const PointList& Points() const { return points_; }
    const LineList& Lines() const { return lines_; }

    // A point of its own (a user waypoint), drawn after those before it.
    WayPoint& AddPoint(std::string_view name, std::uint8_t altKind, PointKind pointKind, std::uint8_t visible,
                       std::uint8_t icon, std::uint32_t colour, double alt, double lon, double lat);
    // True while the point is one of this layer's.
    bool Holds(const WayPoint* point) const;
    // Gives a point of the layer a new label, position and symbol; it is
    // placed and set on the ground afresh. False for a point not held.
    bool ChangePoint(const WayPoint* point, std::string_view name, std::uint8_t altKind, std::uint8_t icon,
                     std::uint32_t colour, double alt, double lon, double lat);
    // False for a point not held.
    bool RemovePoint(const WayPoint* point);
    void ClearPoints();

    // A waypoint item shown as a sphere at its position. The point keeps
    // the item (and the read it belongs to) alive while it is shown. Null
    // when the item is shown already.
    WayPoint* ShowPoint(const std::shared_ptr<geodoc::GeoItem>& item, std::uint32_t colour, double alt,
                        double lon, double lat);
    // The point showing a waypoint item, or null.
    const WayPoint* ShownPoint(const geodoc::GeoItem* item) const;
    // False when the item was not shown.
    bool HidePoint(const geodoc::GeoItem* item);

    // A route, track or segment item shown as the line of its points; null
    // for an item without children or shown already.
    const ItemGroup* ShowLine(const std::shared_ptr<geodoc::GeoItem>& item);
    const ItemGroup* ShownLine(const geodoc::GeoItem* item) const;
    // False when the item was not shown.
    bool HideLine(const geodoc::GeoItem* item);
    void ClearLines();
    // Names, stems and symbols at every point of a shown line, or at its
    // ends only.
    void SetAllNames(const geodoc::GeoItem* item, bool all);
    // Colours the shown line with one colour (0x00BBGGRR) per point in
    // drawing order; no colours: the points' own again. False when the item
    // is not shown as a line or the count differs from its points'.
    bool SetLineColours(const geodoc::GeoItem* item, const std::vector<std::uint32_t>& colours);

    // A shown point, or every point of a shown line, lies on the ground
    // from now on. False when the item is not shown as such.
    bool LayPointOnGround(const geodoc::GeoItem* item);
    bool LayLineOnGround(const geodoc::GeoItem* item);

    // True for an item shown as a point or a line, and for the points (and
    // a track's segments) of a shown line, until one of them is hidden.
    bool IsShown(const geodoc::GeoItem* item) const { return marked_.count(item) != 0; }

    // The items' window closes: what is shown stays drawn, but no longer
    // keeps its items nor answers for them.
    void DetachItems();

private:
    // The engine places, sets on the ground and sizes the points it draws.
    friend class Land;

    // Calls f for every point and every line's point.
    template <typename F>
    void ForEachPoint(F&& f)
    {
        for (auto& point : points_)
            f(*point);
        for (auto& line : lines_)
            for (auto& point : line->Points)
                f(*point);
    }
    ItemGroup* FindLine(const geodoc::GeoItem* item) const;
    // A point of a shown line stands for the item: it stays marked when a
    // point of its own that showed the item goes.
    bool InShownLine(const geodoc::GeoItem* item) const;
    WayPoint* FindItemPoint(const geodoc::GeoItem* item) const;

    PointList points_;
    LineList lines_;
    // The shown items' points and lines.
    std::unordered_map<const geodoc::GeoItem*, WayPoint*> itemPoints_;
    std::unordered_map<const geodoc::GeoItem*, ItemGroup*> itemLines_;
    // The items IsShown answers for.
    std::unordered_set<const geodoc::GeoItem*> marked_;
};

}  // namespace engine
