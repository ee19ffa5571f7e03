#pragma once
// The records of a loaded file: items with their texts, time and position,
// and (through reader_result.h) the result every reader returns.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "geodoc/compact_text.h"
#include "geodoc/reader_result.h"

namespace geodoc {

// Position as decimal texts with "." as decimal mark, exactly as a reader
// stores them; consumers convert them to numbers themselves.
struct Coord {
    CompactText Lat;
    CompactText Lon;
    CompactText Alt;  // metres; readers store "0" when the file gives none (see GeoItem::AltGiven)
};

// A point's position as numbers, made from its Coord texts once when the
// read closes (MakePointNumbers in point_numbers.h), so that drawing, the
// item commands and the statistics do not parse the texts again. The texts
// stay for display, dumps and writers, as read. Twelve bytes a point: the
// degrees in units of 1e-7 (1.1 cm at most, far below a GPS fix's error)
// and the elevation as a float (a millimetre at the highest summits); read
// them through point_numbers.h.
struct PointNumbers {
    std::int32_t LatE7 = 0;  // when the flags say the position read
    std::int32_t LonE7 = 0;
    float Alt = 0;  // metres, when the flags say Coord.Alt read
};

// A time stamp in the clock of the file, not converted to UTC.
struct GeoTime {
    double Value = 0;              // days since 1899-12-30, fraction = time of day
    std::int16_t ZoneMinutes = 0;  // offset of that clock east of UTC
    std::uint8_t Valid = 0;        // 1 when a time was read; else the rest is meaningless
};

// What an item is. The numbers are fixed: dumps print them.
enum class ItemKind : std::uint8_t {
    Point = 0,
    Container = 1,
    Other = 2,  // no usable position (KML overlays, empty placemarks)
};

// What a point or a container stands for. Points and containers share the
// numbers (a route point and a route are both 1), so an item's type is read
// together with its kind. The numbers are fixed: dumps print them.
enum class ItemType : std::uint8_t {
    // Points.
    Waypoint = 0,
    RoutePoint = 1,
    TrackPoint = 3,
    // Containers, and Folder for every "other" item too.
    Route = 1,
    Track = 2,
    Segment = 3,
    Folder = 4,
};

// The number a dump prints for a kind or a type.
constexpr unsigned NumberOf(ItemKind kind)
{
    return static_cast<unsigned>(kind);
}
constexpr unsigned NumberOf(ItemType type)
{
    return static_cast<unsigned>(type);
}

struct GeoItem {
    CompactText Name;
    CompactText Description;  // may hold CR LF line breaks
    GeoTime Time;
    ItemKind Kind = ItemKind::Point;
    geodoc::ItemType ItemType = geodoc::ItemType::Waypoint;
    // 0 when the file gives no elevation for the point: Coord.Alt holds "0"
    // then all the same, which a file may also give as a real elevation.
    std::uint8_t AltGiven = 1;
    // Which of Numbers were read (point_numbers.h); 0 until they are made.
    std::uint8_t NumberFlags = 0;
    PointNumbers Numbers;
    geodoc::Coord Coord;  // meaningful for points only
    // The points of a route, the segments of a track, the points of a
    // segment; none for most other items. The list does not own the items:
    // every item belongs to the store of the read that made it.
    std::unique_ptr<std::vector<GeoItem*>> Children;

    std::size_t ChildCount() const { return Children ? Children->size() : 0; }
    // Creates the (empty) Children list when there is none.
    std::vector<GeoItem*>& EnsureChildren();
    // Appends to Children, creating the list first when needed.
    void AddChild(GeoItem& child) { EnsureChildren().push_back(&child); }
};

inline std::vector<GeoItem*>& GeoItem::EnsureChildren()
{
    if (!Children)
        Children = std::make_unique<std::vector<GeoItem*>>();
    return *Children;
}

// A reference to an item that keeps it alive: it shares ownership of all
// items of the read that made it, so they survive a cleared or refilled item
// tree. Hold a std::weak_ptr<GeoItem> instead to notice when they are gone.
using ItemRef = std::shared_ptr<GeoItem>;

}  // namespace geodoc
