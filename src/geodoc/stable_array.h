#pragma once
// An append-only array whose elements never move: they live in chunks of
// 4096, each one allocation that is constructed into as it fills. A million
// items cost 245 allocations instead of one per few items (std::deque), a
// lookup is a shift and a mask, and pages of a chunk are not touched before
// its elements are made.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace geodoc {

template <typename T>
class StableArray {
public:
    StableArray() = default;
    StableArray(const StableArray&) = delete;
    StableArray& operator=(const StableArray&) = delete;
    StableArray(StableArray&& other) noexcept
        : chunks_(std::move(other.chunks_)), size_(std::exchange(other.size_, 0))
    {
    }
    StableArray& operator=(StableArray&& other) noexcept
    {
        if (this != &other) {
            clear();
            chunks_ = std::move(other.chunks_);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    ~StableArray() { clear(); }

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }

    // Unchecked: `index` < size().
    T& operator[](std::size_t index) noexcept { return *Slot(index); }
    const T& operator[](std::size_t index) const noexcept { return const_cast<StableArray&>(*this)[index]; }

    template <typename... Args>
    T& emplace_back(Args&&... args)
    {
        if ((size_ & ChunkMask) == 0 && (size_ >> ChunkBits) == chunks_.size())
            chunks_.push_back(std::make_unique_for_overwrite<Storage[]>(ChunkSize));
        Storage& room = chunks_[size_ >> ChunkBits][size_ & ChunkMask];
        T* const slot = std::construct_at(reinterpret_cast<T*>(room.bytes), std::forward<Args>(args)...);
        ++size_;
        return *slot;
    }

    // Destroys the elements in order and frees the memory.
    void clear() noexcept
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
            for (std::size_t i = 0; i < size_; ++i)
                std::destroy_at(Slot(i));
        size_ = 0;
        chunks_.clear();
        chunks_.shrink_to_fit();
    }

private:
    static constexpr std::size_t ChunkBits = 12;
    static constexpr std::size_t ChunkSize = std::size_t{1} << ChunkBits;
    static constexpr std::size_t ChunkMask = ChunkSize - 1;

    // Raw room for one element; make_unique_for_overwrite leaves it untouched.
    struct Storage {
        alignas(T) unsigned char bytes[sizeof(T)];
    };

    T* Slot(std::size_t index) noexcept
    {
        Storage& room = chunks_[index >> ChunkBits][index & ChunkMask];
        return std::launder(reinterpret_cast<T*>(room.bytes));
    }

    std::vector<std::unique_ptr<Storage[]>> chunks_;
    std::size_t size_ = 0;
};

}  // namespace geodoc
