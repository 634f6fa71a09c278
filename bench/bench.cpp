// Times of the three workloads, by Google Benchmark; the other calculations are in calculations.cpp.
#include <benchmark/benchmark.h>

#include "workloads.h"

namespace phasica::bench {
namespace {

void runWorkload(benchmark::State& state, const std::vector<Point>& points, bool withGraphite, bool warm) {
  if (!loadSystem(PHASICA_DATA_DIR, withGraphite)) {
    state.SkipWithError("the data-file did not load");
    return;
  }
  for (auto _ : state) {
    bool restart = false;
    for (const Point& point : points) {
      if (solve(point, restart) != 0) {
        state.SkipWithError("a calculation failed");
        return;
      }
      restart = warm;
    }
  }
  state.counters["equilibria"] =
      benchmark::Counter(static_cast<double>(points.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void gas(benchmark::State& state) { runWorkload(state, gasPoints(), false, false); }
void graphite(benchmark::State& state) { runWorkload(state, graphitePoints(), true, false); }
void warm(benchmark::State& state) { runWorkload(state, warmPoints(), false, true); }

BENCHMARK(gas)->Unit(benchmark::kMillisecond);
BENCHMARK(graphite)->Unit(benchmark::kMillisecond);
BENCHMARK(warm)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace phasica::bench

BENCHMARK_MAIN();
