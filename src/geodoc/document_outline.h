#pragma once
// The shape of a read's geo-document, kept after the read for the file
// writers: every element in document order (depth first, a parent before
// its children, children in order) with its name and item. The item tree
// mixes in icons, labels and the "File information" nodes; the outline
// holds only what the file gave.
//
// An element is an index; element 0 is the document's root. The elements
// below element e are e + 1 up to End(e), so its children are found as
//
//   for (Index child = e + 1; child < outline.End(e); child = outline.End(child))
//
// 12 bytes an element: a million-point file keeps about 12 MB. The outline
// shares the items of its read, so it keeps them alive as long as it lives.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "geodoc/geo_item.h"
#include "geodoc/item_store.h"

namespace geodoc {

// Element names of the geo-document.
enum class ElementName : std::uint8_t {
    document,   // the root, and nested KML documents: (1, 4)
    waypoints,  // group below the root: (1, 4) "Waypoints"
    wpt,        // (0, 0)
    routes,     // group below the root: (1, 4) "Routes"
    rte,        // (1, 1)
    rtewpt,     // (0, 1)
    tracks,     // group below the root: (1, 4) "Tracks"
    trk,        // (1, 2)
    trkseg,     // (1, 3)
    trkwpt,     // (0, 3)
    fol,        // KML folder: (1, 4)
    ukn,        // KML feature without position: (2, 4)
};

class DocumentOutline {
public:
    using Index = std::uint32_t;
    static constexpr Index None = 0xFFFFFFFF;

    struct Entry {
        ItemHandle item = ItemHandle::None;
        Index end = 0;  // one past the last element below this one
        ElementName name = ElementName::document;
        // A point without a valid position (util::IsValidPosition): it has
        // no node in the item tree and is in no Children list.
        bool dropped = false;
    };
    static_assert(sizeof(Entry) == 12);

    // `entries` in document order with consistent ends; entry 0 the root.
    DocumentOutline(std::vector<Entry> entries, std::shared_ptr<const ItemStore> store);

    std::size_t Size() const { return entries_.size(); }
    // Throws std::out_of_range for an index past the end.
    const Entry& At(Index element) const { return entries_.at(element); }
    ElementName Name(Index element) const { return At(element).name; }
    Index End(Index element) const { return At(element).end; }
    bool Dropped(Index element) const { return At(element).dropped; }
    // The element's item; null when it has none.
    const GeoItem* Item(Index element) const;
    // The element directly above; None for the root. Looks back through
    // the elements before it.
    Index Parent(Index element) const;
    // The first element (not dropped) that carries `item`; None when none does.
    Index Find(ItemHandle item) const;

private:
    std::vector<Entry> entries_;
    std::shared_ptr<const ItemStore> store_;
};

}  // namespace geodoc
