// The editor's commands on a select-all of a large score: 80 staves of 200
// measures in 4/4, in the first voice of every staff either a beam over each
// measure's first two eighths and two quarters after them (/4: 64,000 notes) or
// eight eighths beamed in pairs (/8: 128,000 notes), every other beam's second
// note sharp. Each iteration is one whole command: its undo record, the change
// and its redraw marks; the undo benches alternate undo and redo. The record
// list keeps at most 64 records, so iterations do not pile up memory.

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
    explicit CommandScore(int32_t notesPerMeasure) : StaffGridScore(staffCount, measureCount), notes(notesPerMeasure)
    {
        for (int32_t staff = 0; staff < staffCount; ++staff) {
            for (int32_t measure = 0; measure < measureCount; ++measure) {
                if (notesPerMeasure == 4)
                    addBeamAndQuarters(staff, measure);
                else
                    addEighthPairs(staff, measure);
            }
        }
        score.selectEntireDocument();
    }

    void addBeamAndQuarters(int32_t staff, int32_t measure)
    {
        std::vector<std::shared_ptr<LMNote>> eighths;
        const float beats[] {0.0f, 0.5f, 2.0f, 3.0f};
        for (int32_t i = 0; i < 4; ++i) {
            auto note = addNote(i < 2 ? LMNote::eighthCode : LMNote::quarterCode, staff, measure, beats[i], i + 1,
                                i == 1 ? accidentalSharp : accidentalNone);
            if (i < 2)
                eighths.push_back(note);
        }
        beam(eighths);
    }

    void addEighthPairs(int32_t staff, int32_t measure)
    {
        for (int32_t pair = 0; pair < 4; ++pair) {
            std::vector<std::shared_ptr<LMNote>> eighths;
            for (int32_t i = 0; i < 2; ++i)
                eighths.push_back(addNote(LMNote::eighthCode, staff, measure, static_cast<float>(pair) + 0.5f * i,
                                          1 + (pair + i) % 4,
                                          i == 1 && pair % 2 == 0 ? accidentalSharp : accidentalNone));
            beam(eighths);
        }
    }

    int32_t notes;
    Editor editor;
};

CommandScore& commandScore(int64_t notesPerMeasure)
{
    static CommandScore four(4);
    static CommandScore eight(8);
    return notesPerMeasure == 4 ? four : eight;
}

CommandScore& commandScore(benchmark::State& state)
{
    return commandScore(state.range(0));
}

void checkSelection(benchmark::State& state, const CommandScore& made)
{
    if (made.score.editList().size() != static_cast<std::size_t>(staffCount * measureCount * made.notes))
        state.SkipWithError("the select-all missed notes");
}

// Undo and redo by turns, after one run of the command.
template <class Command>
void runUndoRedo(benchmark::State& state, Command command)
{
    CommandScore& made = commandScore(state);
    command(made);
    bool undone = false;
    for (auto _ : state) {
        if (undone)
            made.score.undoer().redoLast();
        else
            made.score.undoer().undoLast();
        undone = !undone;
    }
    state.counters["notes"] = static_cast<double>(made.score.editList().size());
}

// A major third up, then down on the next iteration.
void BM_TransposeSelectAll(benchmark::State& state)
{
    CommandScore& made = commandScore(state);
    checkSelection(state, made);
    made.editor.transposer().getTransposeText(8);
    for (auto _ : state) {
        made.editor.transposer().setTransDirection(-made.editor.transposer().transDirection());
        made.editor.editDoTranspose(made.score);
    }
    state.counters["notes"] = static_cast<double>(made.score.editList().size());
}
BENCHMARK(BM_TransposeSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_UndoTransposeSelectAll(benchmark::State& state)
{
    runUndoRedo(state, [](CommandScore& made) {
        made.editor.transposer().getTransposeText(4);
        made.editor.editDoTranspose(made.score);
    });
}
BENCHMARK(BM_UndoTransposeSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_FlipStemsSelectAll(benchmark::State& state)
{
    CommandScore& made = commandScore(state);
    checkSelection(state, made);
    for (auto _ : state)
        made.editor.flipSelectedStems(made.score);
}
BENCHMARK(BM_FlipStemsSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_UndoFlipStemsSelectAll(benchmark::State& state)
{
    runUndoRedo(state, [](CommandScore& made) { made.editor.flipSelectedStems(made.score); });
}
BENCHMARK(BM_UndoFlipStemsSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_FlipTiesSelectAll(benchmark::State& state)
{
    CommandScore& made = commandScore(state);
    for (auto _ : state)
        made.editor.flipSelectedTies(made.score);
}
BENCHMARK(BM_FlipTiesSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_UndoFlipTiesSelectAll(benchmark::State& state)
{
    runUndoRedo(state, [](CommandScore& made) { made.editor.flipSelectedTies(made.score); });
}
BENCHMARK(BM_UndoFlipTiesSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_EnharmonicSelectAll(benchmark::State& state)
{
    CommandScore& made = commandScore(state);
    int32_t direction = 1;
    for (auto _ : state) {
        made.editor.editEnharmonic(direction, made.score);
        direction = -direction;
    }
}
BENCHMARK(BM_EnharmonicSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_UndoEnharmonicSelectAll(benchmark::State& state)
{
    runUndoRedo(state, [](CommandScore& made) { made.editor.editEnharmonic(1, made.score); });
}
BENCHMARK(BM_UndoEnharmonicSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// Keeps every note's accidental and column in the record before any changes.
void BM_AddAccidentalSelectAll(benchmark::State& state)
{
    CommandScore& made = commandScore(state);
    int32_t accidental = accidentalFlat;
    for (auto _ : state) {
        made.editor.editAddAccidental(accidental, made.score);
        accidental = accidental == accidentalFlat ? accidentalNone : accidentalFlat;
    }
}
BENCHMARK(BM_AddAccidentalSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_UndoAddAccidentalSelectAll(benchmark::State& state)
{
    runUndoRedo(state, [](CommandScore& made) { made.editor.editAddAccidental(accidentalFlat, made.score); });
}
BENCHMARK(BM_UndoAddAccidentalSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// Each note's accidental one step up, then down on the next iteration.
void BM_RotateAccidentalSelectAll(benchmark::State& state)
{
    CommandScore& made = commandScore(state);
    int32_t step = 1;
    for (auto _ : state) {
        made.editor.rotateAccidental(step, made.score);
        step = -step;
    }
}
BENCHMARK(BM_RotateAccidentalSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_UndoRotateAccidentalSelectAll(benchmark::State& state)
{
    runUndoRedo(state, [](CommandScore& made) { made.editor.rotateAccidental(1, made.score); });
}
BENCHMARK(BM_UndoRotateAccidentalSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_ChangeSizeSelectAll(benchmark::State& state)
{
    CommandScore& made = commandScore(state);
    float size = 20.0f;
    for (auto _ : state) {
        made.editor.changeImageSize(size, made.score);
        size = size == 20.0f ? 24.0f : 20.0f;
    }
}
BENCHMARK(BM_ChangeSizeSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_UndoChangeSizeSelectAll(benchmark::State& state)
{
    runUndoRedo(state, [](CommandScore& made) { made.editor.changeImageSize(24.0f, made.score); });
}
BENCHMARK(BM_UndoChangeSizeSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessarel
