// The label placer's work in one frame: 2,000 (and 500, 8,000) candidates
// spread over a 1280 x 1024 window, placed afresh and again in the next
// frame with every box moved a little (the labels placed before go first).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/label_placer.h"

namespace {

std::vector<engine::LabelCandidate> Crowd(int count)
{
    std::mt19937 random(1);
    std::uniform_real_distribution<float> x(0, 1280), y(0, 1024), distance(10, 5000);
    std::uniform_int_distribution<int> letters(3, 14), rank(0, 3), population(0, 3'000'000);
    std::vector<engine::LabelCandidate> labels(static_cast<std::size_t>(count));
    for (auto& c : labels) {
        c.Key = &c;
        c.Rank = static_cast<engine::LabelRank>(rank(random));
        c.Population = population(random);
        c.Distance = distance(random);
        const float left = x(random), bottom = y(random);
        c.Box = {left, bottom, left + 6.0f * static_cast<float>(letters(random)), bottom + 12};
    }
    return labels;
}

void PlaceFrame(benchmark::State& state)
{
    std::vector<engine::LabelCandidate> labels = Crowd(static_cast<int>(state.range(0)));
    engine::LabelPlacer placer;
    std::size_t placed = 0;
    for (auto _ : state) {
        for (auto& c : labels) {
            c.Box.Left += 0.25f;
            c.Box.Right += 0.25f;
        }
        placed = placer.Place(labels).size();
        benchmark::DoNotOptimize(placed);
    }
    state.counters["placed"] = static_cast<double>(placed);
}
BENCHMARK(PlaceFrame)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
