// Building a large score's performance as the MIDI export does and writing
// its Standard MIDI File: 80 staves of 200 measures in 4/4, four quarter notes
// a measure on every staff (64,000 notes). The goal is under 200 ms for both.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "StaffGridScore.h"
#include "document/playback/ScoreMidiFile.h"

namespace tessarel::bench {
namespace {

constexpr int32_t buildStaves = 80;
constexpr int32_t buildMeasures = 200;

StaffGridScore& performanceBuildScore()
{
    static const std::unique_ptr<StaffGridScore> grid = [] {
        auto made = std::make_unique<StaffGridScore>(buildStaves, buildMeasures);
        made->score.setGlobalStaffCounter(buildStaves - 1);
        // Each note gets its duration, which the performance plays: without it
        // every note is skipped and the file holds empty tracks.
        for (int32_t staff = 0; staff < buildStaves; ++staff)
            for (int32_t measure = 0; measure < buildMeasures; ++measure)
                for (int32_t beat = 0; beat < 4; ++beat)
                    made->addNote(
                        LMNote::quarterCode, staff, measure, static_cast<float>(beat), (staff + measure + beat) % 9)
                        ->recalcDuration();
        return made;
    }();
    return *grid;
}

void BM_BuildPerformanceAndWriteMidiFile(benchmark::State& state)
{
    StaffGridScore& grid = performanceBuildScore();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> file = ScoreMidiFile::encode(grid.score);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BuildPerformanceAndWriteMidiFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessarel::bench
