#pragma once
// The items made by one read. Items never move once made, so Children lists,
// tree nodes and ItemRefs can point at them; the store is shared by the data
// module during the read and by the item tree afterwards.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "geodoc/geo_item.h"

namespace geodoc {

// The integer "id" of an element: 1-based index of its item in the store,
// None (0) when the element has no item.
enum class ItemHandle : std::uint32_t { None = 0 };

class ItemStore {
public:
    // A new item with every field at its default (empty texts, no time, no
    // Children, OnMap 0).
    ItemHandle New();
    // Throws std::out_of_range for None or a handle of another store.
    TGeoItem& At(ItemHandle handle);
    const TGeoItem& At(ItemHandle handle) const;
    // Null for None.
    TGeoItem* Find(ItemHandle handle);
    std::size_t Size() const { return items_.size(); }

private:
    std::deque<TGeoItem> items_;  // a deque: growing it never moves an item
};

}  // namespace geodoc
