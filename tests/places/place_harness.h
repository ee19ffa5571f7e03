#pragma once
// A terrain engine with its place names, drawing into an offscreen
// framebuffer with the GL state the main window sets up. Frames run the way
// the frame loop runs them: posted events, camera step, engine update, view,
// draw.
#include <GL/gl.h>
#include <GL/glu.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "camera/camera.h"
#include "engine/gl_text.h"
#include "engine/land.h"
#include "places/place_names.h"

namespace placetest {

class PlaceHarness {
public:
    PlaceHarness(const engine::TileChain& tiles, places::RegionList& regions, int width = 640,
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
        InitGL();
        camera_ = std::make_unique<::Camera>(nullptr);
        camera_->Setup({-250, 50, 0, 0, 0, 1000, 0, 10000});
        camera_->MinAltitudeOn = camera_->MaxAltitudeOn = true;
        engine::LandHost host;
        host.MakeCurrent = [this] { MakeCurrent(); };
        land_ = std::make_unique<engine::Land>(*camera_, std::move(host), tiles);
        names_ = std::make_unique<places::PlaceNames>(*land_, regions, tiles);
    }

    ~PlaceHarness()
    {
        MakeCurrent();
        names_.reset();
        land_.reset();
        engine::KillFont();
        fbo_.reset();
        context_.doneCurrent();
    }

    bool Valid() const { return context_.isValid() && fbo_->isValid(); }
    engine::Land& Land() { return *land_; }
    places::PlaceNames& Names() { return *names_; }
    ::Camera& Camera() { return *camera_; }

    // Frees the place names and then the engine, as the main window does.
    void Destroy()
    {
        MakeCurrent();
        names_.reset();
        land_.reset();
    }

    void MakeCurrent()
    {
        context_.makeCurrent(&surface_);
        fbo_->bind();
    }

    void Frame()
    {
        QCoreApplication::processEvents();
        MakeCurrent();
        if (land_->TerrainReady) {
            camera_->Step();
            land_->Update();
        }
        Draw();
    }

    void Draw()
    {
        MakeCurrent();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (land_->TerrainReady) {
            camera_->Look();
            land_->Draw();
        }
        glFinish();
    }

    bool RunUntil(const std::function<bool()>& done, int ms = 30000)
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

    // PlaceState of a cell under the lock; none when the cell has no record.
    std::optional<int> PlaceStateOf(int row, int col)
    {
        std::lock_guard lock(land_->CellLock);
        const engine::WorldUnit* cell = land_->CellAt(row, col);
        if (!cell)
            return std::nullopt;
        return cell->PlaceState;
    }

    // Runs frames until the engine is placed, no loader runs, nothing is
    // requested and the cell under the eye shows its place names.
    bool Settle(int ms = 60000)
    {
        Frame();
        return RunUntil(
            [this] {
                const engine::Land& land = *land_;
                return land.CurrentRow != engine::NoCell && !land.LoaderBusy && land.Requests.empty() &&
                       !names_->PlaceLoaderBusy() && PlaceStateOf(land.CurrentRow, land.CurrentCol) == 5;
            },
            ms);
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

private:
    void InitGL()
    {
        glViewport(0, 0, width_, height_);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45, static_cast<double>(width_) / height_, 0.5, 10000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glShadeModel(GL_SMOOTH);
        glClearDepth(1.0);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        engine::BuildFont();
        const GLfloat white[] = {1, 1, 1, 1};
        glLightfv(GL_LIGHT0, GL_SPECULAR, white);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glEnable(GL_LIGHT0);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_NORMALIZE);
    }

    int width_;
    int height_;
    QOffscreenSurface surface_;
    QOpenGLContext context_;
    std::unique_ptr<QOpenGLFramebufferObject> fbo_;
    std::unique_ptr<::Camera> camera_;
    std::unique_ptr<engine::Land> land_;
    std::unique_ptr<places::PlaceNames> names_;
};

}  // namespace placetest
