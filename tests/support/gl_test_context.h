#pragma once
// A current GL context with a framebuffer of a given size, for tests that
// draw and read the pixels back.
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <GL/gl.h>

#include <memory>

class GlTestContext {
public:
    GlTestContext(int width, int height)
    {
        surface_.create();
        context_.create();
        context_.makeCurrent(&surface_);
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        fbo_ = std::make_unique<QOpenGLFramebufferObject>(width, height, format);
        fbo_->bind();
        glViewport(0, 0, width, height);
    }

    ~GlTestContext()
    {
        fbo_.reset();
        context_.doneCurrent();
    }

    bool Valid() const { return context_.isValid() && fbo_->isValid(); }
    QImage Read() const { return fbo_->toImage(); }

private:
    QOffscreenSurface surface_;
    QOpenGLContext context_;
    std::unique_ptr<QOpenGLFramebufferObject> fbo_;
};
