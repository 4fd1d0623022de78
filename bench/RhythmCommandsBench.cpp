// The rhythm commands on a select-all of a large score: 80 staves of 200
// measures in 4/4, a beam over each measure's first two eighths and two
// quarters after them in the first voice of every staff (64,000 notes). Each
// iteration is one whole command, timed with its undo record and its
// re-beaming; the undo that brings the score back for the next iteration is
// not timed. The BM_Undo rows time that undo instead, the command untimed.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "StaffGridScore.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/Undoer.h"
#include "model/beams/LMBeam.h"
#include "model/notes/LMNote.h"

namespace tessarel {
namespace {

// Measures the editor's rhythm commands and their undo on one large selection. Each benchmark
// builds its own RhythmScore, which fills the grid and selects everything, and hands it with a
// command to one of two loops. rhythmBenchRun times the command and pauses for the undo, while
// rhythmBenchUndo does the reverse. In both, a command is followed by exactly one undo, so the
// score must come back to its starting state before the next iteration.
constexpr int32_t rhythmBenchStaves = 80;
constexpr int32_t rhythmBenchMeasures = 200;

struct RhythmScore : bench::StaffGridScore {
    RhythmScore() : StaffGridScore(rhythmBenchStaves, rhythmBenchMeasures)
    {
        for (int32_t staff = 0; staff < rhythmBenchStaves; ++staff) {
            for (int32_t measure = 0; measure < rhythmBenchMeasures; ++measure) {
                std::vector<std::shared_ptr<LMNote>> eighths;
                // The eighths start at 0 and 0.5 and the quarters at 2 and 3, so nothing starts on
                // beat 1.
                const float beats[] {0.0f, 0.5f, 2.0f, 3.0f};
                for (int32_t i = 0; i < 4; ++i) {
                    auto note = addNote(i < 2 ? LMNote::eighthCode : LMNote::quarterCode, staff, measure, beats[i],
                                        i + 1);
                    if (i < 2)
                        eighths.push_back(note);
                }
                // Only the notes with i below 2 were collected, so the beam joins the two eighths
                // and leaves the quarters out.
                beam(eighths);
            }
        }
        // Selecting comes after the last note is added, since the loops below check that the
        // selection holds them all.
        score.selectEntireDocument();
    }

    Editor editor;
};

// The selection is checked once, before the loop: 80 staves by 200 measures by 4 notes must give
// 64,000 entries. Later iterations rely on the undo alone, which takes back one record, so a
// command has to record itself as a single undo step.
template <typename Command>
void rhythmBenchRun(benchmark::State& state, RhythmScore& made, Command&& command)
{
    if (made.score.editList().size() != static_cast<std::size_t>(rhythmBenchStaves * rhythmBenchMeasures * 4)) {
        state.SkipWithError("the select-all missed notes");
        return;
    }
    for (auto _ : state) {
        command(made);
        state.PauseTiming();
        made.score.undoer().undoLast();
        state.ResumeTiming();
    }
}

// Needs the same full selection and single undo step as rhythmBenchRun. The timer is stopped
// before the command and started again just before the undo, so only the undo is counted.
template <typename Command>
void rhythmBenchUndo(benchmark::State& state, RhythmScore& made, Command&& command)
{
    if (made.score.editList().size() != static_cast<std::size_t>(rhythmBenchStaves * rhythmBenchMeasures * 4)) {
        state.SkipWithError("the select-all missed notes");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        command(made);
        state.ResumeTiming();
        made.score.undoer().undoLast();
    }
}

void BM_HalveSelectAll(benchmark::State& state)
{
    RhythmScore made;
    rhythmBenchRun(state, made, [](RhythmScore& on) { on.editor.doHalfRhythm(on.score); });
}
BENCHMARK(BM_HalveSelectAll)->Unit(benchmark::kMillisecond);

void BM_DoubleSelectAll(benchmark::State& state)
{
    RhythmScore made;
    rhythmBenchRun(state, made, [](RhythmScore& on) { on.editor.doDoubleRhythm(on.score); });
}
BENCHMARK(BM_DoubleSelectAll)->Unit(benchmark::kMillisecond);

void BM_ConvertNotesToRestsSelectAll(benchmark::State& state)
{
    RhythmScore made;
    rhythmBenchRun(state, made, [](RhythmScore& on) { on.editor.editConvertNotes(on.score); });
}
BENCHMARK(BM_ConvertNotesToRestsSelectAll)->Unit(benchmark::kMillisecond);

void BM_ConvertRestsToNotesSelectAll(benchmark::State& state)
{
    RhythmScore made;
    // Turns the notes into rests once, outside the timing. This leaves its own undo record beneath
    // those of the loop, whose undo takes back only the latest command and so returns to rests,
    // not to the original notes.
    made.editor.editConvertNotes(made.score);
    // Selects afresh so that the edit list covers the converted score; the loop's check expects
    // 64,000 entries here too, now rests.
    made.score.selectEntireDocument();
    rhythmBenchRun(state, made, [](RhythmScore& on) { on.editor.editConvertRests(on.score); });
}
BENCHMARK(BM_ConvertRestsToNotesSelectAll)->Unit(benchmark::kMillisecond);

void BM_UndoHalveSelectAll(benchmark::State& state)
{
    RhythmScore made;
    rhythmBenchUndo(state, made, [](RhythmScore& on) { on.editor.doHalfRhythm(on.score); });
}
BENCHMARK(BM_UndoHalveSelectAll)->Unit(benchmark::kMillisecond);

void BM_UndoDoubleSelectAll(benchmark::State& state)
{
    RhythmScore made;
    rhythmBenchUndo(state, made, [](RhythmScore& on) { on.editor.doDoubleRhythm(on.score); });
}
BENCHMARK(BM_UndoDoubleSelectAll)->Unit(benchmark::kMillisecond);

void BM_UndoConvertNotesToRestsSelectAll(benchmark::State& state)
{
    RhythmScore made;
    rhythmBenchUndo(state, made, [](RhythmScore& on) { on.editor.editConvertNotes(on.score); });
}
BENCHMARK(BM_UndoConvertNotesToRestsSelectAll)->Unit(benchmark::kMillisecond);

void BM_UndoConvertRestsToNotesSelectAll(benchmark::State& state)
{
    RhythmScore made;
    // The same untimed preparation as in BM_ConvertRestsToNotesSelectAll: each timed undo turns
    // notes back into the rests made here.
    made.editor.editConvertNotes(made.score);
    made.score.selectEntireDocument();
    rhythmBenchUndo(state, made, [](RhythmScore& on) { on.editor.editConvertRests(on.score); });
}
BENCHMARK(BM_UndoConvertRestsToNotesSelectAll)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessarel
