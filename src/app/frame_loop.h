#pragma once
// The main window's frame loop: a tick every 25 ms steps the camera and the
// terrain engine and asks for a frame; a frame draws the terrain, or the
// start screen until the engine has been placed, and the frame-time line.
#include <QObject>

#include <array>
#include <functional>
#include <memory>

#include <GL/gl.h>

#include "app/frame_stats.h"
#include "engine/render_scale.h"

class QTimer;

namespace camera {
class Camera;
}  // namespace camera

namespace engine {
class Land;
}  // namespace engine

namespace app {

// What the loop needs from the window around it.
struct FrameHost {
    // Asks the window for a frame.
    std::function<void()> Redraw;
    // Moves the camera on after its own step, before the engine follows it
    // (a track replay).
    std::function<void()> MoveCamera;
    // The track recorder runs, and takes the position after each step.
    std::function<bool()> Recording;
    std::function<void()> RecordTrackPoint;
    // After every tick (the tool strip's slide).
    std::function<void()> AfterTick;
};

class FrameLoop : public QObject {
public:
    // The engine may come and go while the loop runs; the loop follows
    // `land` as it stands.
    FrameLoop(QObject* parent, camera::Camera& camera, const std::unique_ptr<engine::Land>& land,
              FrameHost host);

    // True once the engine has been placed at a position: frames draw the
    // terrain instead of the start screen.
    bool TerrainReady() const;
    // One tick: camera step, engine update and the track, or the start
    // screen's fade; then a frame is asked for.
    void Tick();
    // GL context current: scene state and the light.
    void InitGL();
    // Viewport and projection for a panel of this size in device pixels,
    // and text scaled by the panel's device pixel ratio; GL context current.
    void SetViewport(int width, int height, double pixelRatio);
    // One frame; GL context current.
    void Draw();

    // Ticks every 25 ms while running.
    QTimer* RenderTimer;
    // The start screen's logo (0: none yet or none at all).
    GLuint LogoTexture = 0;
    // Start-screen fade counter: raised by one per start-screen tick.
    int FadeCounter;
    // Dynamic resolution: while frames take too long, the terrain and the
    // sky are drawn at a lower resolution and scaled up to the window. On by
    // default; off draws every frame at full resolution.
    void SetDynamicResolution(bool on);
    bool DynamicResolution() const { return dynamicResolution_; }
    // The share of the window's size the scene is drawn at.
    double RenderScale() const { return renderScale_.Scale(); }

    // The frame-time line (F3): frames per second, the median frame and the
    // render scale.
    bool ShowFrameTime = false;
    app::FrameStats FrameStats;

private:
    void DrawFrameTime();

    camera::Camera& camera_;
    const std::unique_ptr<engine::Land>& land_;
    FrameHost host_;
    int panelWidth_ = 1;
    int panelHeight_ = 1;
    // Light 0 follows the eye; set each frame before the view is loaded.
    std::array<GLfloat, 4> lightPosition_{};
    double tickMs_ = 0;  // the last tick's own work, counted into its frame
    bool dynamicResolution_ = true;
    engine::RenderScale renderScale_;
};

}  // namespace app
