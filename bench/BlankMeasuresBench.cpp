// A blank page before page 2 of an 80-staff score of 200 measures (one system
// of four measures on each of 50 pages), and every meter of it halved: both
// with the layout redone.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/Controller.h"
#include "app/SignatureActions.h"
#include "document/score/ScoreView.h"
#include "editing/structure/BlankMeasures.h"
#include "layout/Formatter.h"
#include "settings/SetupController.h"

namespace {

using tessarel::BlankMeasures;
using tessarel::Controller;
using tessarel::LayoutContext;
using tessarel::ScoreView;
using tessarel::SetupController;
using tessarel::SignatureActions;

// All three counts multiply to the size under test: 50 pages of one system of four measures give
// 200 measures, so changing one of them also changes what the benchmark names promise.
SetupController blankMeasuresDialog()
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

// Each score is laid out once here, so the timed edits start from a finished layout. The pages
// have to exist before the formatter runs. The score is built on a pointer to the controller,
// which both callers declare first so that it outlives the score.
std::unique_ptr<ScoreView> blankMeasuresScore(Controller& controller, const SetupController& dialog)
{
    auto score = std::make_unique<ScoreView>(&controller);
    score->initVars();
    score->createAllPages(dialog);
    controller.formatter().formatAllPages(LayoutContext::of(*score));
    return score;
}

// Every pass gets a fresh score, because the edit stays in it: a reused one would grow from 50
// pages to 51, 52 and so on. Building and destroying it happen with the clock paused.
void BM_BlankPageBeforePage2Of80Staves200Measures(benchmark::State& state)
{
    const SetupController dialog = blankMeasuresDialog();
    Controller controller;
    for (auto _ : state) {
        state.PauseTiming();
        auto score = blankMeasuresScore(controller, dialog);
        // Pages and measures count from 0, so page 1 begins at measure 4, after measures 0 to 3 of
        // page 0.
        score->setCursor(1, 4);
        state.ResumeTiming();
        const auto refusal = BlankMeasures(controller.formatter(), *score).insertBlankPageWith(1, 4, 0);
        benchmark::DoNotOptimize(refusal);
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BlankPageBeforePage2Of80Staves200Measures)->Unit(benchmark::kMillisecond);

void BM_HalveAllMetersOf80Staves200Measures(benchmark::State& state)
{
    const SetupController dialog = blankMeasuresDialog();
    Controller controller;
    for (auto _ : state) {
        state.PauseTiming();
        auto score = blankMeasuresScore(controller, dialog);
        // SignatureActions is handed only the controller, so the score has to be registered there
        // before the meters are halved.
        controller.setMainWindowScore(score.get());
        state.ResumeTiming();
        SignatureActions(controller).halveAllTimeSigs();
        benchmark::DoNotOptimize(score->lastMeasure());
        state.PauseTiming();
        // The controller outlives the score, so its pointer is cleared before the score is
        // destroyed.
        controller.setMainWindowScore(nullptr);
        score.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HalveAllMetersOf80Staves200Measures)->Unit(benchmark::kMillisecond);

}  // namespace
