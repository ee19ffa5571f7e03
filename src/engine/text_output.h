#pragma once
// How the engine writes text into the frame: the main window's bitmap font,
// in the colour current when the raster position is set.
#include <string_view>

namespace engine {

class TextOutput {
public:
    virtual ~TextOutput() = default;
    // With the raster position at (x, y) under the current matrices: window
    // pixels from the lower left corner under the caller's orthographic
    // projection of the window. `text` is UTF-8.
    virtual void TextOut2D(int x, int y, std::string_view text) = 0;
    // With the first character's lower left corner at the projection of the
    // scene point (x, y, z); nothing when that falls outside the viewport.
    virtual void TextOut3D(std::string_view text, float x, float y, float z) = 0;
};

}  // namespace engine
