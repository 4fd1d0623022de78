// The editor's time between two positions on a 1000-measure score of mixed
// meters: the running totals answer without walking the measures between.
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

struct LongScore {
    LongScore()
    {
        score.setMeasureMaster(store);
        store->createVoices(ScoreView::voicesPerStaff);
        const std::vector keys {std::make_shared<KeySigType>(0)};
        const std::vector clefs {std::make_shared<ClefType>(10)};
        for (int32_t measure = 0; measure < 1000; ++measure) {
            const bool seven = measure % 3 == 1;
            store->addPageMeasures(1, seven ? 7 : 3, seven ? 8 : 4, keys, clefs, measure, seven ? 7 : 3,
                seven ? 8 : 4);
        }
    }
    Controller controller;
    ScoreView score {&controller};
    std::shared_ptr<MeasureMaster> store = std::make_shared<MeasureMaster>();
};

void BM_DurationAcrossTheScore(benchmark::State& state)
{
    LongScore on;
    Editor editor;
    int32_t from = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(editor.calcDurFromToInScore(from, 1.5f, 999 - from, 0.5f, on.score));
        from = (from + 7) % 500;
    }
}
BENCHMARK(BM_DurationAcrossTheScore);

// The first answer after a change rebuilds the totals once.
void BM_DurationAfterAMeterChange(benchmark::State& state)
{
    LongScore on;
    Editor editor;
    for (auto _ : state) {
        MeasureMaster::measureLengthsChanged();
        benchmark::DoNotOptimize(editor.calcDurFromToInScore(0, 0.0f, 999, 0.0f, on.score));
    }
}
BENCHMARK(BM_DurationAfterAMeterChange);

}  // namespace
