// On an 80-staff score of 200 measures (one system of four measures on each of
// 50 pages, a quarter note on every beat of the first staff): a clef inserted
// at measure 5 of that staff with every later note re-placed and recorded for
// undo, and 79 staff gaps applied to the cursor's system and every later one.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/Controller.h"
#include "document/entry/EntryContext.h"
#include "document/score/ScoreView.h"
#include "editing/structure/ClefCommands.h"
#include "editing/structure/StaffSpacingTable.h"
#include "layout/Formatter.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/System.h"
#include "settings/SetupController.h"

namespace {

using tessarel::ClefCommands;
using tessarel::Controller;
using tessarel::LayoutContext;
using tessarel::LMNote;
using tessarel::ScoreView;
using tessarel::SetupController;
using tessarel::StaffSpacingTable;

SetupController clefBenchDialog()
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

// The notes go straight into voice 0 of each measure after the pages are formatted: 200 measures
// of 4 beats give 800 notes. The caller's controller must outlive the returned score.
std::unique_ptr<ScoreView> clefBenchScore(Controller& controller, const SetupController& dialog)
{
    auto score = std::make_unique<ScoreView>(&controller);
    score->initVars();
    score->createAllPages(dialog);
    controller.formatter().formatAllPages(LayoutContext::of(*score));
    for (int32_t m = 0; m < score->measureMaster().measureCount(); ++m)
        for (int32_t beat = 0; beat < 4; ++beat) {
            auto note = LMNote::create(LMNote::quarterCode);
            note->setQVScore(score.get());
            note->setImageID(score->nextID());
            // The staff object belongs to one system, so it is looked up again for each measure:
            // measure 3 takes the first system's staff, measure 4 the second's.
            note->setStaffAssoc(score->findSystemFromMeasure(m)->findStaffObjWithGNum(0));
            note->setPointSize(24.0f);
            note->setClef(10);
            note->setSteps(beat);
            note->setMeasureNum(m);
            note->setBeatPos(static_cast<float>(beat));
            note->setVoiceNum(0);
            score->measureMaster().measureAt(0, m)->addImage(note);
        }
    return score;
}

// An inserted clef and its undo records stay in the score, so every pass builds a new one, off the
// clock, and inserts into the same starting state.
void BM_BassClefAtMeasure5Of80Staves200Measures(benchmark::State& state)
{
    const SetupController dialog = clefBenchDialog();
    Controller controller;
    for (auto _ : state) {
        state.PauseTiming();
        auto score = clefBenchScore(controller, dialog);
        // insertClef is passed no position, so page, measure, staff and beat are all set on the
        // score beforehand. With four measures to a page, measure 5 is on page index 1.
        score->setCursor(score->pageIndexOfMeasure(5), 5);
        score->setGStaffNumber(0);
        score->entryContext().setCursor(5, 0.0f);
        state.ResumeTiming();
        // The callback answers true at once, so no question can hold up the timed call.
        const bool done = ClefCommands(*score).insertClef(3, 1, [] { return true; });
        benchmark::DoNotOptimize(done);
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BassClefAtMeasure5Of80Staves200Measures)->Unit(benchmark::kMillisecond);

// One score serves all passes, since each one overwrites the gaps of the pass before instead of
// adding to the score.
void BM_Apply79GapsToEveryLaterSystem(benchmark::State& state)
{
    const SetupController dialog = clefBenchDialog();
    Controller controller;
    auto score = clefBenchScore(controller, dialog);
    // Starting from the first measure makes the cursor's system the first, so the change reaches
    // all 50 systems.
    score->setCursor(0, 0);
    StaffSpacingTable::Cells cells {};
    cells.fill(5.0f);
    StaffSpacingTable table;
    for (auto _ : state) {
        // The first gap alternates, 5.5 in the first pass, 5.0 in the second, so each pass applies
        // a table that differs from the last one. Both values are exact in binary, so comparing
        // with == is reliable here.
        cells[0] = cells[0] == 5.0f ? 5.5f : 5.0f;
        benchmark::DoNotOptimize(table.setSpacing(score.get(), cells, 1));
    }
}
BENCHMARK(BM_Apply79GapsToEveryLaterSystem)->Unit(benchmark::kMillisecond);

}  // namespace
