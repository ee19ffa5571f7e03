// The main window shown as the program starts it, left to run its frame
// loop until the start screen's logo has faded in, then saved as a picture.
// Usage (under Xvfb): xvfb-run -a bench_start_screen OUT.png
#include "app/main_form.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QOpenGLWidget>
#include <QPainter>
#include <QStandardPaths>
#include <QTimer>
#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QStandardPaths::setTestModeEnabled(true);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_start_screen OUT.png\n");
        return 2;
    }
    app::MainForm form;
    form.show();
    QEventLoop wait;
    QTimer::singleShot(5000, &wait, &QEventLoop::quit);
    wait.exec();
    // The GL panel's own pixels: the window system shows them opaque, where
    // a grab of the whole window would let its background through the
    // cleared alpha. The widgets above it are painted on top.
    auto* panel = form.findChild<QOpenGLWidget*>();
    if (!panel) {
        std::fprintf(stderr, "bench_start_screen: the main window has no GL panel\n");
        return 1;
    }
    QImage image = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QPainter painter(&image);
    painter.drawImage(panel->geometry().topLeft(),
                      panel->grabFramebuffer().convertToFormat(QImage::Format_RGB32));
    for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != panel && child->isVisible())
            painter.drawPixmap(child->geometry().topLeft(), child->grab());
    painter.end();
    const bool saved = image.save(QString::fromLocal8Bit(argv[1]));
    std::printf("%s: %s\n", argv[1], saved ? "saved" : "not saved");
    return saved ? 0 : 1;
}
