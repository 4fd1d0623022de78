// Offsets normalised into their measure on a full-size score (80 staves, 500
// measures of mixed meters): the running measure totals find the measure
// without walking the measures between, however far the offset reaches.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "model/measures/MeasureMaster.h"

namespace {

using namespace tessarel;

constexpr int32_t normaliseBenchMeasures = 500;
constexpr int32_t normaliseBenchStaves = 80;
constexpr int32_t normaliseBenchPositions = 100000;

struct NormaliseBenchScore {
    NormaliseBenchScore()
    {
        score.setMeasureMaster(store);
        store->createVoices(normaliseBenchStaves * ScoreView::voicesPerStaff);
        const std::vector keys(normaliseBenchStaves, std::make_shared<KeySigType>(0));
        const std::vector clefs(normaliseBenchStaves, std::make_shared<ClefType>(10));
        for (int32_t measure = 0; measure < normaliseBenchMeasures; ++measure) {
            const bool six = measure % 4 == 3;
            store->addPageMeasures(1, six ? 6 : 4, six ? 8 : 4, keys, clefs, measure, six ? 6 : 4, six ? 8 : 4);
        }
    }
    Controller controller;
    ScoreView score {&controller};
    std::shared_ptr<MeasureMaster> store = std::make_shared<MeasureMaster>();
};

// One iteration is 100,000 normalisations from measures all over the score,
// reaching up to 120 quarters either way and staying inside the score.
void BM_HundredThousandNormalisations(benchmark::State& state)
{
    NormaliseBenchScore on;
    Editor editor;
    std::vector<std::pair<int32_t, float>> positions;
    positions.reserve(normaliseBenchPositions);
    uint32_t seed = 12345;
    for (int32_t i = 0; i < normaliseBenchPositions; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int32_t measure = 40 + static_cast<int32_t>(seed % 420u);
        const float offset = static_cast<float>(static_cast<int32_t>((seed >> 9) % 1921u) - 960) / 8.0f;
        positions.emplace_back(measure, offset);
    }
    for (auto _ : state) {
        for (const auto& [start, offset] : positions) {
            int32_t measure = start;
            benchmark::DoNotOptimize(editor.calcNewPosWith(measure, offset, on.score));
            benchmark::DoNotOptimize(measure);
        }
    }
    if (on.store->measureCount() != normaliseBenchMeasures)
        state.SkipWithError("the score grew");
    state.SetItemsProcessed(state.iterations() * normaliseBenchPositions);
}
BENCHMARK(BM_HundredThousandNormalisations)->Unit(benchmark::kMillisecond);

}  // namespace
