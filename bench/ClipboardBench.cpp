// The clipboard on large scores. Copy and exact paste: 10,000 quarter notes
// (25 staves of 100 measures, four to a measure) copied and pasted exactly into
// the empty second half of the score. Insert: two quarters copied and inserted
// at the start of the second measure of an 80-staff, 200-measure score holding
// a whole note in every staff and measure, so every later note of every staff
// moves two quarters (and is split at its new barline).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/support/MemoryPasteboard.h"
#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "editing/commands/Editor.h"
#include "editing/clipboard/EditorClipboard.h"
#include "editing/clipboard/EditorInsert.h"
#include "editing/clipboard/EditorPaste.h"
#include "document/entry/EntryContext.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "settings/SetupController.h"

namespace {

using namespace tessarel;

struct ClipboardBenchScore {
    Controller controller;
    std::unique_ptr<ScoreView> score;
    Chooser chooser;
    Editor editor;
    test::MemoryPasteboard board;
    EditorClipboard clipboard { editor, board };
    EditorPaste paste { editor, chooser, board };
    EditorInsert insert { editor, clipboard, paste };

    ClipboardBenchScore(int32_t staves, int32_t measures, int32_t filledMeasures, float noteLength)
    {
        SetupController dialog;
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
                for (float beat = 0.0f; beat < 4.0f; beat += noteLength) {
                    Chooser::NoteData data;
                    data.keyNote = 60 + measure % 12;
                    data.measureNum = measure;
                    data.beatPos = beat;
                    data.duration = noteLength;
                    data.gStaffNum = staff;
                    Chooser::insertNewNote(chooser.createNoteFromDataInScore(data, *score), *score);
                }
    }

    void cursorAt(int32_t measure, float beat)
    {
        score->setCursor(score->pageIndexOfMeasure(measure), measure);
        score->setGStaffNumber(0);
        score->entryContext().setCursor(measure, beat);
    }

    void selectNotesOf(int32_t staves, int32_t measures)
    {
        score->clearEditListAndUpdate();
        for (int32_t staff = 0; staff < staves; ++staff)
            for (int32_t measure = 0; measure < measures; ++measure)
                for (const auto& image : score->measureMaster().measureAt(staff * 3, measure)->noteList())
                    if (dynamic_cast<LMNote*>(image.get()) != nullptr)
                        score->appendToEditList(image);
    }
};

void BM_CopyAndExactPaste10000Notes(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto on = std::make_unique<ClipboardBenchScore>(25, 200, 100, 1.0f);
        on->selectNotesOf(25, 100);
        on->cursorAt(100, 0.0f);
        state.ResumeTiming();
        on->clipboard.doCopy(*on->score);
        const EditorPaste::Outcome outcome = on->paste.doPasteExact(*on->score);
        benchmark::DoNotOptimize(outcome.placed);
        // Letting the score go is not part of the paste.
        state.PauseTiming();
        if (outcome.placed != 10'000)
            state.SkipWithError("not every note was pasted");
        on.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyAndExactPaste10000Notes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InsertNearStart80Staves200Measures(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto held = std::make_unique<ClipboardBenchScore>(80, 200, 200, 4.0f);
        ClipboardBenchScore& on = *held;
        // Two quarters of the first staff's voice, entered in the last measure.
        for (float beat : { 0.0f, 1.0f }) {
            Chooser::NoteData data;
            data.keyNote = 67;
            data.measureNum = 199;
            data.beatPos = beat;
            data.duration = 1.0f;
            data.gStaffNum = 0;
            data.voice = 1;
            auto note = on.chooser.createNoteFromDataInScore(data, *on.score);
            Chooser::insertNewNote(note, *on.score);
            on.score->appendToEditList(note);
        }
        on.clipboard.doCopy(*on.score);
        on.cursorAt(1, 0.0f);
        state.ResumeTiming();
        const EditorPaste::Outcome outcome = on.insert.doInsertion(*on.score);
        benchmark::DoNotOptimize(outcome.placed);
        state.PauseTiming();
        held.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertNearStart80Staves200Measures)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
