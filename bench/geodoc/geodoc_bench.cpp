// Time and memory of building a geo-document with one large track and filling
// the item tree from it, the way the track readers do. "bytes/point" is the
// heap in use right after FillItemTree, when document, items and tree all
// exist (the peak of a read, the reader's own parser aside). Also the time
// stamp parser, which the GPX and KML readers call per point, and the
// statistics of a million-point track.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <iterator>
#include <string>

#include "geodoc/geo_document.h"
#include "geodoc/geo_time.h"
#include "geodoc/line_statistics.h"
#include "util/number_text.h"
#include "walk_track.h"

namespace {

std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// `longCoords`: coordinate texts of 17 and 18 characters, as KML files from
// mapping programs often carry, which no longer fit a field inline.
void BuildTrack(benchmark::State& state, bool longCoords)
{
    const auto points = static_cast<int>(state.range(0));
    const std::string lat = longCoords ? "47.37159810140251" : "47.3715981";
    const std::string lon = longCoords ? "-122.0822035425683" : "8.5401234";
    double bytesPerPoint = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        geodoc::ReadTarget target;
        {
            geodoc::DocumentBuilder mod(target);
            const geodoc::Element root = mod.NewGeoDocument();
            mod.NewItemFor(root).Name = "GPS device";
            const geodoc::Element tracks = mod.EnsureGroup(geodoc::ElementName::tracks);
            auto [trk, track] = mod.AddItemElement(tracks, geodoc::ElementName::trk, "Track 1");
            auto [seg, segment] = mod.AddItemElement(trk, geodoc::ElementName::trkseg, "Segment 1");
            track.AddChild(segment);
            for (int i = 0; i < points; ++i) {
                auto [pt, point] =
                    mod.AddItemElement(seg, geodoc::ElementName::trkwpt, "Point " + std::to_string(i + 1));
                point.Coord.Lat = lat;
                point.Coord.Lon = lon;
                point.Coord.Alt = "412.5";
                point.Time.Valid = 1;
                segment.AddChild(point);
            }
            mod.FillItemTree();
            bytesPerPoint = static_cast<double>(HeapInUse() - before) / points;
        }
        benchmark::DoNotOptimize(target.ItemTree.NodeCount());
    }
    state.counters["bytes/point"] = bytesPerPoint;
    state.SetItemsProcessed(state.iterations() * points);
}

void BM_TrackShortCoords(benchmark::State& state)
{
    BuildTrack(state, false);
}

void BM_TrackLongCoords(benchmark::State& state)
{
    BuildTrack(state, true);
}

// Time stamps as GPX and KML files carry them, one per track point.
void BM_ParseIsoTime(benchmark::State& state)
{
    const std::string stamps[] = {"2008-10-11T12:34:56Z", "2008-10-11T12:34:56.789Z",
                                  "2008-10-11T12:34:56+02:00", "2008-10-11T12:34:56"};
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(geodoc::ParseIsoTime(stamps[next]));
        next = (next + 1) % std::size(stamps);
    }
    state.SetItemsProcessed(state.iterations());
}

// A walk of one fix a second with times and noisy elevations, read the way
// a GPX reader leaves it; the figures of its track are timed.
void BM_TrackStatistics(benchmark::State& state)
{
    const auto points = static_cast<int>(state.range(0));
    geodoc::ReadTarget target;
    geodoc::DocumentBuilder mod(target);
    const geodoc::GeoItem& track = benchdata::AddWalkTrack(mod, points);
    for (auto _ : state)
        benchmark::DoNotOptimize(geodoc::StatisticsOf(track));
    state.SetItemsProcessed(state.iterations() * points);
}

BENCHMARK(BM_TrackShortCoords)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackLongCoords)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseIsoTime);
BENCHMARK(BM_TrackStatistics)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
