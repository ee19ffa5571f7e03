/*
 * Holds the heap paths of the 16-byte text: building an exact-size, null-terminated block for a
 * text over 15 bytes, freeing that block, and writing a text to a stream.
 */
#include "geodoc/compact_text.h"

#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>

namespace geodoc {

static_assert(sizeof(CompactText) == 16);

void CompactText::AssignHeap(std::string_view text)
{
    // The size is stored in 32 bits, so a longer text is refused before anything is allocated.
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("text too long for an item field");
    auto block = std::make_unique_for_overwrite<char[]>(text.size() + 1);
    std::memcpy(block.get(), text.data(), text.size());
    block[text.size()] = '\0';
    char* const ptr = block.release();
    const auto size = static_cast<std::uint32_t>(text.size());
    std::memcpy(bytes_, &ptr, sizeof ptr);
    std::memcpy(bytes_ + 8, &size, sizeof size);
    bytes_[15] = static_cast<char>(HeapTag);
}

void CompactText::FreeHeap() noexcept
{
    const std::unique_ptr<char[]> block(HeapPtr());
}

std::ostream& operator<<(std::ostream& out, const CompactText& text)
{
    return out << text.view();
}

}  // namespace geodoc
