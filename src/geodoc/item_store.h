#pragma once
// The items made by one read. Items never move once made, so Children lists,
// tree nodes and ItemRefs can point at them; the store is shared by the data
// module during the read and by the item tree afterwards.
#include <cstddef>
#include <cstdint>

#include "geodoc/geo_item.h"
#include "geodoc/stable_array.h"

namespace geodoc {

// The integer "id" of an element: 1-based index of its item in the store,
// None (0) when the element has no item.
enum class ItemHandle : std::uint32_t { None = 0 };

class ItemStore {
public:
    // A new item with every field at its default (empty texts, no time, no
    // Children).
    ItemHandle New();
    // Throws std::out_of_range for None or a handle of another store.
    GeoItem& At(ItemHandle handle)
    {
        const auto index = static_cast<std::uint32_t>(handle);
        if (index == 0 || index > items_.size())
            ThrowNoSuchItem();
        return items_[index - 1];
    }
    const GeoItem& At(ItemHandle handle) const { return const_cast<ItemStore*>(this)->At(handle); }
    // Null for None.
    GeoItem* Find(ItemHandle handle) { return handle == ItemHandle::None ? nullptr : &At(handle); }
    std::size_t Size() const { return items_.size(); }

private:
    [[noreturn]] static void ThrowNoSuchItem();

    StableArray<GeoItem> items_;
};

}  // namespace geodoc
