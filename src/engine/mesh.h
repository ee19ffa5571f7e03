#pragma once
// Turns a loaded cell into GL objects: one texture from its image and three
// levels of detail of its vertex grid in display lists. Main thread only,
// with the GL context current.
#include <GL/gl.h>
#include <cstdint>

#include "engine/tile_world_unit.h"

namespace engine {

inline constexpr int PatchSamples = 24;  // quads per patch side at the fine level
inline constexpr int MediumStep = 6;     // samples between medium vertices
inline constexpr int CoarseStep = 20;    // samples between coarse vertices
inline constexpr int PatchCount = PatchesPerSide * PatchesPerSide;

// The colour of ground at a height of x hundred scene units, for cells drawn
// without an image: green and blue low, yellow-green in the middle, orange to
// red high. Values outside 0..1 are left for GL to clamp.
struct HeightRGB {
    float Red = 0;
    float Green = 0;
    float Blue = 0;
};
HeightRGB HeightColour(double x);

// A texture of tightly packed GL_RGB or GL_RGBA rows, bottom row first, kept
// as opaque RGBA, with linear filters from the mipmap of the nearest scale.
// The terrain draws it in the replace mode: it replaces the vertex colour.
GLuint CreateTexture(int width, int height, GLenum format, const std::uint8_t* data);
// Loads a new image of the same size into a texture made by CreateTexture.
void ReplaceTexture(GLuint name, int width, int height, GLenum format, const std::uint8_t* data);

// Compiles the 100 fine lists, the 100 medium lists and their 100 skirts,
// and the coarse list of a cell whose grid is loaded, and marks its level
// patches; each list binds the cell's Texture. Vertices carry texture
// coordinates when the cell has a texture and height colours when it has
// none (Texture 0), so the texture must be made first.
void BuildCellLists(WorldUnit& cell);

// Deletes the cell's display lists or texture and zeroes their names.
void DeleteCellLists(WorldUnit& cell);
void DeleteCellTexture(WorldUnit& cell);

}  // namespace engine
