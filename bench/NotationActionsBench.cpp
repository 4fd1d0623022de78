// The Notes menu's Transpose as the transposition panel sets it up, on a
// select-all of 80 staves of 200 measures in 4/4 (four notes a measure in the
// first voice of every staff, one of them sharp: 64,000 notes). Each iteration
// is one whole command through the controller's notation actions: a major third
// chosen on the panel, spelling kept, with its undo record and redraw marks;
// the direction turns each time so the notes stay in range.

#include <benchmark/benchmark.h>

#include "StaffGridScore.h"
#include "app/NotationActions.h"
#include "document/score/ScoreView.h"
#include "editing/undo/Undoer.h"
#include "model/notes/LMNote.h"
#include "model/notes/Pitch.h"

namespace tessarel {
namespace {

constexpr int32_t notationBenchStaves = 80;
constexpr int32_t notationBenchMeasures = 200;

struct NotationBenchScore : bench::StaffGridScore {
    NotationBenchScore() : StaffGridScore(notationBenchStaves, notationBenchMeasures)
    {
        for (int32_t staff = 0; staff < notationBenchStaves; ++staff) {
            for (int32_t measure = 0; measure < notationBenchMeasures; ++measure) {
                for (int32_t beat = 0; beat < 4; ++beat)
                    addNote(LMNote::quarterCode, staff, measure, static_cast<float>(beat), beat + 1,
                        beat == 1 ? accidentalSharp : accidentalNone);
            }
        }
        score.selectEntireDocument();
        controller.setMainWindowScore(&score);
    }
};

void BM_NotesMenuTransposeMajorThird(benchmark::State& state)
{
    static NotationBenchScore made;
    if (made.score.editList().size() != static_cast<std::size_t>(notationBenchStaves * notationBenchMeasures * 4))
        state.SkipWithError("the select-all missed notes");
    NotationActions& actions = made.controller.notationActions();
    actions.calcIntervalString(8);
    int32_t direction = 1;
    for (auto _ : state) {
        actions.setTransposeDir(direction);
        actions.doTranspose();
        direction = -direction;
    }
    if (made.score.undoer().recordCount() == 0)
        state.SkipWithError("no undo record was made");
    state.counters["notes"] = static_cast<double>(made.score.editList().size());
}
BENCHMARK(BM_NotesMenuTransposeMajorThird)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessarel
