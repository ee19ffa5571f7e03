/*
 * Chooses which label boxes of a frame to draw in one greedy pass in a fixed order. Place sorts
 * candidates by a packed key of rank, population band and whether the label was placed last frame,
 * then by distance and index. SetUpGrid then sizes a bucket grid over all candidate boxes. Each
 * box in turn is kept when Free finds no overlap among the boxes in its buckets, and Take records
 * it. The kept keys then replace the remembered set.
 */
#include "engine/label_placer.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {
namespace {

// A bucket holds a few label boxes: about a short name wide.
constexpr float LeastBucket = 48;
// Since extent divided by bucket size is at most 64, the grid stays at about 65 columns and rows
// however far the boxes spread.
constexpr int MostBucketsPerSide = 64;

// Cities are ordered by population in bands of a factor of two, so that a
// label kept from the last frame is not pushed away by a town only a little
// larger.
std::uint64_t PopulationBand(const LabelCandidate& label)
{
    if (label.Rank != LabelRank::City)
        return 0;
    const auto population = static_cast<std::uint32_t>(std::max(label.Population, 0));
    // bit_width is 10 for 1000 and 11 for both 1500 and 2000, giving bands 22, 21 and 21. Negative
    // populations count as 0, which is band 32. The shifted band stays below 256, clear of the
    // rank bits from 8 up.
    return 32 - static_cast<std::uint64_t>(std::bit_width(population));
}

}  // namespace

void LabelPlacer::SetUpGrid(std::span<const LabelCandidate> candidates)
{
    // Reading front needs at least one candidate; Place returns early on an empty span before
    // calling this.
    float left = candidates.front().Box.Left, right = candidates.front().Box.Right;
    float bottom = candidates.front().Box.Bottom, top = candidates.front().Box.Top;
    for (const LabelCandidate& c : candidates) {
        left = std::min(left, c.Box.Left);
        right = std::max(right, c.Box.Right);
        bottom = std::min(bottom, c.Box.Bottom);
        top = std::max(top, c.Box.Top);
    }
    gridLeft_ = left;
    gridBottom_ = bottom;
    const float extent = std::max(right - left, top - bottom);
    // Boxes spreading 6400 pixels give buckets of 100 pixels. Boxes spreading 1000 pixels keep the
    // 48-pixel floor.
    bucketSize_ = std::max(LeastBucket, extent / MostBucketsPerSide);
    columns_ = static_cast<int>((right - left) / bucketSize_) + 1;
    rows_ = static_cast<int>((top - bottom) / bucketSize_) + 1;
    const auto count = static_cast<std::size_t>(columns_ * rows_);
    // The bucket vector only grows, so its inner vectors keep their capacity from frame to frame.
    // Only the buckets in use are cleared.
    if (buckets_.size() < count)
        buckets_.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        buckets_[i].clear();
}

template <typename F>
void LabelPlacer::ForBuckets(const ScreenBox& box, F&& f) const
{
    const auto cell = [this](float v, float origin, int last) {
        return std::clamp(static_cast<int>((v - origin) / bucketSize_), 0, last);
    };
    const int c0 = cell(box.Left, gridLeft_, columns_ - 1), c1 = cell(box.Right, gridLeft_, columns_ - 1);
    const int r0 = cell(box.Bottom, gridBottom_, rows_ - 1), r1 = cell(box.Top, gridBottom_, rows_ - 1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (!f(static_cast<std::size_t>(r * columns_ + c)))
                return;
}

bool LabelPlacer::Free(const ScreenBox& box) const
{
    bool free = true;
    ForBuckets(box, [&](std::size_t bucket) {
        for (const std::uint32_t i : buckets_[bucket]) {
            if (Overlap(box, taken_[i])) {
                free = false;
                return false;
            }
        }
        return true;
    });
    return free;
}

void LabelPlacer::Take(const ScreenBox& box)
{
    const auto index = static_cast<std::uint32_t>(taken_.size());
    taken_.push_back(box);
    ForBuckets(box, [&](std::size_t bucket) {
        buckets_[bucket].push_back(index);
        return true;
    });
}

const std::vector<std::uint32_t>& LabelPlacer::Place(std::span<const LabelCandidate> candidates)
{
    chosen_.clear();
    taken_.clear();
    order_.clear();
    if (candidates.empty()) {
        placed_.clear();
        return chosen_;
    }
    order_.reserve(candidates.size());
    for (std::uint32_t i = 0; i < candidates.size(); ++i) {
        const LabelCandidate& c = candidates[i];
        // A label placed last frame gets 0 here, so it sorts ahead of unplaced labels of the same
        // rank and band.
        const std::uint64_t fresh = IsPlaced(c.Key) ? 0 : 1;
        const std::uint64_t key =
            (static_cast<std::uint64_t>(c.Rank) << 8) | (PopulationBand(c) << 1) | fresh;
        order_.push_back({key, c.Distance, i});
    }
    std::sort(order_.begin(), order_.end(), [](const Order& a, const Order& b) {
        if (a.Key != b.Key)
            return a.Key < b.Key;
        if (a.Distance != b.Distance)
            return a.Distance < b.Distance;
        return a.Index < b.Index;
    });

    SetUpGrid(candidates);
    for (const Order& o : order_) {
        const ScreenBox& box = candidates[o.Index].Box;
        if (!Free(box))
            continue;
        Take(box);
        chosen_.push_back(o.Index);
    }
    // placed_ is replaced only after the keys are built, because building them reads it for the
    // previous frame.
    placed_.clear();
    for (const std::uint32_t i : chosen_)
        placed_.insert(candidates[i].Key);
    return chosen_;
}

}  // namespace engine
