// Finding where a measure is laid out: its page, system and spine. Re-anchoring
// asks this once per object, so it must not grow with the score. Scores of 250
// to 25,000 measures, eight systems of four measures per page.

#include "document/score/ScoreView.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace tessarel {
namespace {

constexpr int32_t systemsPerPage = 8;
constexpr int32_t measuresPerSystem = 4;

void layOut(ScoreView& score, int32_t measures)
{
    int32_t first = 0;
    while (first < measures) {
        auto page = std::make_shared<Page>();
        score.addPage(page);
        for (int32_t s = 0; s < systemsPerPage && first < measures; ++s) {
            System& system = page->addSystem();
            system.initSystemSpineInScore(measuresPerSystem, &score);
            system.setFirstMeasure(first);
            system.setMInSystem(measuresPerSystem);
            first += measuresPerSystem;
        }
        page->resetPageMeasures();
    }
}

// Random lookups in a laid-out score through one of the score's lookups.
template <class Lookup>
void lookUpRandomMeasures(benchmark::State& state, Lookup lookup)
{
    ScoreView score;
    const auto measures = static_cast<int32_t>(state.range(0));
    layOut(score, measures);
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> pick(0, measures - 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(lookup(score, pick(random)));
    }
}

void BM_SpineFromMeasure(benchmark::State& state)
{
    lookUpRandomMeasures(state, [](const ScoreView& score, int32_t m) { return score.spineFromMeasure(m); });
}
BENCHMARK(BM_SpineFromMeasure)->Arg(250)->Arg(2500)->Arg(25000);

void BM_PageOfMeasure(benchmark::State& state)
{
    lookUpRandomMeasures(state, [](const ScoreView& score, int32_t m) { return score.findPageOfMeasure(m); });
}
BENCHMARK(BM_PageOfMeasure)->Arg(250)->Arg(2500)->Arg(25000);

// The first lookup after a layout change rebuilds the index.
void BM_LookupAfterLayoutChange(benchmark::State& state)
{
    ScoreView score;
    const auto measures = static_cast<int32_t>(state.range(0));
    layOut(score, measures);
    for (auto _ : state) {
        score.layoutChanged();
        benchmark::DoNotOptimize(score.findSystemFromMeasure(measures / 2));
    }
}
BENCHMARK(BM_LookupAfterLayoutChange)->Arg(250)->Arg(2500)->Arg(25000);

}  // namespace
}  // namespace tessarel
