// The line commands at full size, each iteration one whole command with its
// undo record: a hairpin over every staff of an 80-staff system (80 hairpins in
// one record), and a velocity ramp over a select-all of 80 staves of 200
// measures in 4/4 (64,000 notes, each copied for undo).

#include <benchmark/benchmark.h>

#include <memory>

#include "StaffGridScore.h"
#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/Undoer.h"
#include "model/notes/LMNote.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "settings/SetupController.h"

namespace tessarel {
namespace {

constexpr int32_t staffCount = 80;

// One tall page holding one system of 80 staves and four measures.
struct TallSystem {
    TallSystem()
    {
        SetupController dialog;
        dialog.setPages(1);
        dialog.setSystemsPerPage(1);
        dialog.setStavesPerSystem(staffCount);
        dialog.setMeasuresPerSystem(4);
        dialog.setMeter(4, 4);
        dialog.setPageSize(612.0f, 6000.0f);
        dialog.setMargins(72.0f, 36.0f, 54.0f, 36.0f);
        dialog.setStaffSpacingLines(8.0f);
        dialog.setSystemSpacingLines(12.0f);
        for (int32_t i = 0; i < staffCount; ++i)
            dialog.setClef(i, 10);
        score.initVars();
        score.createAllPages(dialog);
        score.setWhatFlag(Editor::rangeToolMode);
        const System& system = *score.findSystemFromMeasure(0);
        const float left = system.staffList().front()->x1();
        range = {0, 0, left + score.spineFromMeasure(0)->getBeatPos(0.0f), 3, staffCount - 1,
            left + score.spineFromMeasure(3)->getBeatPos(3.0f)};
    }

    Controller controller;
    ScoreView score {&controller};
    Chooser chooser;
    Editor editor;
    Editor::LineRange range;
};

void BM_HairpinOverEveryStaffOfAnEightyStaffSystem(benchmark::State& state)
{
    TallSystem tall;
    for (auto _ : state) {
        tall.editor.editBuildCresc(tall.score, tall.chooser, tall.range, false);
        state.PauseTiming();
        if (tall.score.undoer().recordAt(0).imageList().size() != staffCount) {
            state.SkipWithError("not one hairpin per staff");
            break;
        }
        tall.score.undoer().undoLast();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HairpinOverEveryStaffOfAnEightyStaffSystem)->Unit(benchmark::kMillisecond);

void BM_VelocityRampOverASelectAll(benchmark::State& state)
{
    bench::StaffGridScore grid(staffCount, 200);
    for (int32_t staff = 0; staff < staffCount; ++staff)
        for (int32_t measure = 0; measure < 200; ++measure)
            for (int32_t beat = 0; beat < 4; ++beat)
                grid.addNote(LMNote::quarterCode, staff, measure, static_cast<float>(beat), beat + 1);
    grid.score.selectEntireDocument();
    Editor editor;
    for (auto _ : state)
        editor.crescendoFromTo(20, 120, grid.score);
}
BENCHMARK(BM_VelocityRampOverASelectAll)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessarel
