#pragma once
// The labels of one frame: where each would be written on the screen, and
// which of them the label placer keeps. The engine and the place names
// offer their labels after the terrain is drawn, the placer chooses, and
// only the chosen ones are drawn. Main thread only.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/label_placer.h"

namespace engine {

class ScreenLabels {
public:
    // Takes the view of the frame from the current GL matrices and
    // viewport and forgets the last frame's candidates.
    void Begin();
    // A label of `text` written from the scene point (x, y, z), as
    // TextOut3D writes it; a point outside the view is not offered, as it
    // would draw nothing.
    void Offer(const void* key, std::string_view text, double x, double y, double z, LabelRank rank,
               std::int32_t population = 0);
    // Chooses the labels to draw among those offered since Begin.
    void Place();
    // True for a label chosen by the last Place.
    bool Shows(const void* key) const { return placer_.IsPlaced(key); }
    // After a move nothing placed before stands where it stood.
    void Clear() { placer_.Clear(); }

    // The last frame's candidates and the indices of those chosen.
    std::span<const LabelCandidate> Candidates() const { return candidates_; }
    const std::vector<std::uint32_t>& Chosen() const { return chosen_; }

private:
    std::array<double, 16> view_{};  // projection times model view, by columns
    std::array<double, 4> viewport_{};
    std::vector<LabelCandidate> candidates_;
    std::vector<std::uint32_t> chosen_;
    LabelPlacer placer_;
};

}  // namespace engine
