// One full page of 80 staves of four measures of sixteenth notes: the page's
// drawing pass into the recording canvas, and rendered to a 100 dpi image.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "model/notes/LMCypher.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/document_render/FirstPictureScore.h"

namespace {

using tessarel::test::PageShape;
using tessarel::test::PianoScore;

// Together with sixteen notes a measure these give 80 * 4 * 16 = 5120 notes a page, the figure
// both recording benchmarks report as "notes".
constexpr int32_t staves = 80;
constexpr int32_t measures = 4;
constexpr int32_t sixteenthCode = 69;

// Fonts need a GUI application object; one lives for the whole run.
void ensureApplication()
{
    // The static local is initialised by the first call only; later calls find the application in
    // place and do nothing.
    static std::unique_ptr<QGuiApplication> application = [] {
        // The final 0 keeps a platform already set in the environment; offscreen is only the
        // default, so that the run needs no display.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // QGuiApplication keeps a reference to argc and uses argv for its whole life, so both must
        // be static and not locals of this lambda.
        static int argc = 1;
        static char name[] = "bench_PageDrawBench";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
}

// The installed music font, so that no glyph run goes through a stand-in.
tessarel::DrawingPreferences bravura()
{
    tessarel::DrawingPreferences preferences;
    preferences.defaultFont = tessarel::MusicFontIndex::Bravura;
    return preferences;
}

// Owns a one-system page filled in the constructor, so a benchmark that makes it before its loop
// times none of the building.
struct SixteenthPage {
    std::unique_ptr<PianoScore> piano;

    SixteenthPage()
    {
        PageShape shape;
        shape.systems = 1;
        shape.stavesPerSystem = staves;
        shape.measuresPerSystem = measures;
        shape.staffSize = 6.0f;
        shape.staffDistance = 9.0f;
        shape.topY1 = 760.0f;
        piano = std::make_unique<PianoScore>(shape);
        for (int32_t staff = 0; staff < staves; ++staff) {
            for (int32_t measure = 0; measure < measures; ++measure) {
                for (int32_t beat = 0; beat < 16; ++beat) {
                    // The loop counts sixteenths, not beats: index 5 falls on beat 1.25 and index
                    // 15 on 3.75. The last argument runs from 0 to 8 and starts over, so index 9
                    // gives 0 again.
                    auto note = piano->addNote(sixteenthCode, measure, staff, 0.25f * static_cast<float>(beat), beat % 9);
                    // The rectangle itself is dropped; the call is made here so that its first run
                    // falls outside the timing.
                    note->getExtendedEraseRect();
                }
            }
        }
    }

    // The full page from its origin, handed to drawPage as the area so that all staves are inside
    // it.
    tessarel::Rect page() const { return {0, 0, piano->page->pageWidth(), piano->page->pageHeight()}; }
};

// The application must exist before the fonts are touched, so ensureApplication comes first. The
// glyphs are loaded ahead of the loop, which keeps that cost out of the passes.
void BM_PageIntoRecordingCanvas(benchmark::State& state)
{
    ensureApplication();
    SixteenthPage page;
    tessarel::FontFinder fonts(tessarel::FontManager::shared());
    tessarel::Drawer drawer(fonts, bravura());
    drawer.newLoadFontGlyphs(tessarel::MusicFontIndex::Bravura);
    // One recording reused from pass to pass, as a view keeps its display list:
    // the pass is measured, not the growth of a fresh list.
    tessarel::RecordingCanvas canvas(false);
    for (auto _ : state) {
        // Without the clearing, each pass would add its calls to those of the last one, and
        // "calls" would count all passes together instead of one page.
        canvas.clear();
        page.piano->page->drawPage({canvas, drawer, page.page(), 0});
        benchmark::DoNotOptimize(canvas.calls().data());
    }
    state.counters["notes"] = staves * measures * 16;
    state.counters["calls"] = static_cast<double>(canvas.calls().size());
}
BENCHMARK(BM_PageIntoRecordingCanvas)->Unit(benchmark::kMillisecond);

// The same page in numbered notation: every beat of every staff four beamed
// sixteenths, the last of each beat drawing the group's two lines.
struct NumberedSixteenthPage {
    std::unique_ptr<PianoScore> piano;

    NumberedSixteenthPage()
    {
        PageShape shape;
        shape.systems = 1;
        shape.stavesPerSystem = staves;
        shape.measuresPerSystem = measures;
        shape.staffSize = 6.0f;
        shape.staffDistance = 9.0f;
        shape.topY1 = 760.0f;
        piano = std::make_unique<PianoScore>(shape);
        for (int32_t staff = 0; staff < staves; ++staff) {
            for (int32_t measure = 0; measure < measures; ++measure) {
                for (int32_t beat = 0; beat < 16; ++beat) {
                    auto note = std::make_shared<tessarel::LMCypher>();
                    tessarel::CypherStruct descriptor;
                    // Degrees run 1 to 7 and start over (index 6 gives 7, index 7 gives 1), while
                    // the octave cycles through -1, 0 and 1.
                    descriptor.setScaleDegree(1 + beat % 7);
                    descriptor.setOctave(beat % 3 - 1);
                    descriptor.setNoteType(8);
                    note->setCypher(descriptor);
                    note->setQVScore(&piano->score);
                    note->setStaffAssoc(&piano->staff(0, staff));
                    // Three quarters of the staff size: 0.75 * 6 = 4.5.
                    note->setPointSize(0.75f * shape.staffSize);
                    note->setMeasureNum(measure);
                    note->setBeatPos(0.25f * static_cast<float>(beat));
                    note->setQVDuration(0.25f);
                    note->setSteps(4);
                    // The adjusting calls come after the score, staff, size, measure and beat are
                    // set, and before the note is placed on the page.
                    note->adjustToStaff();
                    note->adjustToSpine();
                    piano->place(note, measure, staff);
                    note->getExtendedEraseRect();
                }
            }
        }
    }

    tessarel::Rect page() const { return {0, 0, piano->page->pageWidth(), piano->page->pageHeight()}; }
};

// Same staves, measures, note count and drawing loop as the staff-notation benchmark, so the two
// times and call counts can be compared directly.
void BM_NumberedPageIntoRecordingCanvas(benchmark::State& state)
{
    ensureApplication();
    NumberedSixteenthPage page;
    tessarel::FontFinder fonts(tessarel::FontManager::shared());
    tessarel::Drawer drawer(fonts, bravura());
    drawer.newLoadFontGlyphs(tessarel::MusicFontIndex::Bravura);
    tessarel::RecordingCanvas canvas(false);
    for (auto _ : state) {
        canvas.clear();
        page.piano->page->drawPage({canvas, drawer, page.page(), 0});
        benchmark::DoNotOptimize(canvas.calls().data());
    }
    state.counters["notes"] = staves * measures * 16;
    state.counters["calls"] = static_cast<double>(canvas.calls().size());
}
BENCHMARK(BM_NumberedPageIntoRecordingCanvas)->Unit(benchmark::kMillisecond);

// Draws into pixels instead of a call list. The canvas is constructed inside the loop, so each
// pass also pays for making and releasing its image.
void BM_PageTo100DpiImage(benchmark::State& state)
{
    ensureApplication();
    SixteenthPage page;
    tessarel::FontFinder fonts(tessarel::FontManager::shared());
    tessarel::Drawer drawer(fonts, bravura());
    drawer.newLoadFontGlyphs(tessarel::MusicFontIndex::Bravura);
    const tessarel::Size size {page.piano->page->pageWidth(), page.piano->page->pageHeight()};
    for (auto _ : state) {
        // The factor takes page points, 72 to the inch, to 100 pixels an inch: a width of 612
        // points would give 850 pixels.
        tessarel::QtImageCanvas canvas(size, 100.0 / 72.0);
        page.piano->page->drawPage({canvas, drawer, page.page(), 0});
        // constBits reads the pixels without detaching the image, so no copy of it is added to the
        // time.
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
}
BENCHMARK(BM_PageTo100DpiImage)->Unit(benchmark::kMillisecond);

}  // namespace
