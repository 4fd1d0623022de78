// Selecting on a full page: 80 staves of one system of four 4/4 measures, each
// measure of each staff holding four quarter notes. A click walks every voice
// of every measure of the page; so does a rubber band over the whole page.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "settings/SetupController.h"

namespace {

using namespace tessarel;

constexpr int32_t hitTestStaves = 80;

struct HitTestPage {
    Controller controller;
    ScoreView score {&controller};
    std::shared_ptr<LMNote> middle;

    HitTestPage()
    {
        SetupController dialog;
        dialog.setPages(1);
        dialog.setSystemsPerPage(1);
        dialog.setStavesPerSystem(hitTestStaves);
        dialog.setMeasuresPerSystem(4);
        dialog.setPageSize(1200.0f, 8000.0f);
        dialog.setStaffSpacingLines(4.0f);
        for (int32_t i = 0; i < hitTestStaves; ++i)
            dialog.setClef(i, 10);
        score.initVars();
        score.createAllPages(dialog);
        const System& system = *score.findSystemFromMeasure(0);
        for (int32_t g = 0; g < hitTestStaves; ++g) {
            LMStaff& staff = *system.findGlobalStaff(g);
            for (int32_t m = 0; m < 4; ++m) {
                const MSpine& spine = *score.spineFromMeasure(m);
                for (int32_t beat = 0; beat < 4; ++beat) {
                    auto note = LMNote::create(LMNote::quarterCode);
                    note->setQVScore(&score);
                    note->setPointSize(staff.pointSize());
                    note->setStaffAssoc(&staff);
                    note->setMeasureNum(m);
                    note->setVoiceNum(g * ScoreView::voicesPerStaff);
                    note->setBeatPos(static_cast<float>(beat));
                    note->recalcDuration();
                    note->setx1(staff.x1() + spine.getBeatPos(static_cast<float>(beat)));
                    note->sety1(staff.y1() + staff.staffSpace() * static_cast<float>(beat + 2));
                    score.measureMaster().measureAt(note->voiceNum(), m)->addImage(note);
                    note->getExtendedEraseRect();
                    if (g == hitTestStaves / 2 && m == 2 && beat == 1)
                        middle = note;
                }
            }
        }
    }
};

void BM_HitTestPointOnFullPage(benchmark::State& state)
{
    HitTestPage page;
    const Point at {page.middle->x1(), page.middle->y1()};
    for (auto _ : state) {
        page.score.findImage(at);
        benchmark::DoNotOptimize(page.score.editList().data());
    }
}
BENCHMARK(BM_HitTestPointOnFullPage)->Unit(benchmark::kMicrosecond);

void BM_RectangleSelectionOverFullPage(benchmark::State& state)
{
    HitTestPage page;
    const Rect whole {0.0, 0.0, 1200.0, 8000.0};
    for (auto _ : state) {
        page.score.findImageFromRect(whole);
        benchmark::DoNotOptimize(page.score.editList().data());
    }
    state.counters["selected"] = static_cast<double>(page.score.editList().size());
}
BENCHMARK(BM_RectangleSelectionOverFullPage)->Unit(benchmark::kMicrosecond);

}  // namespace
