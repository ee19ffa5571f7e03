// Screenshots of the built-in world from the cockpit over places with
// strong relief and sharp shores, for a person to look at: the Cordillera
// Real near La Paz, the Alps near Geneva, Lake Titicaca and the Oslofjord.
// Usage (under Xvfb): xvfb-run -a bench_terrain_shots OUT_FOLDER
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <clocale>
#include <cstdio>
#include <memory>

#include "land_harness.h"

namespace {

struct Shot {
    const char* Name;
    double Lat, Lon;  // the eye
    double Metres;    // the eye's height above sea level
    double Heading;   // 0 looks north
    double Pitch;     // negative looks down
};

constexpr Shot Shots[] = {
    {"cordillera_real_la_paz", -16.8, -68.4, 30000, 45, -35},
    {"alps_geneva", 46.55, 6.0, 30000, 135, -35},
    {"lake_titicaca", -16.45, -68.75, 30000, 315, -35},
    {"oslofjord", 59.3, 10.6, 25000, 0, -35},
};

bool BlockReady(engine::Land& land)
{
    return land.BlockBuilt();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QStandardPaths::setTestModeEnabled(true);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_terrain_shots OUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    enginetest::LandHarness h(engine::DefaultTileChain(), 1024, 768);
    int failed = 0;
    for (const Shot& shot : Shots) {
        engine::Land& land = h.Land();
        land.MoveTo(shot.Lon, shot.Lat);
        const bool ready = h.RunUntil([&] { return BlockReady(land); }, 120000);
        const engine::ScenePoint eye = engine::GeoToScene(land.Frame(), shot.Lat, shot.Lon);
        h.Camera().Eye.X = eye.X;
        h.Camera().Eye.Z = eye.Z;
        h.Camera().Eye.Y = shot.Metres / land.Frame().MetresPerUnit;
        h.Camera().Heading = shot.Heading;
        h.Camera().Pitch = shot.Pitch;
        h.Camera().UpdateTarget();
        const bool settled =
            ready && h.Settle(120000) && h.RunUntil([&] { return BlockReady(land); }, 120000);
        for (int i = 0; i < 10; ++i)
            h.Frame();
        const QString path = folder + QLatin1Char('/') + QLatin1String(shot.Name) + QStringLiteral(".png");
        const bool saved = h.Image().save(path);
        std::printf("%s: %s%s\n", qPrintable(path), saved ? "saved" : "not saved",
                    settled ? "" : " (terrain not complete)");
        failed += !(saved && settled);
    }
    return failed == 0 ? 0 : 1;
}
