// One drag step of a layout-mode handle on a page of 80 staves of four
// measures of sixteenth notes: the handle moved, its owner's adjust, and the
// area the step marked drawn again, as the page view does between two mouse
// moves. A step should stay well under a frame (16 ms).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <memory>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/tools/LayoutButtonDrag.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/document_render/FirstPictureScore.h"

namespace {

using namespace tessarel;
using tessarel::test::PageShape;
using tessarel::test::PianoScore;

constexpr int32_t dragStaves = 80;
constexpr int32_t dragMeasures = 4;
constexpr int32_t dragSixteenthCode = 69;

void ensureDragApplication()
{
    static std::unique_ptr<QGuiApplication> application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench_LayoutDragBench";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
}

struct DragPage {
    std::unique_ptr<PianoScore> piano;
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts, [] {
                       DrawingPreferences preferences;
                       preferences.defaultFont = MusicFontIndex::Bravura;
                       return preferences;
                   }()};
    std::unique_ptr<PageDisplay> display;
    RecordingCanvas canvas {true};

    DragPage()
    {
        ensureDragApplication();
        PageShape shape;
        shape.systems = 1;
        shape.stavesPerSystem = dragStaves;
        shape.measuresPerSystem = dragMeasures;
        shape.staffSize = 6.0f;
        shape.staffDistance = 9.0f;
        shape.topY1 = 760.0f;
        piano = std::make_unique<PianoScore>(shape);
        for (int32_t staff = 0; staff < dragStaves; ++staff)
            for (int32_t measure = 0; measure < dragMeasures; ++measure)
                for (int32_t beat = 0; beat < 16; ++beat)
                    piano->addNote(dragSixteenthCode, measure, staff, 0.25f * static_cast<float>(beat), beat % 9)
                        ->getExtendedEraseRect();
        drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
        piano->page->createPageButtons();
        for (System* system : piano->systems)
            if (system->systemButtonV() == nullptr)
                system->createButtons();
        piano->score.setShowButtons(true);
        display = std::make_unique<PageDisplay>(piano->score);
    }

    // The areas the step marked, drawn as the page view's pass draws them:
    // the window joins what one step marked into one paint.
    void redrawMarked()
    {
        const std::vector<Rect> areas = display->takeViewInvalidations();
        if (areas.empty())
            return;
        // Back from view pixels to the points of the page.
        Rect area = display->pageRectFromView(0, areas.front());
        for (const Rect& more : areas)
            area = area.united(display->pageRectFromView(0, more));
        canvas.clear();
        piano->page->drawPage({canvas, drawer, area, 0});
        piano->page->drawButtons({canvas, drawer, area, 0});
        benchmark::DoNotOptimize(canvas.calls().data());
        ++paints;
        marked += static_cast<double>(areas.size());
    }
    double paints = 0;
    double marked = 0;

    // Back and forth between two places, one step per iteration.
    void run(benchmark::State& state, LayoutButton& handle, Point from, Point to, bool redraw = true)
    {
        LayoutButtonDrag drag(piano->score, display.get());
        drag.press(handle, 0, from, 0);
        redrawMarked();
        bool forth = true;
        for (auto _ : state) {
            drag.move(forth ? to : from, 0);
            if (redraw)
                redrawMarked();
            else
                display->takeViewInvalidations();
            forth = !forth;
        }
        drag.release(from, 0);
        state.counters["areasPerStep"] = paints > 0 ? marked / paints : 0;
    }
};

void BM_BeatButtonDragStep(benchmark::State& state)
{
    DragPage page;
    MSpine& spine = *page.piano->score.spineFromMeasure(1);
    LayoutButton& beat = *spine.spineButtons()[2];
    const Point from {beat.xPos(), beat.yPos()};
    page.run(state, beat, from, {from.x + 4.0, from.y});
}
BENCHMARK(BM_BeatButtonDragStep)->Unit(benchmark::kMillisecond);

void BM_StaffButtonDragStep(benchmark::State& state)
{
    DragPage page;
    System& system = *page.piano->systems.front();
    LayoutButton& handle = *system.staffButtons()[40];
    const Point from {handle.xPos(), handle.yPos()};
    page.run(state, handle, from, {from.x, from.y - 3.0});
}
BENCHMARK(BM_StaffButtonDragStep)->Unit(benchmark::kMillisecond);

// The owner's adjust alone, to tell it from the redraw.
void BM_StaffButtonAdjustOnly(benchmark::State& state)
{
    DragPage page;
    System& system = *page.piano->systems.front();
    LayoutButton& handle = *system.staffButtons()[40];
    const Point from {handle.xPos(), handle.yPos()};
    page.run(state, handle, from, {from.x, from.y - 3.0}, false);
}
BENCHMARK(BM_StaffButtonAdjustOnly)->Unit(benchmark::kMillisecond);

}  // namespace
