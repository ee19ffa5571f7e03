// The program's main window moved to a place as the position panel moves it
// (the eye 10,000 m up, south of the place, looking at it), left to load its
// terrain and place names, then saved as a picture with the position panel
// open: what a person sees in the cockpit, at the screen's scale
// (QT_SCALE_FACTOR).
// Usage (under Xvfb): xvfb-run -a bench_cockpit_window OUT.png LAT LON [WIDTHxHEIGHT]
#include "app/main_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QOpenGLWidget>
#include <QPainter>
#include <QStandardPaths>
#include <QTest>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "engine/land.h"
#include "places/place_names.h"

namespace {

// Runs the window's own frames until `done` holds or `ms` have passed.
bool RunUntil(const std::function<bool()>& done, int ms)
{
    return QTest::qWaitFor(done, ms);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QStandardPaths::setTestModeEnabled(true);
    int width = 800, height = 600;
    char tail = 0;
    if (argc < 4 || argc > 5 ||
        (argc == 5 &&
         (std::sscanf(argv[4], "%dx%d%c", &width, &height, &tail) != 2 || width <= 0 || height <= 0))) {
        std::fprintf(stderr, "usage: bench_cockpit_window OUT.png LAT LON [WIDTHxHEIGHT]\n");
        return 2;
    }
    const double lat = std::atof(argv[2]), lon = std::atof(argv[3]);
    app::MainForm form;
    form.resize(width, height);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form) || !RunUntil([&] { return form.Land != nullptr; }, 10000)) {
        std::fprintf(stderr, "bench_cockpit_window: the engine did not start\n");
        return 1;
    }
    form.GoToPosition(lat, lon);
    engine::Land& land = *form.Land;
    const auto settled = [&] {
        return land.BlockBuilt() && !land.LoaderBusy() && land.Cells().Requests().empty() &&
               !(form.PlaceNames && form.PlaceNames->PlaceLoaderBusy());
    };
    const bool ready = RunUntil(settled, 120000);
    // Label fades and point sizes come to rest.
    QTest::qWait(2000);
    form.TogglePositionPanel();
    QTest::qWait(500);

    // The GL panel's own pixels, with the widgets above it painted on top
    // (as bench_start_screen does).
    auto* panel = form.findChild<QOpenGLWidget*>();
    if (!panel) {
        std::fprintf(stderr, "bench_cockpit_window: the main window has no GL panel\n");
        return 1;
    }
    const qreal ratio = form.devicePixelRatioF();
    QImage image = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    QImage gl = panel->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    gl.setDevicePixelRatio(ratio);
    painter.drawImage(panel->geometry().topLeft(), gl);
    for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != panel && child->isVisible())
            painter.drawPixmap(child->geometry().topLeft(), child->grab());
    painter.end();
    const bool saved = image.save(QString::fromLocal8Bit(argv[1]));
    std::printf(
        "%s: %s%s; pixel ratio %.2f; eye %.0f m above ground at %.0f m; %zu labels offered, %zu "
        "written\n",
        argv[1], saved ? "saved" : "not saved", ready ? "" : " (terrain not complete)", ratio,
        land.Readout().Agl, land.Readout().GroundElevation, land.Labels().Candidates().size(),
        land.Labels().Chosen().size());
    return saved && ready ? 0 : 1;
}
