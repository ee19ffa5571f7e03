#pragma once
// The shown items of the terrain engine as small marks on the world image:
// the lines of shown routes and tracks with their end points, the shown
// waypoints of opened files and the visible user waypoints, each in its own
// colour.
#include <cstdint>

class QImage;

namespace engine {
class ShownLayer;
}  // namespace engine

namespace windows {

// Changes whenever a mark would be added, removed, moved or recoloured, so
// the marked image is redrawn only then. Costs one pass over the engine's
// single points and one step per line, not per point of a line.
std::uint64_t ItemMarksSignature(const engine::ShownLayer& shown);

// Draws the marks onto `world`, an image of the whole world laid out as the
// map's image.
void DrawItemMarks(QImage& world, const engine::ShownLayer& shown);

}  // namespace windows
