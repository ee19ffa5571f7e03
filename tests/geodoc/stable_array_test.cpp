#include "geodoc/stable_array.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace geodoc {
namespace {

// Counts live objects; its constructor throws on request.
struct Tracked {
    explicit Tracked(int v, int* alive, bool fail = false) : value(v), alive_(alive)
    {
        if (fail)
            throw std::runtime_error("refused");
        ++*alive_;
    }
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    ~Tracked() { --*alive_; }
    int value;
    std::string text = std::string(20, 'x');  // owns heap memory: leaks show under ASan

private:
    int* alive_;
};

// Past two chunk boundaries (chunks hold 4096 elements).
constexpr int Count = 2 * 4096 + 5;

TEST(StableArray, ElementsKeepTheirAddressWhileItGrows)
{
    int alive = 0;
    StableArray<Tracked> array;
    std::vector<const Tracked*> addresses;
    for (int i = 0; i < Count; ++i)
        addresses.push_back(&array.emplace_back(i, &alive));
    ASSERT_EQ(array.size(), static_cast<std::size_t>(Count));
    EXPECT_EQ(alive, Count);
    for (int i = 0; i < Count; ++i) {
        EXPECT_EQ(&array[i], addresses[i]) << i;
        EXPECT_EQ(array[i].value, i);
    }
}

TEST(StableArray, DestroysEachElementOnceWhenClearedMovedOrDestroyed)
{
    int alive = 0;
    {
        StableArray<Tracked> array;
        for (int i = 0; i < Count; ++i)
            array.emplace_back(i, &alive);
        StableArray<Tracked> moved(std::move(array));
        EXPECT_EQ(alive, Count);
        EXPECT_TRUE(array.empty());  // NOLINT(bugprone-use-after-move): moved-from is empty
        EXPECT_EQ(moved[Count - 1].value, Count - 1);

        StableArray<Tracked> other;
        other.emplace_back(-1, &alive);
        other = std::move(moved);  // frees what `other` held
        EXPECT_EQ(alive, Count);
        EXPECT_EQ(other[4096].value, 4096);

        other.clear();
        EXPECT_EQ(alive, 0);
        EXPECT_TRUE(other.empty());
        other.emplace_back(7, &alive);  // usable again after clear
        EXPECT_EQ(other[0].value, 7);
        for (int i = 0; i < 10; ++i)
            array.emplace_back(i, &alive);  // and after being moved from
    }
    EXPECT_EQ(alive, 0);
}

TEST(StableArray, AFailedConstructionAddsNothing)
{
    int alive = 0;
    StableArray<Tracked> array;
    // Failing on a chunk's first slot, and inside a chunk.
    for (int i = 0; i < 4096 + 3; ++i) {
        if (i == 4096 || i == 4097) {
            EXPECT_THROW(array.emplace_back(-i, &alive, true), std::runtime_error);
        }
        array.emplace_back(i, &alive);
    }
    ASSERT_EQ(array.size(), 4096u + 3u);
    EXPECT_EQ(alive, 4096 + 3);
    EXPECT_EQ(array[4096].value, 4096);
    EXPECT_EQ(array[4097].value, 4097);
}

}  // namespace
}  // namespace geodoc
