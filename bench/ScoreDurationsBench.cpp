// The clock durations of a large score by its tempo map: 80 staves of 1,000
// measures of 4/4 under 120 tempo entries joined by travelling (linear and
// curved) paths, every measure's start and end in seconds.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/StaffGridScore.h"
#include "model/measures/MeasureInfo.h"
#include "playback/TempoMap.h"

namespace {

constexpr int32_t durationStaves = 80;
constexpr int32_t durationMeasures = 1000;

void scoreDurationsInterpolated(benchmark::State& state)
{
    tessarel::bench::StaffGridScore grid(durationStaves, durationMeasures);
    tessarel::ScoreView& score = grid.score;
    std::vector<tessarel::TempoMap::Row> rows;
    rows.push_back({1, 1.0f, 72.0f, 3, 0});
    for (int32_t entry = 1; entry < static_cast<int32_t>(tessarel::TempoMap::fileRows); ++entry)
        rows.push_back({entry * 8, static_cast<float>(entry % 4 + 1), static_cast<float>(60 + (entry * 29) % 120), 3,
            1 + entry % 4});
    score.tempoMap().setRows(rows);
    score.tempoMap().setOn(true);
    for (auto _ : state) {
        score.calcScoreDurations();
        benchmark::DoNotOptimize(score.measureInfo(durationMeasures - 1)->measureEndDur());
    }
    state.counters["segments"] = static_cast<double>(score.scoreDurations().tempoList().size());
}
BENCHMARK(scoreDurationsInterpolated)->Unit(benchmark::kMillisecond);

}  // namespace
