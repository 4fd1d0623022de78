// One staff of an 80-staff score of 200 measures in 4/4 (one system of four
// measures a page, four notes a measure on every staff, but for a silent
// stretch of the extracted staff every fifty measures) extracted into a part:
// its pages laid out, its music copied, its silent stretches compressed into
// multi-measure rests and the part formatted. The source is built once; each
// iteration makes a new part.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "editing/clipboard/EditorExtract.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/structure/MeasureRests.h"
#include "layout/Formatter.h"
#include "layout/GNumArray.h"
#include "layout/LayoutContext.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "settings/PartExtractionSettings.h"
#include "settings/SetupController.h"

namespace {

using namespace tessarel;

constexpr int32_t partBenchStaves = 80;
constexpr int32_t partBenchMeasures = 200;
constexpr int32_t partBenchStaff = 10;

// The source score with its controller. The controller is declared first because the score is
// constructed with its address, and members are destroyed in reverse, so it also outlives the
// score.
struct PartBenchSource {
    Controller controller;
    ScoreView score {&controller};

    PartBenchSource()
    {
        SetupController dialog;
        // 200 / 4 = 50 pages of one system with four measures each, which gives exactly the 200
        // measures the note loops below address.
        dialog.setPages(partBenchMeasures / 4);
        dialog.setSystemsPerPage(1);
        dialog.setStavesPerSystem(partBenchStaves);
        dialog.setMeasuresPerSystem(4);
        dialog.setPageSize(1200.0f, 8000.0f);
        dialog.setStaffSpacingLines(4.0f);
        score.initVars();
        score.createAllPages(dialog);
        // Runs while the score is still empty; the notes are added afterwards, into pages that
        // already exist.
        controller.formatter().formatAllPages(LayoutContext::of(score));
        const float beats[] {0.0f, 1.0f, 2.0f, 3.0f};
        // Staff 10 stays silent in measures 40-49, 90-99, 140-149 and 190-199. That leaves it 160
        // measures with 640 notes, and four runs of ten empty measures to compress.
        for (int32_t staff = 0; staff < partBenchStaves; ++staff)
            for (int32_t measure = 0; measure < partBenchMeasures; ++measure) {
                // Ten silent measures of the extracted staff every fifty.
                if (staff == partBenchStaff && measure % 50 >= 40)
                    continue;
                // Each system has its own staff objects, so the staff is looked up again for every
                // measure: measure 3 is on the first system, measure 4 on the second.
                const System* system = score.findSystemFromMeasure(measure);
                for (int32_t i = 0; i < 4; ++i)
                    addNote(*system->findStaffObjWithGNum(staff), measure, beats[i], i + 2);
            }
    }

    void addNote(LMStaff& staff, int32_t measure, float beat, int32_t steps)
    {
        // Voices are numbered through all staves, so this is the first voice of the staff, and its
        // notes go to that voice's measure.
        const int32_t voice = staff.gStaffNum() * ScoreView::voicesPerStaff;
        auto note = LMNote::create(LMNote::quarterCode);
        note->setQVScore(&score);
        note->setImageID(score.nextID());
        note->setStaffAssoc(&staff);
        note->setPointSize(24.0f);
        note->setClef(10);
        note->setMeasureNum(measure);
        note->setVoiceNum(voice);
        note->setBeatPos(beat);
        note->setSteps(steps);
        note->setY1FromSteps(steps);
        note->chooseStemDirection();
        note->setDefaultStem();
        // The result of measureAt is used unchecked, so the pages must have been created with this
        // voice and measure before a note is added.
        score.measureMaster().measureAt(voice, measure)->addImage(note);
    }
};

// Builds the source on the first call and returns the same object afterwards. The benchmark calls
// it before its loop, so the building is not timed.
PartBenchSource& partBenchSource()
{
    static PartBenchSource made;
    return made;
}

void BM_ExtractOneStaffOf80x200WithMultiMeasureRests(benchmark::State& state)
{
    PartBenchSource& source = partBenchSource();
    PartExtractionSettings settings;
    settings.exDensity = 16.0;
    settings.exCompressRests = true;
    GNumArray table;
    // One table, filled before the loop, serves the setup block, the pages and the extraction, so
    // all three work from the same choice of staff.
    table.setGNumArray(source.score.staffDataList(), partBenchStaff, 1);
    std::size_t placed = 0;
    for (auto _ : state) {
        // The part uses the source's controller, so the source must outlive it.
        auto part = std::make_unique<ScoreView>(&source.controller);
        part->initVars();
        part->buildSetupBlock(10, 1, 24, 4, 612.0f, 792.0f, 720.0f, 72.0f, 54.0f, 558.0f, 4,
            source.score.mInfoList(), source.score, table, settings);
        part->createPagesFrom(source.score.mInfoList(), source.score, table, settings);
        Editor editor;
        Chooser chooser;
        placed = EditorExtract(editor, chooser).extractPartFromToAt(source.score, *part, table, partBenchStaff, 1);
        // The part has a single staff, numbered 0 here although it was staff 10 in the source. The
        // runs are compressed after the music is copied, since only then is it known which
        // measures are empty, and before the final formatting.
        MeasureRests(editor, source.controller.formatter(), *part).compressEmptyRunsOn(0);
        source.controller.formatter().formatAllPages(LayoutContext::of(*part));
        benchmark::DoNotOptimize(part.get());
        // The part is released while the clock stands still; left to the end of the scope, its
        // destruction would be timed.
        state.PauseTiming();
        part.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(placed);
}
BENCHMARK(BM_ExtractOneStaffOf80x200WithMultiMeasureRests)->Unit(benchmark::kMillisecond);

}  // namespace
