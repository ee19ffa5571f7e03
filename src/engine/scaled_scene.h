#pragma once
// Draws the 3D scene at a share of the window's resolution: into textures
// of its own that size, then scaled up into the window's framebuffer in one
// pass that writes the colour, filtered, and the depth, so that whatever is
// drawn after it (markers, labels, the overlay) is drawn at full resolution
// and still hides behind the terrain. One pass over the window's pixels
// instead of a clear and two copies: on a software renderer each such pass
// over a full-HD window costs as much as the whole scene at half scale.
// Main thread, GL context current.
#include <GL/gl.h>

namespace engine {

class ScaledScene {
public:
    ScaledScene() = default;
    // Needs the context the objects were made in current, or none made.
    ~ScaledScene();
    ScaledScene(const ScaledScene&) = delete;
    ScaledScene& operator=(const ScaledScene&) = delete;

    // Draws into the scene's own buffer, `scale` times the current viewport
    // in each direction, cleared; the projection stays. False, drawing
    // unchanged, when the renderer offers no framebuffer or shader for it.
    bool Begin(double scale);
    // Writes the scene over the whole viewport of the framebuffer that was
    // drawn into at Begin, and draws there again.
    void End();
    // Deletes the GL objects (context current).
    void Free();

private:
    bool Allocate(int width, int height);
    bool MakeProgram();

    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;  // textures
    GLuint depth_ = 0;
    GLuint program_ = 0;
    bool programFailed_ = false;
    int width_ = 0;
    int height_ = 0;
    GLint target_ = 0;        // the framebuffer drawn into before Begin
    GLint viewport_[4] = {};  // its viewport
};

}  // namespace engine
