// The view volume from GL's matrices: boxes that cannot reach the window
// are rejected, boxes that can are kept.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/frustum.h"

namespace {

using Matrix = std::array<double, 16>;

// gluPerspective's matrix, column-major.
Matrix Perspective(double fovyDegrees, double aspect, double zNear, double zFar)
{
    const double f = 1 / std::tan(fovyDegrees * M_PI / 360);
    Matrix m{};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (zFar + zNear) / (zNear - zFar);
    m[11] = -1;
    m[14] = 2 * zFar * zNear / (zNear - zFar);
    return m;
}

// The eye at (ex, 0, 0) looking down -Z, column-major.
Matrix EyeAt(double ex)
{
    Matrix m{};
    m[0] = m[5] = m[10] = m[15] = 1;
    m[12] = -ex;
    return m;
}

engine::SceneBox Box(double x, double y, double z, double half)
{
    return {x - half, y - half, z - half, x + half, y + half, z + half};
}

TEST(Frustum, RejectsOnlyBoxesOutsideTheView)
{
    // 45 degrees high, 16:9 wide (about 72 degrees across), 0.5 to 10000.
    const engine::Frustum view =
        engine::Frustum::FromMatrices(Perspective(45, 16.0 / 9, 0.5, 10000), EyeAt(0));
    const struct {
        const char* What;
        engine::SceneBox Box;
        bool Rejected;
    } cases[] = {
        {"straight ahead", Box(0, 0, -100, 1), false},
        {"behind the eye", Box(0, 0, 100, 1), true},
        {"round the eye", Box(0, 0, 0, 5), false},
        {"left, inside the wide side", Box(-60, 0, -100, 1), false},
        {"left, outside", Box(-90, 0, -100, 1), true},
        {"above, outside the 45 degrees", Box(0, 60, -100, 1), true},
        {"below, inside", Box(0, -38, -100, 1), false},
        {"reaching in from the side", Box(-90, 0, -100, 20), false},
        {"beyond the far plane", Box(0, 0, -10100, 50), true},
        {"straddling the far plane", Box(0, 0, -10000, 50), false},
        {"in front but nearer than the near plane", Box(0, 0, -0.2, 0.1), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(view.Rejects(c.Box), c.Rejected) << c.What;
}

TEST(Frustum, FollowsTheModelView)
{
    // The same box seen from an eye moved 200 to the right: now off the left
    // edge; from the origin it is ahead.
    const Matrix projection = Perspective(45, 4.0 / 3, 0.5, 10000);
    const engine::SceneBox box = Box(0, 0, -100, 1);
    EXPECT_FALSE(engine::Frustum::FromMatrices(projection, EyeAt(0)).Rejects(box));
    EXPECT_TRUE(engine::Frustum::FromMatrices(projection, EyeAt(200)).Rejects(box));
}

}  // namespace
