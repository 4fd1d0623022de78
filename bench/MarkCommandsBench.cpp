// The mark and attribute commands and the selection filter on a select-all of a
// large score: 80 staves of 200 measures in 4/4, two eighths and two quarters a
// measure in the first voice of every staff (64,000 notes), the second eighth
// sharpened. Each iteration is one whole
// command with its undo record; the record list keeps at most 64 records.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "StaffGridScore.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/Undoer.h"
#include "model/notes/LMNote.h"
#include "model/notes/Pitch.h"
#include "model/signs/LMArticulation.h"

namespace tessarel {
namespace {

// Times editing commands that act on the current selection of one large shared score. MarkScore
// fills the score and selects all of it; runOnSelectAll makes the selection afresh, checks its
// size and hands each iteration's number to the command. Most benchmarks use that number to
// alternate between two opposite edits, so their time is the average of both. The filter benchmark
// has its own loop, because it must restore the selection between iterations.
constexpr int32_t markStaffCount = 80;
constexpr int32_t markMeasureCount = 200;

struct MarkScore : bench::StaffGridScore {
    MarkScore() : StaffGridScore(markStaffCount, markMeasureCount)
    {
        for (int32_t staff = 0; staff < markStaffCount; ++staff) {
            for (int32_t measure = 0; measure < markMeasureCount; ++measure) {
                const float beats[] {0.0f, 0.5f, 2.0f, 3.0f};
                for (int32_t i = 0; i < 4; ++i)
                    addNote(i < 2 ? LMNote::eighthCode : LMNote::quarterCode, staff, measure, beats[i], i + 1,
                        i == 1 ? accidentalSharp : accidentalNone);
            }
        }
        selectAll();
    }

    // Clears the edit list first, so the result does not depend on what an earlier command or
    // filter left selected.
    void selectAll()
    {
        score.clearEditListAndUpdate();
        score.selectEntireDocument();
    }

    Editor editor;
    Chooser chooser;
};

MarkScore& markScore()
{
    // Built on the first call, outside any timed loop, and shared by the benchmarks here. Edits
    // that one run leaves on the notes are still there when the next run starts.
    static MarkScore made;
    return made;
}

template <class Command>
void runOnSelectAll(benchmark::State& state, Command command)
{
    MarkScore& made = markScore();
    made.selectAll();
    // Four notes a measure give 80 * 200 * 4 = 64,000. After SkipWithError the loop below runs no
    // iterations, so no return is needed here.
    if (made.score.editList().size() != static_cast<std::size_t>(markStaffCount * markMeasureCount * 4))
        state.SkipWithError("the select-all missed notes");
    // Starts at 0 in each run, so a run opens with the even branch of its command whatever the run
    // before ended on.
    int iteration = 0;
    for (auto _ : state)
        command(made, iteration++);
    // Read after the loop, so this is the size of the selection as the last command left it.
    state.counters["objects"] = static_cast<double>(made.score.editList().size());
}

// Added on even iterations, removed on odd ones, so the score stays bounded.
void BM_ArticulationsSelectAll(benchmark::State& state)
{
    runOnSelectAll(state, [](MarkScore& made, int iteration) {
        if (iteration % 2 == 0) {
            made.editor.addArticulations(1, LMArticulation::above, 2, made.score, made.chooser);
            // This select-all runs inside the timed command, so the even iterations pay for it as
            // well as for the edit. The removal in the next iteration works on the selection made
            // here.
            made.selectAll();
        } else {
            made.editor.removeArticulations(made.score);
        }
    });
}
BENCHMARK(BM_ArticulationsSelectAll)->Unit(benchmark::kMillisecond);

void BM_ShiftAccidentalSelectAll(benchmark::State& state)
{
    runOnSelectAll(state, [](MarkScore& made, int iteration) {
        // The steps 1 and -1 alternate, so a pair of iterations asks for no net shift.
        made.editor.doShiftAccidental(iteration % 2 == 0 ? 1 : -1, made.score);
    });
}
BENCHMARK(BM_ShiftAccidentalSelectAll)->Unit(benchmark::kMillisecond);

void BM_ForceAccidentalSelectAll(benchmark::State& state)
{
    runOnSelectAll(state, [](MarkScore& made, int iteration) {
        if (iteration % 2 == 0)
            made.editor.doForceAccidental(made.score);
        else
            made.editor.doUnforceAccidental(made.score);
    });
}
BENCHMARK(BM_ForceAccidentalSelectAll)->Unit(benchmark::kMillisecond);

void BM_TremoloSelectAll(benchmark::State& state)
{
    runOnSelectAll(state, [](MarkScore& made, int iteration) {
        if (iteration % 2 == 0)
            made.editor.addTrem(1, made.score);
        else
            made.editor.removeTrem(made.score);
    });
}
BENCHMARK(BM_TremoloSelectAll)->Unit(benchmark::kMillisecond);

void BM_NoteAttributesSelectAll(benchmark::State& state)
{
    // These are two different commands, not an edit and its reversal, and the time reported is the
    // average of the two.
    runOnSelectAll(state, [](MarkScore& made, int iteration) {
        if (iteration % 2 == 0)
            made.editor.editShowNoteBrackets(made.score);
        else
            made.editor.editToggleFicta(made.score);
    });
}
BENCHMARK(BM_NoteAttributesSelectAll)->Unit(benchmark::kMillisecond);

void BM_FermataSelectAll(benchmark::State& state)
{
    runOnSelectAll(state, [](MarkScore& made, int iteration) {
        if (iteration % 2 == 0)
            made.editor.editAddFermata(1, 0, 2, 0, {}, 0, made.score, made.chooser);
        else
            made.editor.editRemoveFermata(made.score);
    });
}
BENCHMARK(BM_FermataSelectAll)->Unit(benchmark::kMillisecond);

void BM_TuningSelectAll(benchmark::State& state)
{
    // The value runs from 0 to 49 and starts over, so two iterations in a row never set the same
    // tuning.
    runOnSelectAll(state, [](MarkScore& made, int iteration) { made.editor.editSetTuning(iteration % 50, made.score); });
}
BENCHMARK(BM_TuningSelectAll)->Unit(benchmark::kMillisecond);

void BM_GlissShiftSelectAll(benchmark::State& state)
{
    // The iteration number is ignored: each iteration asks for the same shift of 1, and none takes
    // back the one before.
    runOnSelectAll(state, [](MarkScore& made, int) { made.editor.shiftGlissEnd(1, made.score); });
}
BENCHMARK(BM_GlissShiftSelectAll)->Unit(benchmark::kMillisecond);

// The filter narrows to the C notes, then the select-all is made again (untimed).
void BM_FilterSelectAll(benchmark::State& state)
{
    MarkScore& made = markScore();
    // The braces set every row to false, so the row switched on below is the only one.
    Editor::FilterRows rows {};
    rows[4] = true;
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, the second iteration would filter a list that the first had already
        // narrowed.
        made.selectAll();
        state.ResumeTiming();
        made.editor.editFilterImages(rows, {0, 0, 0, 0}, made.score);
    }
}
BENCHMARK(BM_FilterSelectAll)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessarel
