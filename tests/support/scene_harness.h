#pragma once
// A terrain engine drawing into an offscreen framebuffer with the GL state
// the main window sets up: a camera, and frames run the way the frame loop
// runs them (posted events, camera step, engine update, light, view, draw).
// The engine's and the place names' harnesses build on it.
#include <GL/gl.h>
#include <GL/glu.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPoint>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "camera/camera.h"
#include "engine/camera_link.h"
#include "engine/gl_text.h"
#include "engine/land.h"
#include "engine/scene_setup.h"
#include "tiles/tile_reading.h"

namespace testsupport {

class SceneHarness {
public:
    explicit SceneHarness(const tiles::TileChain& tiles = tiles::DefaultTileChain(), int width = 640,
                          int height = 480)
        : width_(width), height_(height)
    {
        surface_.create();
        context_.create();
        context_.makeCurrent(&surface_);
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        fbo_ = std::make_unique<QOpenGLFramebufferObject>(width, height, format);
        fbo_->bind();
        engine::SetSceneViewport(width_, height_);
        engine::SetUpScene();
        camera_ = std::make_unique<camera::Camera>(nullptr);
        camera_->Setup({-250, 50, 0, 0, 0, 1000, 0, 10000});
        camera_->MinAltitudeOn = camera_->MaxAltitudeOn = true;
        engine::LandHost host;
        host.MakeCurrent = [this] { MakeCurrent(); };
        host.ShowPosition = [this](double lat, double lon) {
            ++ShownPositions;
            ShownLat = lat;
            ShownLon = lon;
        };
        host.SetCurrentCell = [this](double lon, double lat) {
            MapCellLon = lon;
            MapCellLat = lat;
        };
        view_ = std::make_unique<engine::CameraLink>(*camera_);
        land_ = std::make_unique<engine::Land>(*view_, std::move(host), tiles);
        land_->SetViewHeight(height_);
    }

    virtual ~SceneHarness()
    {
        MakeCurrent();
        land_.reset();
        engine::KillFont();
        fbo_.reset();
        context_.doneCurrent();
    }

    SceneHarness(const SceneHarness&) = delete;
    SceneHarness& operator=(const SceneHarness&) = delete;

    bool Valid() const { return context_.isValid() && fbo_->isValid(); }
    engine::Land& Land() { return *land_; }
    camera::Camera& Camera() { return *camera_; }

    void MakeCurrent()
    {
        context_.makeCurrent(&surface_);
        fbo_->bind();
    }

    // One tick of the frame loop, with the loader's hand-overs taken first.
    void Frame()
    {
        QCoreApplication::processEvents();
        MakeCurrent();
        if (land_->TerrainReady()) {
            camera_->Step();
            land_->Update();
        }
        Draw();
    }

    // Draws without moving anything, the light at the eye as in the window.
    void Draw()
    {
        MakeCurrent();
        const GLfloat light[4] = {static_cast<GLfloat>(camera_->Eye.X), static_cast<GLfloat>(camera_->Eye.Y),
                                  static_cast<GLfloat>(camera_->Eye.Z), 1};
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        // As the window clears (the stencil too, the fast way on llvmpipe),
        // unless the engine paints every pixel itself.
        if (!land_->DrawCoversView())
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (land_->TerrainReady()) {
            camera_->Look();
            land_->Draw();
        }
        glFinish();
    }

    // Runs frames until `done` holds or `ms` have passed; true when it held.
    // The limit only stops a test that would hang: on a loaded machine a
    // block of cells can take well over 20 s under a software renderer.
    bool RunUntil(const std::function<bool()>& done, int ms = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > ms)
                return false;
            Frame();
        }
        return true;
    }

    // Runs the event loop (no frames) until `done` holds.
    bool WaitFor(const std::function<bool()>& done, int ms = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }

    // Window position (origin at the top left, as in QImage) of a scene
    // point under the view of the last frame; none when behind the eye.
    std::optional<QPoint> Project(double x, double y, double z)
    {
        MakeCurrent();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        camera_->Look();
        GLdouble model[16], projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLdouble wx, wy, wz;
        if (!gluProject(x, y, z, model, projection, viewport, &wx, &wy, &wz) || wz < 0 || wz > 1)
            return std::nullopt;
        return QPoint(static_cast<int>(wx), height_ - 1 - static_cast<int>(wy));
    }

    // Pixels of a window rectangle (GL coordinates, origin at the lower
    // left, corners included) where something was drawn: the depth buffer
    // no longer holds its cleared far value. The sky, drawn at that far
    // value, does not count.
    int CountDrawn(int x0, int y0, int x1, int y1)
    {
        MakeCurrent();
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        std::vector<GLfloat> depth(static_cast<std::size_t>(w) * h);
        glReadPixels(x0, y0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        return static_cast<int>(
            std::count_if(depth.begin(), depth.end(), [](GLfloat d) { return d < 1.0f; }));
    }

    QImage Image()
    {
        MakeCurrent();
        return fbo_->toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Saves the frame as NAME.png into the folder named by the environment
    // variable VELTRANO_TEST_SHOTS, when it is set, for a person to look at.
    void SaveShot(const char* name)
    {
        const QString folder = qEnvironmentVariable("VELTRANO_TEST_SHOTS");
        if (!folder.isEmpty())
            Image().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }

    int Width() const { return width_; }
    int Height() const { return height_; }

    int ShownPositions = 0;
    double ShownLat = 0, ShownLon = 0;
    double MapCellLon = 0, MapCellLat = 0;

protected:
    std::unique_ptr<engine::Land> land_;

private:
    int width_;
    int height_;
    QOffscreenSurface surface_;
    QOpenGLContext context_;
    std::unique_ptr<QOpenGLFramebufferObject> fbo_;
    std::unique_ptr<camera::Camera> camera_;
    std::unique_ptr<engine::CameraLink> view_;
};

}  // namespace testsupport
