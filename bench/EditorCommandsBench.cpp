// The editor's commands on a select-all of a large score: 80 staves of 200
// measures in 4/4, a beam over each measure's first two eighths and two quarters
// after them in the first voice of every staff (64,000 notes). Each iteration is
// one whole command: its undo record, the change and its redraw marks. The
// record list keeps at most 64 records, so iterations do not pile up memory.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/Controller.h"
#include "StaffGridScore.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/Undoer.h"
#include "model/beams/LMBeam.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/notes/Pitch.h"
#include "model/staves/LMStaff.h"

namespace tessarel {
namespace {

constexpr int32_t staffCount = 80;
constexpr int32_t measureCount = 200;

struct CommandScore : bench::StaffGridScore {
    CommandScore() : StaffGridScore(staffCount, measureCount)
    {
        for (int32_t staff = 0; staff < staffCount; ++staff) {
            for (int32_t measure = 0; measure < measureCount; ++measure) {
                std::vector<std::shared_ptr<LMNote>> eighths;
                const float beats[] {0.0f, 0.5f, 2.0f, 3.0f};
                for (int32_t i = 0; i < 4; ++i) {
                    auto note = addNote(i < 2 ? LMNote::eighthCode : LMNote::quarterCode, staff, measure, beats[i],
                                        i + 1, i == 1 ? accidentalSharp : accidentalNone);
                    if (i < 2)
                        eighths.push_back(note);
                }
                beam(eighths);
            }
        }
        score.selectEntireDocument();
    }

    Editor editor;
};

CommandScore& commandScore()
{
    static CommandScore made;
    return made;
}

void checkSelection(benchmark::State& state, const CommandScore& made)
{
    if (made.score.editList().size() != static_cast<std::size_t>(staffCount * measureCount * 4))
        state.SkipWithError("the select-all missed notes");
}

// A major third up, then down on the next iteration.
void BM_TransposeSelectAll(benchmark::State& state)
{
    CommandScore& made = commandScore();
    checkSelection(state, made);
    made.editor.transposer().getTransposeText(8);
    for (auto _ : state) {
        made.editor.transposer().setTransDirection(-made.editor.transposer().transDirection());
        made.editor.editDoTranspose(made.score);
    }
    state.counters["notes"] = static_cast<double>(made.score.editList().size());
}
BENCHMARK(BM_TransposeSelectAll)->Unit(benchmark::kMillisecond);

void BM_UndoTransposeSelectAll(benchmark::State& state)
{
    CommandScore& made = commandScore();
    made.editor.transposer().getTransposeText(4);
    made.editor.editDoTranspose(made.score);
    bool undone = false;
    for (auto _ : state) {
        if (undone)
            made.score.undoer().redoLast();
        else
            made.score.undoer().undoLast();
        undone = !undone;
    }
}
BENCHMARK(BM_UndoTransposeSelectAll)->Unit(benchmark::kMillisecond);

void BM_FlipStemsSelectAll(benchmark::State& state)
{
    CommandScore& made = commandScore();
    checkSelection(state, made);
    for (auto _ : state)
        made.editor.flipSelectedStems(made.score);
}
BENCHMARK(BM_FlipStemsSelectAll)->Unit(benchmark::kMillisecond);

void BM_FlipTiesSelectAll(benchmark::State& state)
{
    CommandScore& made = commandScore();
    for (auto _ : state)
        made.editor.flipSelectedTies(made.score);
}
BENCHMARK(BM_FlipTiesSelectAll)->Unit(benchmark::kMillisecond);

void BM_EnharmonicSelectAll(benchmark::State& state)
{
    CommandScore& made = commandScore();
    int32_t direction = 1;
    for (auto _ : state) {
        made.editor.editEnharmonic(direction, made.score);
        direction = -direction;
    }
}
BENCHMARK(BM_EnharmonicSelectAll)->Unit(benchmark::kMillisecond);

// Keeps every note's accidental and column in the record before any changes.
void BM_AddAccidentalSelectAll(benchmark::State& state)
{
    CommandScore& made = commandScore();
    int32_t accidental = accidentalFlat;
    for (auto _ : state) {
        made.editor.editAddAccidental(accidental, made.score);
        accidental = accidental == accidentalFlat ? accidentalNone : accidentalFlat;
    }
}
BENCHMARK(BM_AddAccidentalSelectAll)->Unit(benchmark::kMillisecond);

// Each note's accidental one step up, then down on the next iteration.
void BM_RotateAccidentalSelectAll(benchmark::State& state)
{
    CommandScore& made = commandScore();
    int32_t step = 1;
    for (auto _ : state) {
        made.editor.rotateAccidental(step, made.score);
        step = -step;
    }
}
BENCHMARK(BM_RotateAccidentalSelectAll)->Unit(benchmark::kMillisecond);

void BM_ChangeSizeSelectAll(benchmark::State& state)
{
    CommandScore& made = commandScore();
    float size = 20.0f;
    for (auto _ : state) {
        made.editor.changeImageSize(size, made.score);
        size = size == 20.0f ? 24.0f : 20.0f;
    }
}
BENCHMARK(BM_ChangeSizeSelectAll)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessarel
