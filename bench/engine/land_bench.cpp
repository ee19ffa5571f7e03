// The terrain engine over the built-in world under the frame loop's 25 ms
// tick, in a window of 640 x 480 and one of 1920 x 1080 (full HD, where a
// software renderer spends most of a frame filling pixels):
// - time from a move until all nine cells around the eye are drawn textured
//   (the first move of a run also prepares the world's elevation grid and
//   image; a later move to a new place does not);
// - Update + Draw per frame while flying north at full speed across cells,
//   median and 95th percentile;
// - the longest tick of the main thread (hand-overs, Update, Draw) while
//   cells are built;
// - memory per loaded cell (heap in use, which includes llvmpipe's display
//   lists and textures).
// Every benchmark runs once per window size, named .../640x480 and
// .../1920x1080; --window=WxH runs one size only (its own first move then
// prepares the world); --frames=N flies N frames instead of 4,000. Frames
// choose their render scale from the cost of the frames before them, as the
// program's frame loop does (dynamic resolution); --full-resolution draws
// every frame at full size, --scale=S every frame at scale S (0 to 1), so
// that builds compare on one machine whatever else keeps it busy.
// --online=MS sees the world through an imagery and a Terrarium elevation
// service that a server of this program's own on 127.0.0.1 answers, each
// tile after MS milliseconds as a distant server would, into an empty disk
// cache: the ticks while web tiles arrive and cells take them.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render_scale.h"
#include "land_harness.h"
#include "support/tile_server.h"
#include "tiles/tile_reading.h"

namespace {

using enginetest::LandHarness;

constexpr int TickMs = 25;

struct WindowSize {
    int Width;
    int Height;
};

// Made after the application object, again whenever a benchmark wants
// another window size, and freed before the application object.
std::unique_ptr<LandHarness> harness;
// Counts the fragments of a frame, in the harness's context.
GLuint fragmentQuery = 0;
// Dynamic resolution, as in the program; one controller per window size.
// Off, every frame is drawn at fixedScale.
bool dynamicResolution = true;
double fixedScale = 1;
engine::RenderScale renderScale(TickMs);

// The loopback services of --online, their answers made up front so that
// serving them (on the main thread) costs the ticks next to nothing.
struct OnlineWorld {
    std::unique_ptr<testsupport::TileServer> Server;
    QTemporaryDir Cache;
    tiles::BuiltChain Built;
};
std::unique_ptr<OnlineWorld> online;

void StartOnlineWorld(int delayMs)
{
    online = std::make_unique<OnlineWorld>();
    std::vector<QByteArray> imagery, elevation;
    for (int k = 0; k < 4; ++k) {
        imagery.push_back(testsupport::PngTile(256, [k](int x, int y) {
            return static_cast<unsigned>((x * (k + 1)) % 256) << 16 | static_cast<unsigned>(y % 256) << 8 |
                   static_cast<unsigned>(60 * k);
        }));
        // Terrarium hills between 500 and 1,500 m.
        elevation.push_back(testsupport::PngTile(256, [k](int x, int y) {
            const int metres =
                1000 + static_cast<int>(500 * std::sin((x + 64 * k) * 0.05) * std::cos(y * 0.04));
            const int v = metres + 32768;
            return static_cast<unsigned>(v / 256) << 16 | static_cast<unsigned>(v % 256) << 8;
        }));
    }
    online->Server = std::make_unique<testsupport::TileServer>(
        [imagery, elevation, delayMs](const QString& path, const QByteArray&) {
            const int x = path.section(QLatin1Char('/'), 3, 3).toInt();
            const int y = path.section(QLatin1Char('/'), 4, 4).section(QLatin1Char('.'), 0, 0).toInt();
            const auto& bodies = path.startsWith(QLatin1String("/dem/")) ? elevation : imagery;
            return testsupport::HttpAnswer(200, bodies[static_cast<std::size_t>((x + y) % 4)], {}, delayMs);
        });
    tiles::ChainSettings settings;
    tiles::TileService image;
    image.Name = QStringLiteral("bench-imagery");
    image.UrlTemplate = online->Server->Base() + QStringLiteral("/img/{z}/{x}/{y}.png");
    tiles::TileService dem;
    dem.Name = QStringLiteral("bench-elevation");
    dem.Kind = tiles::ServiceKind::Elevation;
    dem.UrlTemplate = online->Server->Base() + QStringLiteral("/dem/{z}/{x}/{y}.png");
    settings.Services = {image, dem};
    settings.CacheFolder = online->Cache.path();
    settings.Fetch.UserAgent = "Veltrano bench";
    online->Built = tiles::BuildTileChain(settings);
}

const tiles::TileChain& Chain()
{
    return online ? *online->Built.Chain : tiles::DefaultTileChain();
}

LandHarness& Harness(WindowSize size)
{
    if (!harness || harness->Width() != size.Width || harness->Height() != size.Height) {
        harness.reset();
        harness = std::make_unique<LandHarness>(Chain(), size.Width, size.Height);
        glGenQueries(1, &fragmentQuery);
        renderScale.Reset();
        harness->Land().SetSceneScale(dynamicResolution ? renderScale.Scale() : fixedScale);
    }
    return *harness;
}

// Heap in use (engine data and llvmpipe's lists and textures alike), which
// unlike resident memory does not hide memory freed and used again.
double HeapMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

bool BlockTextured(engine::Land& land)
{
    return land.BlockBuilt();
}

int CellCount(engine::Land& land)
{
    std::lock_guard lock(land.Cells().Lock());
    int n = 0;
    for (int r = 0; r < tiles::GridRows; ++r)
        for (int c = 0; c < tiles::GridCols; ++c) {
            const engine::WorldUnit* cell = land.Cells().At(r, c);
            n += cell && cell->MeshState == engine::CellStage::Ready &&
                 cell->TextureState == engine::CellStage::Ready;
        }
    return n;
}

// CPU time of the whole process (the main thread, llvmpipe's threads and a
// running loader), which unlike wall time does not count waiting for the
// processors while other programs use them.
double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Tick {
    double UpdateDrawMs = 0;  // Update and Draw
    double Fragments = 0;     // fragments that passed the depth test, the renderer's shading work
    double UpdateDrawCpuMs = 0;
    double UpdateMs = 0;
    double BusyMs = 0;      // the whole tick: hand-overs taken, Update, Draw
    bool Building = false;  // a loader was running during the tick
    double Scale = 1;       // the scene's render scale
};

// One tick of the frame loop at its 25 ms pace: pending events (the loader's
// hand-overs) are taken while waiting for the tick.
Tick RunTick(LandHarness& h, QElapsedTimer& pace)
{
    Tick tick;
    tick.Building = h.Land().LoaderBusy();
    QElapsedTimer busy;
    busy.start();
    QCoreApplication::processEvents();
    QElapsedTimer work;
    work.start();
    const double cpu = ProcessCpuMs();
    h.MakeCurrent();
    h.Camera().Step();
    h.Land().Update();
    tick.UpdateMs = work.nsecsElapsed() / 1e6;
    glBeginQuery(GL_SAMPLES_PASSED, fragmentQuery);
    h.Draw();
    glEndQuery(GL_SAMPLES_PASSED);
    tick.UpdateDrawMs = work.nsecsElapsed() / 1e6;
    tick.UpdateDrawCpuMs = ProcessCpuMs() - cpu;
    tick.BusyMs = busy.nsecsElapsed() / 1e6;
    tick.Scale = h.Land().SceneScale();
    if (dynamicResolution)
        h.Land().SetSceneScale(renderScale.AddFrame(tick.UpdateDrawMs));
    GLuint fragments = 0;
    glGetQueryObjectuiv(fragmentQuery, GL_QUERY_RESULT, &fragments);
    tick.Fragments = fragments;
    while (pace.elapsed() < TickMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(TickMs - pace.elapsed()));
    pace.restart();
    return tick;
}

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * (v.size() - 1))];
}

void MoveUntilDrawn(benchmark::State& state, WindowSize size, double lon, double lat)
{
    LandHarness& h = Harness(size);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QElapsedTimer pace;
        pace.start();
        h.Land().MoveTo(lon, lat);
        double longest = 0;
        while (!BlockTextured(h.Land()) && clock.elapsed() < 60000)
            longest = std::max(longest, RunTick(h, pace).BusyMs);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        state.counters["longest_tick_ms"] = longest;
        state.counters["drawn"] = BlockTextured(h.Land()) ? 1 : 0;
    }
}

void BM_FirstMoveUntilNineCellsDrawn(benchmark::State& state, WindowSize size)
{
    MoveUntilDrawn(state, size, -69.5, -18.25);
}

void BM_MoveUntilNineCellsDrawn(benchmark::State& state, WindowSize size)
{
    // A different place each time, at either size: nothing of it is loaded.
    static int place = 0;
    ++place;
    MoveUntilDrawn(state, size, 10.5 + 4 * place, 45.5);
}

void BM_FlyingFrames(benchmark::State& state, WindowSize size)
{
    LandHarness& h = Harness(size);
    for (auto _ : state) {
        h.Land().MoveTo(-69.5, -18.25);
        QElapsedTimer pace;
        pace.start();
        while (!BlockTextured(h.Land()))
            RunTick(h, pace);
        // Full speed north: 10 units a frame, a cell every 240 frames.
        h.Camera().KeyDown(Qt::Key_Up);
        const double before = HeapMiB();
        std::vector<double> frames;
        std::vector<double> cpuFrames;
        std::vector<double> updates;
        std::vector<double> fragments;
        std::vector<double> scales;
        double longestBuilding = 0;
        double longestTick = 0;
        const int count = static_cast<int>(state.range(0));
        double halfway = 0;
        for (int i = 0; i < count; ++i) {
            if (i == count / 2)
                halfway = HeapMiB();
            const Tick tick = RunTick(h, pace);
            frames.push_back(tick.UpdateDrawMs);
            cpuFrames.push_back(tick.UpdateDrawCpuMs);
            updates.push_back(tick.UpdateMs);
            fragments.push_back(tick.Fragments);
            scales.push_back(tick.Scale);
            longestTick = std::max(longestTick, tick.BusyMs);
            if (tick.Building)
                longestBuilding = std::max(longestBuilding, tick.BusyMs);
        }
        h.Camera().KeyUp(Qt::Key_Up);
        state.SetIterationTime(Percentile(frames, 0.5) / 1e3);
        state.counters["median_ms"] = Percentile(frames, 0.5);
        state.counters["p95_ms"] = Percentile(frames, 0.95);
        state.counters["longest_update_draw_ms"] = Percentile(frames, 1.0);
        state.counters["median_cpu_ms"] = Percentile(cpuFrames, 0.5);
        state.counters["median_update_ms"] = Percentile(updates, 0.5);
        state.counters["median_scale"] = Percentile(scales, 0.5);
        state.counters["lowest_scale"] = Percentile(scales, 0);
        state.counters["p95_cpu_ms"] = Percentile(cpuFrames, 0.95);
        // Per pixel of the window, so that both sizes read alike.
        state.counters["median_fragments_per_pixel"] =
            Percentile(fragments, 0.5) / (static_cast<double>(size.Width) * size.Height);
        state.counters["longest_tick_building_ms"] = longestBuilding;
        state.counters["longest_tick_ms"] = longestTick;
        state.counters["cells_crossed"] =
            (h.Land().CurrentCell().Row == engine::NoCell) ? 0 : 108 - h.Land().CurrentCell().Row;
        // Flat memory: the second half of the flight adds nothing.
        state.counters["heap_growth_MiB"] = HeapMiB() - before;
        state.counters["heap_growth_second_half_MiB"] = HeapMiB() - halfway;
    }
}
// Update + Draw of one still view once everything around it is built: the
// same picture every frame, so two builds compare without the flight's
// timing deciding which cells are drawn. Three places: the mountains round
// La Paz, low over the Pennine Alps, and Lake Titicaca.
void BM_StillFrames(benchmark::State& state, WindowSize size, const char* name, double lon, double lat)
{
    LandHarness& h = Harness(size);
    for (auto _ : state) {
        h.Land().MoveTo(lon, lat);
        h.Settle(60000);
        QElapsedTimer pace;
        pace.start();
        std::vector<double> frames;
        std::vector<double> cpuFrames;
        std::vector<double> scales;
        for (int i = 0; i < state.range(0); ++i) {
            const Tick tick = RunTick(h, pace);
            frames.push_back(tick.UpdateDrawMs);
            cpuFrames.push_back(tick.UpdateDrawCpuMs);
            scales.push_back(tick.Scale);
        }
        state.SetIterationTime(Percentile(frames, 0.5) / 1e3);
        state.counters["median_ms"] = Percentile(frames, 0.5);
        state.counters["median_cpu_ms"] = Percentile(cpuFrames, 0.5);
        state.counters["median_scale"] = Percentile(scales, 0.5);
        state.counters["lists_drawn"] = h.Land().LastDrawCounts().Lists;
        state.counters["fine_lists_drawn"] = h.Land().LastDrawCounts().FineLists;
        state.counters["skirts_drawn"] = h.Land().LastDrawCounts().Skirts;
        h.SaveShot(name);
    }
}

void BM_MemoryPerCell(benchmark::State& state, WindowSize size)
{
    LandHarness& h = Harness(size);
    for (auto _ : state) {
        // Nothing loaded, then one place settled: its cells hold meshes,
        // images, display lists and textures.
        h.Land().MoveTo(100.5, 60.5);
        QCoreApplication::processEvents();
        const double empty = HeapMiB();
        h.Settle(60000);
        const int cells = CellCount(h.Land());
        const double loaded = HeapMiB();
        state.counters["cells"] = cells;
        state.counters["MiB_per_cell"] = cells > 0 ? (loaded - empty) / cells : 0;
        state.SetIterationTime(1);
    }
}
void RegisterAt(WindowSize size, int frames)
{
    const std::string suffix = "/" + std::to_string(size.Width) + "x" + std::to_string(size.Height);
    benchmark::RegisterBenchmark(("BM_FirstMoveUntilNineCellsDrawn" + suffix).c_str(),
                                 BM_FirstMoveUntilNineCellsDrawn, size)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_MoveUntilNineCellsDrawn" + suffix).c_str(), BM_MoveUntilNineCellsDrawn,
                                 size)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_FlyingFrames" + suffix).c_str(), BM_FlyingFrames, size)
        ->Arg(frames)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    for (const auto& [name, lon, lat] : {std::tuple{"LaPaz", -69.5, -18.25}, std::tuple{"Valais", 7.5, 46.1},
                                         std::tuple{"Titicaca", -69.4, -15.95}})
        benchmark::RegisterBenchmark(("BM_StillFrames_" + std::string(name) + suffix).c_str(), BM_StillFrames,
                                     size, name, lon, lat)
            ->Arg(200)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_MemoryPerCell" + suffix).c_str(), BM_MemoryPerCell, size)
        ->UseManualTime()
        ->Iterations(1);
}

// Takes --window=WxH, --frames=N, --full-resolution, --scale=S and
// --online=MS out of the arguments; false when one is malformed.
bool TakeOptions(int& argc, char** argv, std::vector<WindowSize>& sizes, int& frames, int& onlineDelayMs)
{
    constexpr const char* window = "--window=";
    constexpr const char* count = "--frames=";
    constexpr const char* onlineOption = "--online=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        char tail = 0;
        constexpr const char* scale = "--scale=";
        if (std::strncmp(argv[i], onlineOption, std::strlen(onlineOption)) == 0) {
            if (std::sscanf(argv[i] + std::strlen(onlineOption), "%d%c", &onlineDelayMs, &tail) != 1 ||
                onlineDelayMs < 0)
                return false;
        } else if (std::strcmp(argv[i], "--full-resolution") == 0) {
            dynamicResolution = false;
        } else if (std::strncmp(argv[i], scale, std::strlen(scale)) == 0) {
            if (std::sscanf(argv[i] + std::strlen(scale), "%lf%c", &fixedScale, &tail) != 1 ||
                !(fixedScale > 0 && fixedScale <= 1))
                return false;
            dynamicResolution = false;
        } else if (std::strncmp(argv[i], window, std::strlen(window)) == 0) {
            WindowSize size{};
            if (std::sscanf(argv[i] + std::strlen(window), "%dx%d%c", &size.Width, &size.Height, &tail) !=
                    2 ||
                size.Width <= 0 || size.Height <= 0)
                return false;
            sizes = {size};
        } else if (std::strncmp(argv[i], count, std::strlen(count)) == 0) {
            if (std::sscanf(argv[i] + std::strlen(count), "%d%c", &frames, &tail) != 1 || frames <= 0)
                return false;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QStandardPaths::setTestModeEnabled(true);
    std::vector<WindowSize> sizes{{640, 480}, {1920, 1080}};
    int frames = 4000;
    int onlineDelayMs = -1;
    if (!TakeOptions(argc, argv, sizes, frames, onlineDelayMs)) {
        std::fprintf(stderr,
                     "usage: bench_land [--window=WIDTHxHEIGHT] [--frames=N] [--full-resolution | "
                     "--scale=S] [--online=DELAY_MS] [benchmark options]\n");
        return 2;
    }
    if (onlineDelayMs >= 0)
        StartOnlineWorld(onlineDelayMs);
    for (const WindowSize& size : sizes)
        RegisterAt(size, frames);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    harness.reset();
    online.reset();
    benchmark::Shutdown();
    return 0;
}
