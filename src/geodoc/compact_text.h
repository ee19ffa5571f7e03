#pragma once
// A 16-byte string for the text fields of geo-items. A file may give a
// million track points, each with a name and three coordinate texts, so the
// field size matters: texts of up to 15 bytes are stored inline (no heap),
// longer ones in one exact-size heap block. Holds UTF-8 text.
//
// The short-text paths (construct, assign, move, destroy) are inline: a
// reader makes four or more of them per point.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

namespace geodoc {

class CompactText {
public:
    CompactText() noexcept { SetInlineSize(0); }
    // Implicit so that fields take literals, std::string and string_view alike
    // (also in braced lists such as `Coord = {"47.3", "8.5", "0"}`).
    CompactText(std::string_view text) { Assign(text); }    // NOLINT(google-explicit-constructor)
    CompactText(const char* text) { Assign(text); }         // NOLINT(google-explicit-constructor)
    CompactText(const std::string& text) { Assign(text); }  // NOLINT(google-explicit-constructor)
    CompactText(const CompactText& other) { Assign(other.view()); }
    CompactText(CompactText&& other) noexcept { Take(other); }
    ~CompactText() { Release(); }

    CompactText& operator=(const CompactText& other);
    CompactText& operator=(CompactText&& other) noexcept;
    CompactText& operator=(std::string_view text);
    CompactText& operator=(const char* text) { return *this = std::string_view(text); }
    CompactText& operator=(const std::string& text) { return *this = std::string_view(text); }

    std::string_view view() const noexcept { return {data(), size()}; }
    operator std::string_view() const noexcept { return view(); }  // NOLINT(google-explicit-constructor)
    std::string str() const { return std::string(view()); }

    const char* data() const noexcept { return IsHeap() ? HeapPtr() : bytes_; }
    // Always null-terminated.
    const char* c_str() const noexcept { return data(); }
    std::size_t size() const noexcept;
    bool empty() const noexcept { return size() == 0; }

    // One overload per text type, so that no comparison is ambiguous.
    friend bool operator==(const CompactText& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const CompactText& a, const char* b) noexcept { return a.view() == b; }
    friend bool operator==(const CompactText& a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator==(const CompactText& a, const CompactText& b) noexcept
    {
        return a.view() == b.view();
    }

private:
    static constexpr std::size_t InlineCapacity = 15;
    // The last byte is the tag: 15 - size for inline text (so it doubles as the
    // terminator of a 15-byte text), HeapTag when the text is on the heap.
    // Heap layout: the pointer in bytes 0-7, the size (32 bits) in bytes 8-11.
    static constexpr unsigned char HeapTag = 0xFF;

    bool IsHeap() const noexcept { return static_cast<unsigned char>(bytes_[15]) == HeapTag; }
    char* HeapPtr() const noexcept
    {
        char* ptr = nullptr;
        std::memcpy(&ptr, bytes_, sizeof ptr);
        return ptr;
    }
    void SetInlineSize(std::size_t size) noexcept
    {
        bytes_[size] = '\0';
        bytes_[15] = static_cast<char>(InlineCapacity - size);
    }
    // For the constructors: this object holds no text yet.
    void Assign(std::string_view text)
    {
        if (text.size() > InlineCapacity) {
            AssignHeap(text);
            return;
        }
        CopyShort(text);
        SetInlineSize(text.size());
    }
    // Copies a text of up to 15 bytes into bytes_ with fixed-size moves
    // instead of a library call. Everything is loaded before anything is
    // stored, so `text` may overlap bytes_. Never touches the pointer of an
    // empty view (std::string_view{} carries a null one).
    void CopyShort(std::string_view text) noexcept
    {
        const char* const from = text.data();
        const std::size_t n = text.size();
        if (n >= 8) {
            std::uint64_t head = 0;
            std::uint64_t tail = 0;
            std::memcpy(&head, from, 8);
            std::memcpy(&tail, from + n - 8, 8);
            std::memcpy(bytes_, &head, 8);
            std::memcpy(bytes_ + n - 8, &tail, 8);
        } else if (n >= 4) {
            std::uint32_t head = 0;
            std::uint32_t tail = 0;
            std::memcpy(&head, from, 4);
            std::memcpy(&tail, from + n - 4, 4);
            std::memcpy(bytes_, &head, 4);
            std::memcpy(bytes_ + n - 4, &tail, 4);
        } else if (n > 0) {
            const char first = from[0];
            const char middle = from[n / 2];
            const char last = from[n - 1];
            bytes_[0] = first;
            bytes_[n / 2] = middle;
            bytes_[n - 1] = last;
        }
    }
    void AssignHeap(std::string_view text);
    // Takes the other's text and leaves it empty; this object holds none.
    void Take(CompactText& other) noexcept
    {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.SetInlineSize(0);
    }
    void Release() noexcept
    {
        if (IsHeap())
            FreeHeap();
    }
    void FreeHeap() noexcept;

    alignas(8) char bytes_[16];
};

inline std::size_t CompactText::size() const noexcept
{
    if (!IsHeap())
        return InlineCapacity - static_cast<unsigned char>(bytes_[15]);
    std::uint32_t size = 0;
    std::memcpy(&size, bytes_ + 8, sizeof size);
    return size;
}

inline CompactText& CompactText::operator=(CompactText&& other) noexcept
{
    if (this != &other) {
        Release();
        Take(other);
    }
    return *this;
}

inline CompactText& CompactText::operator=(std::string_view text)
{
    if (text.size() <= InlineCapacity && !IsHeap()) {
        CopyShort(text);  // `text` may be a part of this very text
        SetInlineSize(text.size());
        return *this;
    }
    // Build first: `text` may point into this object's own heap block.
    CompactText fresh(text);
    return *this = std::move(fresh);
}

inline CompactText& CompactText::operator=(const CompactText& other)
{
    if (this != &other)
        *this = other.view();
    return *this;
}

std::ostream& operator<<(std::ostream& out, const CompactText& text);

}  // namespace geodoc
