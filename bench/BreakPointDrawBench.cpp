// A page holding one break-point function of six layers of 10,000 points each
// running over all of its 40 measures (ten systems): the function's drawing
// into the recording canvas, every segment clipping every curve.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "model/lines/LMImportBPF.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/document/DocumentScore.h"

namespace {

// The static is initialised on the first call only; later calls find the application already
// there.
void ensureApplication()
{
    static std::unique_ptr<QGuiApplication> application = [] {
        // The last argument 0 leaves a platform already set in the environment as it is.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // QGuiApplication keeps a reference to argc and uses argv for its whole life, so these are
        // static rather than locals of the lambda.
        static int argc = 1;
        static char name[] = "bench_BreakPointDrawBench";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
}

struct FunctionPage {
    // Declared before the function, so the score is built first and destroyed last; the function
    // is given pointers to the score and to one of its staves.
    tessarel::test::DocumentScore s {[] {
        tessarel::test::DocumentShape shape;
        shape.systems = 10;
        shape.staves = 1;
        shape.measures = 4;
        return shape;
    }()};
    std::shared_ptr<tessarel::LMImportBPF> function = std::make_shared<tessarel::LMImportBPF>();

    FunctionPage()
    {
        using namespace tessarel;
        constexpr int32_t points = 10000;
        // 40 measures of 4 beats make the 160 beats, so one beat spans 100 units of the domain.
        // The duration set below must agree with this.
        constexpr float domain = 16000.0f;  // 160 beats
        LMStaff& staff = s.staffOf(0);
        function->setQVScore(&s.score);
        function->setPointSize(staff.pointSize());
        function->setStaffAssoc(&staff);
        function->setMeasureNum(0);
        function->setBeatPos(0.0f);
        // Measures count from 0, so measure 39 at beat 4 is the end of the last one.
        function->setMeasureNum2(39);
        function->setBeatPos2(4.0f);
        function->setCoords(s.xAt(0, 0.0f), staff.y1(), s.xAt(39, 4.0f), staff.y1() + 32.0f);
        function->setBPFHeight(32.0f);
        function->setBPFTitle("pitch");
        function->setDomain(domain);
        function->setRange(1.0f);
        function->setBPFDuration(160.0f);
        for (int32_t layer = 1; layer <= 6; ++layer) {
            std::vector<BreakPoint> curve;
            curve.reserve(points);
            for (int32_t i = 0; i < points; ++i) {
                // Dividing by points - 1 puts the first point at 0 and the last, i = 9999, at
                // exactly 16000, so the curve covers the whole domain.
                const float x = domain * static_cast<float>(i) / static_cast<float>(points - 1);
                // The values stay between 0.05 and 0.95, inside the range of 1 set above. The
                // layer number multiplies the frequency: layer 1 makes about 25 waves over the
                // domain, layer 6 about 153, so no two curves coincide.
                curve.emplace_back(x, 0.5f + 0.45f * std::sin(x * 0.01f * static_cast<float>(layer)));
            }
            function->copyLayerFrom(layer, curve);
        }
        s.score.measureMaster().measureAt(0, 0)->addImage(function);
        function->attachToScore(&s.score);
    }
};

void BM_SixLayerFunctionIntoRecordingCanvas(benchmark::State& state)
{
    // Fonts need the application object, so it comes before the font manager is used.
    ensureApplication();
    FunctionPage page;
    tessarel::FontFinder fonts(tessarel::FontManager::shared());
    tessarel::Drawer drawer(fonts);
    tessarel::RecordingCanvas canvas(true);
    for (auto _ : state) {
        // Emptying the canvas in each pass keeps the recording from growing, and makes the counter
        // after the loop the calls of one drawing rather than a sum.
        canvas.clear();
        page.function->drawImage({canvas, drawer, tessarel::Rect {0, 0, 612, 792}, 0});
        benchmark::DoNotOptimize(canvas.calls().data());
    }
    state.counters["calls"] = static_cast<double>(canvas.calls().size());
}
BENCHMARK(BM_SixLayerFunctionIntoRecordingCanvas)->Unit(benchmark::kMillisecond);

}  // namespace
