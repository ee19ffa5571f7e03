#pragma once
// The six planes of the view volume, taken from GL's projection and
// model-view matrices, for skipping geometry that cannot reach the window.
#include <array>

#include "engine/scene_box.h"

namespace engine {

class Frustum {
public:
    // From column-major 4 x 4 matrices as glGetDoublev returns them.
    static Frustum FromMatrices(const std::array<double, 16>& projection,
                                const std::array<double, 16>& modelView);
    // From the projection and model-view matrices of the current GL context.
    static Frustum FromGL();

    // True when the whole box lies outside one of the planes: nothing of it
    // can be drawn. Boxes near a corner of the volume may be kept although
    // they miss it; none that reaches it is ever rejected.
    bool Rejects(const SceneBox& box) const;

private:
    // a x + b y + c z + d >= 0 inside.
    std::array<std::array<double, 4>, 6> planes_{};
};

}  // namespace engine
