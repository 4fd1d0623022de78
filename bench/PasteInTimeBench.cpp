// Pasting at a position and filling. Exact paste at a position: 10,000 quarter
// notes (25 staves of 100 measures, four to a measure) on the pasteboard, pasted
// exactly at a measure, beat and staff of the empty second half of the score.
// Fill across: one full measure of 80 staves (four quarters in each) pasted 50
// times one after another from the second measure of a 60-measure score.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/support/MemoryPasteboard.h"
#include "app/Controller.h"
#include "document/entry/EntryContext.h"
#include "document/score/ScoreView.h"
#include "editing/clipboard/EditorClipboard.h"
#include "editing/clipboard/EditorPaste.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "settings/SetupController.h"

namespace {

using namespace tessarel;

// A score with everything needed to copy and paste in it. The clipboard and the paste share one
// in-memory board, so what the first copies the second pastes. Both hold on to members declared
// above them, so the order of the declarations matters.
struct PasteInTimeBenchScore {
    Controller controller;
    std::unique_ptr<ScoreView> score;
    Chooser chooser;
    Editor editor;
    test::MemoryPasteboard board;
    EditorClipboard clipboard { editor, board };
    EditorPaste paste { editor, chooser, board };

    PasteInTimeBenchScore(int32_t staves, int32_t measures, int32_t filledMeasures)
    {
        SetupController dialog;
        // The division drops any remainder, so the measure count must be a multiple of four: 200
        // gives 50 pages and 60 gives 15.
        dialog.setPages(measures / 4);
        dialog.setSystemsPerPage(1);
        dialog.setStavesPerSystem(staves);
        dialog.setMeasuresPerSystem(4);
        dialog.setPageSize(1200.0f, 8000.0f);
        dialog.setStaffSpacingLines(4.0f);
        score = std::make_unique<ScoreView>(&controller);
        score->initVars();
        score->createAllPages(dialog);
        for (int32_t staff = 0; staff < staves; ++staff)
            for (int32_t measure = 0; measure < filledMeasures; ++measure)
                for (float beat = 0.0f; beat < 4.0f; beat += 1.0f) {
                    // Quarter notes on beats 0 to 3, one key for a whole measure: measure 0 gives
                    // 60, measure 11 gives 71, measure 12 gives 60 again.
                    Chooser::NoteData data;
                    data.keyNote = 60 + measure % 12;
                    data.measureNum = measure;
                    data.beatPos = beat;
                    data.duration = 1.0f;
                    data.gStaffNum = staff;
                    Chooser::insertNewNote(chooser.createNoteFromDataInScore(data, *score), *score);
                }
    }

    // Selects the notes in the first voice of each staff (three voices a staff, hence staff * 3)
    // and copies them to the board. The edit list is emptied first, so nothing else is copied, and
    // again afterwards, so the paste starts without a selection.
    void copyNotesOf(int32_t staves, int32_t measures)
    {
        score->clearEditListAndUpdate();
        for (int32_t staff = 0; staff < staves; ++staff)
            for (int32_t measure = 0; measure < measures; ++measure)
                for (const auto& image : score->measureMaster().measureAt(staff * 3, measure)->noteList())
                    if (dynamic_cast<LMNote*>(image.get()) != nullptr)
                        score->appendToEditList(image);
        clipboard.doCopy(*score);
        score->clearEditListAndUpdate();
    }

    // The place is given both to the score, as page, measure and staff 0, and to its entry
    // context, as measure and beat, so the two agree.
    void cursorAt(int32_t measure, float beat)
    {
        score->setCursor(score->pageIndexOfMeasure(measure), measure);
        score->setGStaffNumber(0);
        score->entryContext().setCursor(measure, beat);
    }
};

// 25 staves * 100 measures * 4 notes = 10,000. The paste starts at measure 100, the first empty
// one, and ends with measure 199, the last of the score.
void BM_ExactPasteAtAPosition10000Notes(benchmark::State& state)
{
    for (auto _ : state) {
        // A paste fills the empty half, so every pass needs a new score; building it and copying
        // from it happen with the clock stopped.
        state.PauseTiming();
        auto on = std::make_unique<PasteInTimeBenchScore>(25, 200, 100);
        on->copyNotesOf(25, 100);
        state.ResumeTiming();
        const EditorPaste::Outcome outcome = on->paste.doPasteExactAt(100, 0.0f, 0, *on->score);
        benchmark::DoNotOptimize(outcome.placed);
        // Letting the score go is not part of the paste.
        state.PauseTiming();
        if (outcome.placed != 10'000)
            state.SkipWithError("not every note was pasted");
        on.reset();
        state.ResumeTiming();
    }
}
// The count is fixed at three because the library would otherwise repeat until enough timed work
// has gathered, with a whole score built untimed for each pass.
BENCHMARK(BM_ExactPasteAtAPosition10000Notes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FillAcross50TimesOneMeasureOf80Staves(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto on = std::make_unique<PasteInTimeBenchScore>(80, 60, 1);
        on->copyNotesOf(80, 1);
        // editorFillAcross is given only a count, so the starting place has to be set beforehand.
        // Fifty copies from measure 1 reach measure 50, inside the score's 60.
        on->cursorAt(1, 0.0f);
        state.ResumeTiming();
        const EditorPaste::Outcome outcome = on->paste.editorFillAcross(50, *on->score);
        benchmark::DoNotOptimize(outcome.placed);
        state.PauseTiming();
        // 50 copies * 80 staves * 4 quarters = 16,000 notes; any other count reports the run as
        // failed, so a partial fill can't pass for a fast one.
        if (outcome.placed != 50u * 80u * 4u)
            state.SkipWithError("not every note was pasted");
        on.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillAcross50TimesOneMeasureOf80Staves)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
