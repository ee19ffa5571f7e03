#include "geodoc/item_store.h"

#include <limits>
#include <stdexcept>

namespace geodoc {

ItemHandle ItemStore::New()
{
    if (items_.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many items in one file");
    items_.emplace_back();
    return static_cast<ItemHandle>(items_.size());
}

TGeoItem& ItemStore::At(ItemHandle handle)
{
    const auto index = static_cast<std::uint32_t>(handle);
    if (index == 0 || index > items_.size())
        throw std::out_of_range("no such item");
    return items_[index - 1];
}

const TGeoItem& ItemStore::At(ItemHandle handle) const
{
    return const_cast<ItemStore*>(this)->At(handle);
}

TGeoItem* ItemStore::Find(ItemHandle handle)
{
    return handle == ItemHandle::None ? nullptr : &At(handle);
}

}  // namespace geodoc
