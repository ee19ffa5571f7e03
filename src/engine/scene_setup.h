#pragma once
// The GL state every view of the terrain starts from (the main window's
// panel and the offscreen views of tests and tools), set in one place so
// that they draw the same picture.

namespace engine {

// The terrain's vertical field of view, degrees.
inline constexpr double ViewAngle = 45;

// Depth test, back-face culling, smooth shading, the alpha blend of
// labels and markers, the white light (its position is set per frame by the caller) and
// the bitmap font. Needs a current GL context.
void SetUpScene();

// The viewport and the terrain's perspective (ViewAngle, depth 0.5 to
// 10000 units) for a view of this size; a height of 0 counts as 1.
void SetSceneViewport(int width, int height);

}  // namespace engine
