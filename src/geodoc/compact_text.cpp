#include "geodoc/compact_text.h"

#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>

namespace geodoc {

static_assert(sizeof(CompactText) == 16);

CompactText::CompactText(CompactText&& other) noexcept
{
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.SetInlineSize(0);
}

CompactText& CompactText::operator=(const CompactText& other)
{
    if (this != &other)
        *this = other.view();
    return *this;
}

CompactText& CompactText::operator=(CompactText&& other) noexcept
{
    if (this != &other) {
        Release();
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.SetInlineSize(0);
    }
    return *this;
}

CompactText& CompactText::operator=(std::string_view text)
{
    // Build first: `text` may point into this object's own storage.
    CompactText fresh(text);
    *this = std::move(fresh);
    return *this;
}

std::size_t CompactText::size() const noexcept
{
    if (!IsHeap())
        return kInlineCapacity - static_cast<unsigned char>(bytes_[15]);
    std::uint32_t size = 0;
    std::memcpy(&size, bytes_ + 8, sizeof size);
    return size;
}

char* CompactText::HeapPtr() const noexcept
{
    char* ptr = nullptr;
    std::memcpy(&ptr, bytes_, sizeof ptr);
    return ptr;
}

void CompactText::SetInlineSize(std::size_t size) noexcept
{
    bytes_[size] = '\0';
    bytes_[15] = static_cast<char>(kInlineCapacity - size);
}

void CompactText::Assign(std::string_view text)
{
    if (text.size() <= kInlineCapacity) {
        std::memcpy(bytes_, text.data(), text.size());
        SetInlineSize(text.size());
        return;
    }
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("text too long for an item field");
    auto block = std::make_unique_for_overwrite<char[]>(text.size() + 1);
    std::memcpy(block.get(), text.data(), text.size());
    block[text.size()] = '\0';
    char* const ptr = block.release();
    const auto size = static_cast<std::uint32_t>(text.size());
    std::memcpy(bytes_, &ptr, sizeof ptr);
    std::memcpy(bytes_ + 8, &size, sizeof size);
    bytes_[15] = static_cast<char>(kHeapTag);
}

void CompactText::Release() noexcept
{
    if (IsHeap()) {
        const std::unique_ptr<char[]> block(HeapPtr());
    }
}

std::ostream& operator<<(std::ostream& out, const CompactText& text)
{
    return out << text.view();
}

}  // namespace geodoc
