// Screenshots of the built-in world from the cockpit, for a person to look
// at: the Cordillera Real from over La Paz, the Alps from over Aosta, the
// Oslofjord, Paris and its plain, and two views from higher up. For each it
// prints the standard deviation of the grey levels (0..1) of the lower half
// of the view, where the ground lies: near 0 when relief does not show.
// At a screen scale (QT_SCALE_FACTOR) the views are that many times larger,
// their text too, as the program's window draws them.
// Usage (under Xvfb): xvfb-run -a bench_terrain_shots OUT_FOLDER [WIDTHxHEIGHT [SCALE]]
// where SCALE (0 to 1, default 1) draws the terrain and the sky at that
// share of the size, as dynamic resolution does.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QStandardPaths>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/gl_text.h"
#include "land_harness.h"

namespace {

struct Shot {
    const char* Name;
    double Lat, Lon;  // the eye
    double Agl;       // the eye's height above the ground, metres
    double Heading;   // 0 looks north
    double Pitch;     // negative looks down
};

// The cockpit views look as the program starts after a move: 18 degrees
// down.
constexpr Shot Shots[] = {
    {"la_paz_north", -16.5, -68.15, 6000, 0, -18},          {"aosta_north", 45.74, 7.32, 6000, 0, -18},
    {"oslofjord_north", 59.45, 10.55, 3000, 0, -18},        {"paris_north", 48.85, 2.35, 10000, 0, -18},
    {"cordillera_real_high", -16.8, -68.4, 30000, 45, -35}, {"alps_geneva_high", 46.55, 6.0, 30000, 135, -35},
};

// Standard deviation of the grey levels of the image's lower half.
double LowerHalfGreySpread(const QImage& image)
{
    double sum = 0, squares = 0;
    int count = 0;
    for (int y = image.height() / 2; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double grey = qGray(image.pixel(x, y)) / 255.0;
            sum += grey;
            squares += grey * grey;
            ++count;
        }
    }
    const double mean = sum / count;
    return std::sqrt(std::max(0.0, squares / count - mean * mean));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QStandardPaths::setTestModeEnabled(true);
    int width = 640, height = 480;
    double scale = 1;
    char tail = 0;
    if (argc < 2 || argc > 4 ||
        (argc >= 3 &&
         (std::sscanf(argv[2], "%dx%d%c", &width, &height, &tail) != 2 || width <= 0 || height <= 0)) ||
        (argc == 4 && (std::sscanf(argv[3], "%lf%c", &scale, &tail) != 1 || !(scale > 0 && scale <= 1)))) {
        std::fprintf(stderr, "usage: bench_terrain_shots OUT_FOLDER [WIDTHxHEIGHT [SCALE]]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const double ratio = app.devicePixelRatio();
    enginetest::LandHarness h(tiles::DefaultTileChain(), static_cast<int>(width * ratio),
                              static_cast<int>(height * ratio));
    h.MakeCurrent();
    engine::SetTextScale(ratio);
    h.Land().SetSceneScale(scale);
    int failed = 0;
    for (const Shot& shot : Shots) {
        engine::Land& land = h.Land();
        land.MoveTo(shot.Lon, shot.Lat);
        bool settled = h.Settle(120000);
        const engine::ScenePoint eye = engine::GeoToScene(land.Frame(), shot.Lat, shot.Lon);
        // The second time over the ground read under the new eye.
        for (int i = 0; i < 2; ++i) {
            const double y = (land.Readout().GroundElevation + shot.Agl) / engine::MetresPerUnit;
            h.Camera().Setup({eye.X, y, eye.Z, shot.Pitch, shot.Heading, 1000, 0, 10000});
            settled = h.Settle(120000) && h.RunUntil([&] { return land.BlockBuilt(); }, 120000) && settled;
        }
        for (int i = 0; i < 10; ++i)
            h.Frame();
        const QImage image = h.Image();
        const QString path = folder + QLatin1Char('/') + QLatin1String(shot.Name) + QStringLiteral(".png");
        const bool saved = image.save(path);
        std::printf("%s: %s%s; eye %.0f m above ground at %.0f m; lower half grey spread %.3f\n",
                    qPrintable(path), saved ? "saved" : "not saved", settled ? "" : " (terrain not complete)",
                    land.Readout().Agl, land.Readout().GroundElevation, LowerHalfGreySpread(image));
        failed += !(saved && settled);
    }
    return failed == 0 ? 0 : 1;
}
