#pragma once
// A terrain engine drawing into an offscreen framebuffer: the GL state the
// main window sets up, a camera, and frames run the way the frame loop runs
// them (camera step, engine update, light, view, draw).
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

#include "camera/camera.h"
#include "engine/gl_text.h"
#include "engine/land.h"

namespace enginetest {

class LandHarness {
public:
    explicit LandHarness(const engine::TileChain& tiles = engine::DefaultTileChain(), int width = 640,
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
        host.ShowPosition = [this](double lat, double lon) {
            ++ShownPositions;
            ShownLat = lat;
            ShownLon = lon;
        };
        host.SetCurrentCell = [this](double lon, double lat) {
            MapCellLon = lon;
            MapCellLat = lat;
        };
        land_ = std::make_unique<engine::Land>(*camera_, std::move(host), tiles);
    }

    ~LandHarness()
    {
        MakeCurrent();
        land_.reset();
        engine::KillFont();
        fbo_.reset();
        context_.doneCurrent();
    }

    bool Valid() const { return context_.isValid() && fbo_->isValid(); }
    engine::Land& Land() { return *land_; }
    ::Camera& Camera() { return *camera_; }
    void DestroyLand()
    {
        MakeCurrent();
        land_.reset();
    }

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
        if (land_->TerrainReady) {
            camera_->Step();
            land_->Update();
        }
        Draw();
    }

    // Draws without moving anything.
    void Draw()
    {
        MakeCurrent();
        const GLfloat light[4] = {static_cast<GLfloat>(camera_->Eye.X), static_cast<GLfloat>(camera_->Eye.Y),
                                  static_cast<GLfloat>(camera_->Eye.Z), 1};
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (land_->TerrainReady) {
            camera_->Look();
            land_->Draw();
        }
        glFinish();
    }

    // Runs frames until `done` holds or `ms` have passed; true when it held.
    bool RunUntil(const std::function<bool()>& done, int ms = 20000)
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

    // Runs frames until the engine is placed, no loader runs and a frame
    // found nothing to ask for.
    bool Settle(int ms = 20000)
    {
        Frame();
        return RunUntil(
            [this] {
                return land_->CurrentRow != engine::NoCell && !land_->LoaderBusy && land_->Requests.empty();
            },
            ms);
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
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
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
};

}  // namespace enginetest
