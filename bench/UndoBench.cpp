// Undo of a select-all move on a large score: 80 staves of 200 measures in 4/4,
// four quarter notes in the first voice of every staff and measure (64,000
// notes). Recording is what the move command does before it moves anything
// (open the record, save a copy of every selected object); undo puts every note
// back from its copy and leaves the copy holding the moved state.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "StaffGridScore.h"
#include "document/score/ScoreView.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/notes/LMNote.h"

namespace tessarel {
namespace {

constexpr int32_t staffCount = 80;
constexpr int32_t measureCount = 200;
constexpr int32_t notesPerMeasure = 4;

struct LargeScore : bench::StaffGridScore {
    LargeScore() : StaffGridScore(staffCount, measureCount)
    {
        for (int32_t staff = 0; staff < staffCount; ++staff) {
            for (int32_t measure = 0; measure < measureCount; ++measure) {
                for (int32_t beat = 0; beat < notesPerMeasure; ++beat)
                    selection.push_back(addNote(LMNote::quarterCode, staff, measure, static_cast<float>(beat), beat));
            }
        }
    }

    // Every selected note one step up, as the arrow key moves it.
    void moveSelection()
    {
        for (const auto& note : selection) {
            note->setSteps(note->steps() + 1);
            note->setY1FromSteps(note->steps());
        }
    }

    std::vector<std::shared_ptr<LMImage>> selection;
};

LargeScore& largeScore()
{
    static LargeScore made;
    return made;
}

void BM_RecordSelectAllMove(benchmark::State& state)
{
    LargeScore& large = largeScore();
    for (auto _ : state) {
        // A list of its own each time, so that records do not pile up.
        state.PauseTiming();
        auto undoer = std::make_unique<Undoer>(&large.score, &large.controller);
        state.ResumeTiming();
        undoer->setUndoType(UndoKind::imageMoved);
        undoer->copyEditList(large.selection);
        benchmark::DoNotOptimize(undoer->undoObject());
        state.PauseTiming();
        undoer.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(large.selection.size());
}
BENCHMARK(BM_RecordSelectAllMove)->Unit(benchmark::kMillisecond);

// The floor under recording: one copy of every selected note, nothing else.
void BM_CopyEverySelectedNote(benchmark::State& state)
{
    LargeScore& large = largeScore();
    for (auto _ : state) {
        std::vector<std::shared_ptr<LMImage>> copies;
        copies.reserve(large.selection.size());
        for (const auto& note : large.selection)
            copies.push_back(note->copyWithZone());
        benchmark::DoNotOptimize(copies.data());
        state.PauseTiming();
        copies.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyEverySelectedNote)->Unit(benchmark::kMillisecond);

void BM_UndoSelectAllMove(benchmark::State& state)
{
    LargeScore& large = largeScore();
    for (auto _ : state) {
        state.PauseTiming();
        auto undoer = std::make_unique<Undoer>(&large.score, &large.controller);
        undoer->setUndoType(UndoKind::imageMoved);
        undoer->copyEditList(large.selection);
        large.moveSelection();
        state.ResumeTiming();
        undoer->undoLast();
        state.PauseTiming();
        undoer.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(large.selection.size());
}
BENCHMARK(BM_UndoSelectAllMove)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessarel
