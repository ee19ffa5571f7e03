// Time and peak heap of reading large binary files into the geo-document and
// the item tree: an OV2 of 1,000,000 points of interest and a GPI of 100,000
// POIs (100 areas of 1,000, each POI with a comment), both written by the
// benchmark. "peak_MB" is the most heap in use during a read beyond what was
// in use before it (document, items, tree and the reader's own buffers);
// "bytes/point" is that peak per point.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "formats/binary_layouts.h"
#include "formats/gpi_reader.h"
#include "formats/ov2_reader.h"
#include "formats/reader.h"

namespace {

// Heap of operator new, counted by the replacements below (one thread).
std::size_t heapInUse = 0;
std::size_t heapPeak = 0;

}  // namespace

void* operator new(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    heapInUse += malloc_usable_size(p);
    if (heapInUse > heapPeak)
        heapPeak = heapInUse;
    return p;
}

void operator delete(void* p) noexcept
{
    if (!p)
        return;
    heapInUse -= malloc_usable_size(p);
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace {

using namespace binlayout;

constexpr int Ov2Points = 1'000'000;
constexpr int GpiAreas = 100;
constexpr int GpiPoisPerArea = 1'000;

// Points spread over Europe, names like those of real POI lists.
std::string MakeOv2()
{
    std::string file;
    file.reserve(static_cast<std::size_t>(Ov2Points) * 40);
    for (int i = 0; i < Ov2Points; ++i) {
        file += Ov2Poi(-1000000 + (i * 37) % 4000000, 3600000 + (i * 53) % 3400000,
                       "Fuel station " + std::to_string(i) + " Main Road", i % 2 == 0 ? 2 : 3);
    }
    return file;
}

std::string MakeGpi()
{
    std::string file = GpiHeader();
    for (int a = 0; a < GpiAreas; ++a) {
        std::string pois;
        for (int i = 0; i < GpiPoisPerArea; ++i) {
            const int n = a * GpiPoisPerArea + i;
            pois +=
                GpiPoi(n * 4099, -n * 2053, "Speed camera " + std::to_string(n),
                       GpiShortSubRecord() + GpiComment("Limit " + std::to_string(30 + n % 100) + " km/h"));
        }
        file += GpiArea(pois);
    }
    return file;
}

const ScratchDir& Dir()
{
    static const ScratchDir dir;
    return dir;
}

void Read(benchmark::State& state, formats::ReaderFn reader, const std::string& path, int points)
{
    double peakBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<geodoc::ReadTarget>();
        const std::size_t before = heapInUse;
        heapPeak = heapInUse;
        state.ResumeTiming();

        if (reader(path, *target) != geodoc::ReaderResult::Ok)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(target->ItemTree.NodeCount());

        state.PauseTiming();
        peakBytes = static_cast<double>(heapPeak - before);
        if (target->ItemTree.NodeCount() < static_cast<std::size_t>(points))
            state.SkipWithError("points missing");
        target.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peakBytes / (1024.0 * 1024.0);
    state.counters["bytes/point"] = peakBytes / points;
    state.SetItemsProcessed(state.iterations() * points);
}

void BM_ReadOv2(benchmark::State& state)
{
    static const std::string path = Dir().Write("million.ov2", MakeOv2());
    Read(state, formats::ReadOv2File, path, Ov2Points);
}

void BM_ReadGpi(benchmark::State& state)
{
    static const std::string path = Dir().Write("cameras.gpi", MakeGpi());
    Read(state, formats::ReadGpiFile, path, GpiAreas * GpiPoisPerArea);
}

BENCHMARK(BM_ReadOv2)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_ReadGpi)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
