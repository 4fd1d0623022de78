// Changing the measures per system of a whole score of 80 staves and 200
// measures (one system of four measures on each of 50 pages) from its first
// measure: the pushes and pulls move spines only, and every system is fitted,
// re-checked and formatted once. Fewer measures a system append pages; more
// delete the pages left empty.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "layout/Formatter.h"
#include "editing/structure/SystemBreaker.h"
#include "settings/SetupController.h"

namespace {

using tessarel::Controller;
using tessarel::LayoutContext;
using tessarel::ScoreView;
using tessarel::SetupController;
using tessarel::SystemBreaker;

SetupController measuresPerSystemDialog()
{
    SetupController dialog;
    dialog.setPages(50);
    dialog.setSystemsPerPage(1);
    dialog.setStavesPerSystem(80);
    dialog.setMeasuresPerSystem(4);
    dialog.setPageSize(1200.0f, 8000.0f);
    dialog.setStaffSpacingLines(4.0f);
    return dialog;
}

void BM_MeasuresPerSystem80Staves200Measures(benchmark::State& state)
{
    const SetupController dialog = measuresPerSystemDialog();
    const auto count = static_cast<int32_t>(state.range(0));
    Controller controller;
    for (auto _ : state) {
        state.PauseTiming();
        auto score = std::make_unique<ScoreView>(&controller);
        score->initVars();
        score->createAllPages(dialog);
        controller.formatter().formatAllPages(LayoutContext::of(*score));
        score->setCursor(0, 0);
        state.ResumeTiming();
        SystemBreaker(controller.formatter(), *score).formatMeasuresInSystem(2, count);
        benchmark::DoNotOptimize(score->lastMeasure());
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MeasuresPerSystem80Staves200Measures)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
