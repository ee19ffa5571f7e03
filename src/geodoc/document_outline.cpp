/*
 * Keeps the outline entries together with the item store they point into, and answers lookups on
 * them. Parent and Find scan the entries linearly instead of keeping extra indices.
 */
#include "geodoc/document_outline.h"

#include <stdexcept>
#include <utility>

namespace geodoc {

DocumentOutline::DocumentOutline(std::vector<Entry> entries, std::shared_ptr<const ItemStore> store)
    : entries_(std::move(entries)), store_(std::move(store))
{
    // None serves as the no-element value, so the size must stay below it; an empty outline would
    // have no root.
    if (entries_.empty() || entries_.size() >= None)
        throw std::length_error("an outline holds 1 to 2^32 - 2 elements");
}

const GeoItem* DocumentOutline::Item(Index element) const
{
    const ItemHandle item = At(element).item;
    return item == ItemHandle::None ? nullptr : &store_->At(item);
}

DocumentOutline::Index DocumentOutline::Parent(Index element) const
{
    // Checks the index first, so an element past the end throws instead of giving None.
    At(element);
    // The nearest element before this one whose range covers it.
    for (Index before = element; before-- > 0;)
        if (entries_[before].end > element)
            return before;
    return None;
}

DocumentOutline::Index DocumentOutline::Find(ItemHandle item) const
{
    if (item == ItemHandle::None)
        return None;
    for (std::size_t e = 0; e < entries_.size(); ++e)
        if (entries_[e].item == item && !entries_[e].dropped)
            return static_cast<Index>(e);
    return None;
}

}  // namespace geodoc
