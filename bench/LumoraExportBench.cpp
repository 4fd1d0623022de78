// Writing the large sample score of 80 staves and 200 measures as a Lumora
// file (the page blocks, every object's records and the patched counts), into
// memory; the score is built once, outside the timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "interchange/LumoraFileWriter.h"

namespace {

const tessarel::ScoreView& lumoraBenchScore()
{
    static const std::unique_ptr<tessarel::ScoreView> score = tessarel::SampleScore::buildLarge(80, 200);
    return *score;
}

void BM_LumoraExport80x200(benchmark::State& state)
{
    const tessarel::ScoreView& score = lumoraBenchScore();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> data;
        data.reserve(4096);
        std::string error;
        if (!tessarel::LumoraFileWriter::convertToLumora(score, data, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        bytes = data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["pages"] = static_cast<double>(score.pageList().size());
}
BENCHMARK(BM_LumoraExport80x200)->Unit(benchmark::kMillisecond);

}  // namespace
