#pragma once

namespace engine {

// An axis-aligned box in scene coordinates.
struct SceneBox {
    double MinX = 0, MinY = 0, MinZ = 0;
    double MaxX = 0, MaxY = 0, MaxZ = 0;
};

}  // namespace engine
