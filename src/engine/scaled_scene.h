#pragma once
// Draws the 3D scene at a share of the window's resolution: into a
// framebuffer of its own that size, then scaled up into the window's
// framebuffer, colour filtered and depth as it is, so that whatever is drawn
// after it (markers, labels, the overlay) is drawn at full resolution and
// still hides behind the terrain. Main thread, GL context current.
#include <GL/gl.h>

namespace engine {

class ScaledScene {
public:
    ScaledScene() = default;
    // Needs the context the buffers were made in current, or none made.
    ~ScaledScene();
    ScaledScene(const ScaledScene&) = delete;
    ScaledScene& operator=(const ScaledScene&) = delete;

    // Draws into the scene's own buffer, `scale` times the current viewport
    // in each direction, cleared; the projection stays. False, drawing
    // unchanged, when no buffer could be made.
    bool Begin(double scale);
    // Copies the scene up into the viewport of the framebuffer that was
    // drawn into at Begin, and draws there again.
    void End();
    // Deletes the buffers (context current).
    void Free();

private:
    bool Allocate(int width, int height);

    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
    GLuint depth_ = 0;
    int width_ = 0;
    int height_ = 0;
    GLint target_ = 0;        // the framebuffer drawn into before Begin
    GLint viewport_[4] = {};  // its viewport
};

}  // namespace engine
