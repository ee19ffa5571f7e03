/*
 * Appends default items and returns 1-based handles, so None (0) never names one; handles stay
 * within 32 bits.
 */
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

void ItemStore::ThrowNoSuchItem()
{
    throw std::out_of_range("no such item");
}

}  // namespace geodoc
