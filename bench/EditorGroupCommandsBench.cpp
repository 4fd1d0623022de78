// The regrouping commands on a select-all of a large score: 80 staves of 200
// measures in 4/4 with quarter-note beat groups, eighth notes in the first voice
// of every staff and measure, repeated in pairs of one pitch: four a measure
// (64,000 notes, the density of the undo bench) and eight (128,000, a measure
// full of eighths). Each figure is the command with its undo record; the undo
// that puts the score back for the next round, and freeing the undone record,
// are not timed (each undo is timed on its own).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/Controller.h"
#include "StaffGridScore.h"
#include "model/notes/Pitch.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/Undoer.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/staves/LMStaff.h"

namespace tessarel {
namespace {

constexpr int32_t staffCount = 80;
constexpr int32_t measureCount = 200;

struct GroupLargeScore : bench::StaffGridScore {
    explicit GroupLargeScore(int32_t eighthsPerMeasure) : StaffGridScore(staffCount, measureCount)
    {
        for (int32_t measure = 0; measure < measureCount; ++measure)
            score.measureInfo(measure)->setBeatArrayWith({8, 16, 24, 32});
        for (int32_t staff = 0; staff < staffCount; ++staff) {
            for (int32_t measure = 0; measure < measureCount; ++measure) {
                for (int32_t i = 0; i < eighthsPerMeasure; ++i) {
                    auto note = addNote(LMNote::eighthCode, staff, measure, 0.5f * static_cast<float>(i), (i / 2) % 5,
                                        accidentalNone);
                    note->setQVDuration(0.5f);
                    selection.push_back(note);
                }
            }
        }
    }

    std::vector<std::shared_ptr<LMImage>> selection;
    Editor editor;
};

GroupLargeScore& groupLargeScore(int64_t eighthsPerMeasure)
{
    static GroupLargeScore four(4);
    static GroupLargeScore eight(8);
    return eighthsPerMeasure == 4 ? four : eight;
}

// One command, timed with its record; its undo afterwards is not.
template <class Command>
void runGroupCommand(benchmark::State& state, Command command)
{
    GroupLargeScore& large = groupLargeScore(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        large.score.setEditList(large.selection);
        state.ResumeTiming();
        command(large);
        state.PauseTiming();
        large.score.undoer().undoLast();
        // An empty step drops the undone record here, so that its copies are
        // not freed inside the next command's time.
        large.score.undoer().setUndoType(0);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(large.selection.size());
}

void BM_BeamOnBeatSelectAll(benchmark::State& state)
{
    runGroupCommand(state, [](GroupLargeScore& large) { large.editor.editBeamOnBeat(large.score); });
}
BENCHMARK(BM_BeamOnBeatSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_BeamNotesSelectAll(benchmark::State& state)
{
    runGroupCommand(state, [](GroupLargeScore& large) { large.editor.beamNotes(large.score); });
}
BENCHMARK(BM_BeamNotesSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_TieNotesSelectAll(benchmark::State& state)
{
    runGroupCommand(state, [](GroupLargeScore& large) { large.editor.editTieNotes(large.score); });
}
BENCHMARK(BM_TieNotesSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// A command's undo, timed; the command that made the record is not.
template <class Command>
void runGroupUndo(benchmark::State& state, Command command)
{
    GroupLargeScore& large = groupLargeScore(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        large.score.setEditList(large.selection);
        command(large);
        state.ResumeTiming();
        large.score.undoer().undoLast();
        state.PauseTiming();
        large.score.undoer().setUndoType(0);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(large.selection.size());
}

void BM_UndoTieNotesSelectAll(benchmark::State& state)
{
    runGroupUndo(state, [](GroupLargeScore& large) { large.editor.editTieNotes(large.score); });
}
BENCHMARK(BM_UndoTieNotesSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_UndoBeamOnBeatSelectAll(benchmark::State& state)
{
    runGroupUndo(state, [](GroupLargeScore& large) { large.editor.editBeamOnBeat(large.score); });
}
BENCHMARK(BM_UndoBeamOnBeatSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_UndoBeamNotesSelectAll(benchmark::State& state)
{
    runGroupUndo(state, [](GroupLargeScore& large) { large.editor.beamNotes(large.score); });
}
BENCHMARK(BM_UndoBeamNotesSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_UndoMergeNotesSelectAll(benchmark::State& state)
{
    runGroupUndo(state, [](GroupLargeScore& large) { large.editor.editMergeNotes(large.score); });
}
BENCHMARK(BM_UndoMergeNotesSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_MergeNotesSelectAll(benchmark::State& state)
{
    runGroupCommand(state, [](GroupLargeScore& large) { large.editor.editMergeNotes(large.score); });
}
BENCHMARK(BM_MergeNotesSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_UnbeamSelectAll(benchmark::State& state)
{
    GroupLargeScore& large = groupLargeScore(state.range(0));
    large.score.setEditList(large.selection);
    large.editor.editBeamOnBeat(large.score);
    runGroupCommand(state, [](GroupLargeScore& big) { big.editor.editUnbeamNotes(big.score); });
    large.score.undoer().undoLast();
}
BENCHMARK(BM_UnbeamSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// The unbeam's undo on the score beamed on the beat, which the unbeam's redo
// (untimed) takes apart again for the next round.
void BM_UndoUnbeamSelectAll(benchmark::State& state)
{
    GroupLargeScore& large = groupLargeScore(state.range(0));
    large.score.setEditList(large.selection);
    large.editor.editBeamOnBeat(large.score);
    runGroupUndo(state, [](GroupLargeScore& big) { big.editor.editUnbeamNotes(big.score); });
    large.score.undoer().undoLast();
}
BENCHMARK(BM_UndoUnbeamSelectAll)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessarel
