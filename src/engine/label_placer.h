#pragma once
// Which labels of a frame are written: in order of rank, each label whose
// box on the screen overlaps none of those already placed. Labels placed in
// the last frame go first among their like, so that names keep their places
// while the eye moves instead of flickering between neighbours. Plain
// arithmetic on boxes: no GL.
#include <cstdint>
#include <span>
#include <unordered_set>
#include <vector>

namespace engine {

// A label's text on the screen, in window pixels.
struct ScreenBox {
    float Left = 0;
    float Bottom = 0;
    float Right = 0;
    float Top = 0;
};

// True when the boxes share some area; boxes that only touch do not.
constexpr bool Overlap(const ScreenBox& a, const ScreenBox& b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Bottom < b.Top && b.Bottom < a.Top;
}

// Placed first to last: the user's and the opened files' points, capitals,
// other populated places, then features.
enum class LabelRank : std::uint8_t { Item = 0, Capital = 1, City = 2, Other = 3 };

struct LabelCandidate {
    const void* Key = nullptr;  // the same for one label in every frame
    LabelRank Rank = LabelRank::Other;
    std::int32_t Population = 0;  // orders cities: larger first
    float Distance = 0;           // to the eye: nearer first among equals
    ScreenBox Box;
};

class LabelPlacer {
public:
    // Places the frame's candidates; returns the indices of those placed,
    // in the order they were placed. The result stays valid until the next
    // call.
    const std::vector<std::uint32_t>& Place(std::span<const LabelCandidate> candidates);
    // True for the key of a label placed by the last call.
    bool IsPlaced(const void* key) const { return placed_.count(key) != 0; }
    // Forgets the labels placed so far (after a move).
    void Clear() { placed_.clear(); }

private:
    struct Order {
        std::uint64_t Key;  // rank, population band and whether placed last time
        float Distance;
        std::uint32_t Index;
    };
    // The screen in square buckets, each with the placed boxes that reach it,
    // so that a box is compared with its neighbours only.
    void SetUpGrid(std::span<const LabelCandidate> candidates);
    bool Free(const ScreenBox& box) const;
    void Take(const ScreenBox& box);
    template <typename F>
    void ForBuckets(const ScreenBox& box, F&& f) const;

    std::unordered_set<const void*> placed_;
    std::vector<Order> order_;
    std::vector<std::uint32_t> chosen_;
    std::vector<ScreenBox> taken_;
    std::vector<std::vector<std::uint32_t>> buckets_;
    float gridLeft_ = 0;
    float gridBottom_ = 0;
    float bucketSize_ = 1;
    int columns_ = 1;
    int rows_ = 1;
};

}  // namespace engine
