// One step of playback's measure flash on a full page of 80 staves of
// sixteenths: the flash moves on to the next measure, the old and the new
// measure are marked, and the page's drawing pass redraws the marked area
// (into a recording canvas standing for the screen).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/display/PageDrawingPass.h"
#include "interaction/display/PlaybackFollowing.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "settings/Preferences.h"
#include "tests/document_render/FirstPictureScore.h"

namespace {

using tessarel::test::PageShape;
using tessarel::test::PianoScore;

constexpr int32_t flashStaves = 80;
constexpr int32_t flashMeasures = 4;

void ensureFlashApplication()
{
    static std::unique_ptr<QGuiApplication> application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench_PlaybackFlashBench";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
}

void BM_FlashStepOn80StaffPage(benchmark::State& state)
{
    ensureFlashApplication();
    PageShape shape;
    shape.systems = 1;
    shape.stavesPerSystem = flashStaves;
    shape.measuresPerSystem = flashMeasures;
    shape.staffSize = 6.0f;
    shape.staffDistance = 9.0f;
    shape.topY1 = 760.0f;
    PianoScore piano(shape);
    for (int32_t staff = 0; staff < flashStaves; ++staff)
        for (int32_t measure = 0; measure < flashMeasures; ++measure)
            for (int32_t beat = 0; beat < 16; ++beat)
                piano.addNote(69, measure, staff, 0.25f * static_cast<float>(beat), beat % 9)->getExtendedEraseRect();
    piano.score.addMissingPageViews();
    piano.controller.getPreferences().setDisplayedValueForKey("FlashType", 0);
    piano.score.setBeingPlayed(true);

    tessarel::FontFinder fonts(tessarel::FontManager::shared());
    tessarel::DrawingPreferences preferences;
    preferences.defaultFont = tessarel::MusicFontIndex::Bravura;
    tessarel::Drawer drawer(fonts, preferences);
    drawer.newLoadFontGlyphs(tessarel::MusicFontIndex::Bravura);
    tessarel::PageDisplay display(piano.score);
    tessarel::PlaybackFollowing following(display);
    tessarel::PageDrawingPass pass;
    tessarel::RecordingCanvas canvas(true);
    int32_t measure = 0;
    double drawnCalls = 0.0;
    for (auto _ : state) {
        if (measure == flashMeasures) {
            // Playing on past the system's last measure turns the page: the
            // flash leaves this page, which is not the step measured.
            state.PauseTiming();
            following.flashMeasure(-1);
            (void)display.takeViewInvalidations();
            measure = 0;
            state.ResumeTiming();
        }
        following.flashMeasure(measure++);
        for (const auto& marked : display.pendingInvalidations()) {
            canvas.clear();
            tessarel::PageDrawingPass::Request request {marked.page, marked.rect, marked.rect, true};
            request.playback = &following;
            pass.draw(piano.score, canvas, drawer, request);
            drawnCalls = static_cast<double>(canvas.calls().size());
        }
        (void)display.takeViewInvalidations();
        benchmark::DoNotOptimize(canvas.calls().data());
    }
    state.counters["calls"] = drawnCalls;
}
BENCHMARK(BM_FlashStepOn80StaffPage)->Unit(benchmark::kMillisecond);

}  // namespace
