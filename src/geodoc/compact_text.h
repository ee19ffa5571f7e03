#pragma once
// A 16-byte string for the text fields of geo-items. A file may give a
// million track points, each with a name and three coordinate texts, so the
// field size matters: texts of up to 15 bytes are stored inline (no heap),
// longer ones in one exact-size heap block. Holds UTF-8 text.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace geodoc {

class CompactText {
public:
    CompactText() noexcept { SetInlineSize(0); }
    // Implicit so that fields take literals, std::string and string_view alike
    // (also in braced lists such as `Coord = {"47.3", "8.5", "0"}`).
    CompactText(std::string_view text) { Assign(text); }     // NOLINT(google-explicit-constructor)
    CompactText(const char* text) { Assign(text); }          // NOLINT(google-explicit-constructor)
    CompactText(const std::string& text) { Assign(text); }   // NOLINT(google-explicit-constructor)
    CompactText(const CompactText& other) { Assign(other.view()); }
    CompactText(CompactText&& other) noexcept;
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
    static constexpr std::size_t kInlineCapacity = 15;
    // The last byte is the tag: 15 - size for inline text (so it doubles as the
    // terminator of a 15-byte text), kHeapTag when the text is on the heap.
    // Heap layout: the pointer in bytes 0-7, the size (32 bits) in bytes 8-11.
    static constexpr unsigned char kHeapTag = 0xFF;

    bool IsHeap() const noexcept { return static_cast<unsigned char>(bytes_[15]) == kHeapTag; }
    char* HeapPtr() const noexcept;
    void SetInlineSize(std::size_t size) noexcept;
    void Assign(std::string_view text);
    void Release() noexcept;

    alignas(8) char bytes_[16];
};

std::ostream& operator<<(std::ostream& out, const CompactText& text);

}  // namespace geodoc
