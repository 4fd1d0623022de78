// A three-key MIDI chord entered at the insertion cursor of an 80-staff score of
// 200 measures (one system of four measures on each of 50 pages, a quarter note
// on every beat of every staff but the cursor's staff at the cursor's measure):
// three half notes, each in an undo record of its own, the cursor moved past
// them, and the cursor's measure redrawn into a recording canvas. The goal is
// under 16 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "editing/undo/Undoer.h"
#include "interaction/keys/DeviceEntry.h"
#include "interaction/keys/KeyboardEntry.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "settings/SetupController.h"

namespace {

using namespace tessarel;

constexpr int32_t chordBenchStaves = 80;
constexpr int32_t chordBenchCursorMeasure = 101;
constexpr int32_t chordBenchCursorStaff = 40;

// Fonts need a GUI application object; one lives for the whole run.
void chordBenchApplication()
{
    static std::unique_ptr<QGuiApplication> application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench_ChordEntryBench";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
}

struct ChordBenchScore {
    Controller controller;
    std::unique_ptr<ScoreView> score;
    std::unique_ptr<KeyboardEntry> entry;

    ChordBenchScore()
    {
        SetupController dialog;
        dialog.setPages(50);
        dialog.setSystemsPerPage(1);
        dialog.setStavesPerSystem(chordBenchStaves);
        dialog.setMeasuresPerSystem(4);
        dialog.setPageSize(1200.0f, 8000.0f);
        dialog.setStaffSpacingLines(4.0f);
        score = std::make_unique<ScoreView>(&controller);
        score->initVars();
        score->createAllPages(dialog);
        controller.formatter().formatAllPages(LayoutContext::of(*score));
        for (int32_t m = 0; m < score->measureMaster().measureCount(); ++m) {
            const System* system = score->findSystemFromMeasure(m);
            for (int32_t staff = 0; staff < chordBenchStaves; ++staff) {
                if (staff == chordBenchCursorStaff && m == chordBenchCursorMeasure)
                    continue;
                const int32_t voice = staff * ScoreView::voicesPerStaff;
                for (int32_t beat = 0; beat < 4; ++beat) {
                    auto note = LMNote::create(LMNote::quarterCode);
                    note->setQVScore(score.get());
                    note->setImageID(score->nextID());
                    note->setStaffAssoc(system->findStaffObjWithGNum(staff));
                    note->setPointSize(24.0f);
                    note->setClef(10);
                    note->setSteps(beat);
                    note->setMeasureNum(m);
                    note->setBeatPos(static_cast<float>(beat));
                    note->setVoiceNum(voice);
                    score->measureMaster().measureAt(voice, m)->addImage(note);
                }
            }
        }
        entry = std::make_unique<KeyboardEntry>(*score);
        entry->chooser().setCommandField("h");
    }

    void placeCursor()
    {
        score->setGStaffNumber(chordBenchCursorStaff);
        entry->navigation().setPosition(chordBenchCursorMeasure, 0.0f);
    }

    // The cursor's measure on its staff, where the chord is drawn.
    Rect measureRect() const
    {
        const System* system = score->findSystemFromMeasure(chordBenchCursorMeasure);
        const LMStaff* staff = system->findStaffObjWithGNum(chordBenchCursorStaff);
        const MSpine* spine = score->spineFromMeasure(chordBenchCursorMeasure);
        const float size = staff->pointSize();
        const float left = staff->x1() + spine->getBeatPos(0.0f);
        const float right = staff->x1() + spine->getBeatPos(4.0f);
        return {left - size, staff->bottomLine() - 2.0f * size, right - left + 2.0f * size,
            staff->topLine() - staff->bottomLine() + 4.0f * size};
    }
};

void BM_ThreeKeyChordAtTheCursorOf80Staves200Measures(benchmark::State& state)
{
    chordBenchApplication();
    ChordBenchScore bench;
    FontFinder fonts(FontManager::shared());
    DrawingPreferences preferences;
    preferences.defaultFont = MusicFontIndex::Bravura;
    Drawer drawer(fonts, preferences);
    drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
    RecordingCanvas canvas(false);
    const Rect area = bench.measureRect();
    const Page& page = *bench.score->pageList()[static_cast<std::size_t>(chordBenchCursorMeasure / 4)];
    const int32_t keys[] {60, 64, 67};
    for (auto _ : state) {
        state.PauseTiming();
        bench.placeCursor();
        canvas.clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(bench.entry->deviceEntry().midiNotes(keys));
        page.drawPage({canvas, drawer, area, chordBenchCursorMeasure / 4});
        state.PauseTiming();
        // The chord is taken back, so that every pass enters it into the same measure.
        for (int32_t key = 0; key < 3; ++key)
            bench.score->undoer().undoLast();
        state.ResumeTiming();
    }
    state.counters["calls"] = static_cast<double>(canvas.calls().size());
}
BENCHMARK(BM_ThreeKeyChordAtTheCursorOf80Staves200Measures)->Unit(benchmark::kMillisecond);

}  // namespace
