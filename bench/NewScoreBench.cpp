// Building a new score from its set-up: 80 staves of 200 measures (one system
// of four measures on each of 50 pages), with its voices, spines, start clefs,
// key signatures, first time signature and staff records.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "settings/SetupController.h"

namespace {

using tessarel::Controller;
using tessarel::ScoreView;
using tessarel::SetupController;

SetupController largeScoreDialog()
{
    SetupController dialog;
    dialog.setPages(50);
    dialog.setSystemsPerPage(1);
    dialog.setStavesPerSystem(80);
    dialog.setMeasuresPerSystem(4);
    dialog.setPageSize(1200.0f, 8000.0f);
    dialog.setStaffSpacingLines(4.0f);
    dialog.setKeySignature(2);
    for (int32_t i = 0; i < 80; ++i)
        dialog.setClef(i, i % 2 == 0 ? 10 : 11);
    return dialog;
}

void BM_NewScore80Staves200Measures(benchmark::State& state)
{
    const SetupController dialog = largeScoreDialog();
    Controller controller;
    for (auto _ : state) {
        auto score = std::make_unique<ScoreView>(&controller);
        score->initVars();
        score->createAllPages(dialog);
        benchmark::DoNotOptimize(score->lastMeasure());
        // Freeing the score is not part of building it.
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewScore80Staves200Measures)->Unit(benchmark::kMillisecond);

}  // namespace
