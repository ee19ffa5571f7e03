#include "app/frame_loop.h"

#include <QTimer>

#include <algorithm>
#include <chrono>

#include "app/splash.h"
#include "camera/camera.h"
#include "engine/gl_text.h"
#include "engine/land.h"
#include "engine/scene_setup.h"

namespace app {
namespace {

// Room kept at the right edge for the frame-time line, in pixels.
constexpr int FrameTimeLineWidth = 270;
// The tick's period, milliseconds.
constexpr int TickPeriodMs = 25;

}  // namespace

FrameLoop::FrameLoop(QObject* parent, camera::Camera& camera, const std::unique_ptr<engine::Land>& land,
                     FrameHost host)
    : QObject(parent),
      FadeCounter(SplashFadeStart),
      camera_(camera),
      land_(land),
      host_(std::move(host)),
      renderScale_(TickPeriodMs)
{
    RenderTimer = new QTimer(this);
    RenderTimer->setTimerType(Qt::PreciseTimer);
    RenderTimer->setInterval(TickPeriodMs);
    connect(RenderTimer, &QTimer::timeout, this, &FrameLoop::Tick);
}

bool FrameLoop::TerrainReady() const
{
    return land_ && land_->TerrainReady();
}

void FrameLoop::Tick()
{
    const auto tickStart = app::FrameStats::Clock::now();
    const bool recording = host_.Recording && host_.Recording();
    if (TerrainReady()) {
        camera_.Step();
        if (host_.MoveCamera)
            host_.MoveCamera();
        if (land_) {
            land_->SetViewHeight(panelHeight_);
            land_->Update();
        }
        lightPosition_ = {static_cast<GLfloat>(camera_.Eye.X), static_cast<GLfloat>(camera_.Eye.Y),
                          static_cast<GLfloat>(camera_.Eye.Z), 1.0F};
        if (recording && host_.RecordTrackPoint)
            host_.RecordTrackPoint();
    } else if (FadeCounter < SplashFadeFrames) {
        // Counted here, not while drawing: a frame may be drawn more than
        // once (window exposure, read-back), a tick happens once.
        ++FadeCounter;
    }
    if (land_)
        land_->SetRecording(recording);
    tickMs_ = std::chrono::duration<double, std::milli>(app::FrameStats::Clock::now() - tickStart).count();
    if (host_.Redraw)
        host_.Redraw();
    if (host_.AfterTick)
        host_.AfterTick();
}

void FrameLoop::InitGL()
{
    engine::SetUpScene();
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition_.data());
}

void FrameLoop::SetViewport(int width, int height, double pixelRatio)
{
    engine::SetTextScale(pixelRatio);
    panelWidth_ = width;
    panelHeight_ = height == 0 ? 1 : height;
    engine::SetSceneViewport(panelWidth_, panelHeight_);
}

void FrameLoop::SetDynamicResolution(bool on)
{
    dynamicResolution_ = on;
    renderScale_.Reset();
    if (land_)
        land_->SetSceneScale(renderScale_.Scale());
}

void FrameLoop::Draw()
{
    const auto drawStart = app::FrameStats::Clock::now();
    if (TerrainReady()) {
        // Set before the view is loaded, so the eye position is taken
        // through the previous frame's view transform.
        glLightfv(GL_LIGHT0, GL_POSITION, lightPosition_.data());
    }
    // Depth and stencil share one buffer. Nothing draws with the stencil,
    // but clearing it too lets a software renderer fill the whole buffer
    // instead of keeping the stencil bits of every pixel: a fifth of a
    // full-screen frame's work on llvmpipe.
    if (!(TerrainReady() && land_->DrawCoversView()))
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (TerrainReady()) {
        camera_.Look();
        if (land_)
            land_->Draw();
    } else {
        DrawSplash(panelWidth_, panelHeight_, FadeCounter, LogoTexture);
    }
    const bool scaling = dynamicResolution_ && TerrainReady();
    // The renderer may still be drawing when the calls return (a software
    // one fills the pixels in threads of its own): the frame's cost counts
    // until it has finished.
    if (scaling)
        glFinish();
    const auto drawEnd = app::FrameStats::Clock::now();
    const double frameMs = tickMs_ + std::chrono::duration<double, std::milli>(drawEnd - drawStart).count();
    FrameStats.AddFrame(drawEnd, frameMs);
    if (scaling)
        land_->SetSceneScale(renderScale_.AddFrame(frameMs));
    if (ShowFrameTime)
        DrawFrameTime();
}

void FrameLoop::DrawFrameTime()
{
    const std::string line = FrameStats.Line(app::FrameStats::Clock::now(), RenderScale());
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, panelWidth_, 0, panelHeight_, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor3f(1, 1, 0);
    // Bottom right, clear of the overlay's lines on the left.
    const double scale = engine::TextScale();
    engine::TextOut2D(std::max(0, panelWidth_ - static_cast<int>(FrameTimeLineWidth * scale)),
                      static_cast<int>(5 * scale), line);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

}  // namespace app
