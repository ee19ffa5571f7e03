#include "engine/frustum.h"

#include <GL/gl.h>

namespace engine {

Frustum Frustum::FromMatrices(const std::array<double, 16>& projection,
                              const std::array<double, 16>& modelView)
{
    // Clip = projection x model view; element (row r, column c) at [4c + r].
    std::array<double, 16> m{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += projection[static_cast<std::size_t>(4 * k + r)] *
                       modelView[static_cast<std::size_t>(4 * c + k)];
            m[static_cast<std::size_t>(4 * c + r)] = sum;
        }
    auto row = [&m](int r, int c) { return m[static_cast<std::size_t>(4 * c + r)]; };
    // A point is inside when -w <= x, y, z <= w: each plane is w + x_i or
    // w - x_i as a function of the scene point.
    Frustum f;
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const double sign = side == 0 ? 1 : -1;
            auto& plane = f.planes_[static_cast<std::size_t>(2 * axis + side)];
            for (int c = 0; c < 4; ++c)
                plane[static_cast<std::size_t>(c)] = row(3, c) + sign * row(axis, c);
        }
    }
    return f;
}

Frustum Frustum::FromGL()
{
    std::array<double, 16> projection{}, modelView{};
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView.data());
    return FromMatrices(projection, modelView);
}

bool Frustum::Rejects(const SceneBox& box) const
{
    for (const auto& p : planes_) {
        // The box corner furthest along the plane's normal.
        const double x = p[0] >= 0 ? box.MaxX : box.MinX;
        const double y = p[1] >= 0 ? box.MaxY : box.MinY;
        const double z = p[2] >= 0 ? box.MaxZ : box.MinZ;
        if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0)
            return true;
    }
    return false;
}

}  // namespace engine
