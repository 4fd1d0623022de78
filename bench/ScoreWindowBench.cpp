// The score window: from a file of 80 staves × 200 measures to the first page
// painted, and the redraw of one page of the multi-page strip.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/Controller.h"
#include "app/DocumentController.h"
#include "app/QVApp.h"
#include "interaction/display/PageDisplay.h"
#include "document/samples/SampleScore.h"
#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "platform/DefaultsStore.h"
#include "views/PageView.h"
#include "views/ScoreWindow.h"

namespace {

namespace fs = std::filesystem;

// One application object per benchmark, gone before static destruction
// begins, when Qt's font caches can no longer be released.
struct ScoreWindowBenchRun {
    static inline int argc = 1;
    static inline char name[] = "bench_ScoreWindowBench";
    static inline char* argv[] = {name, nullptr};
    // No display needed: before the application object is made.
    bool offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0;
    tessarel::QVApp app {argc, argv};

    ScoreWindowBenchRun() { app.setDefaultsStore(std::make_unique<tessarel::DefaultsStore>()); }
};

// The large score's file, written once and removed when the run ends.
struct ScoreWindowBenchFile {
    fs::path path = fs::temp_directory_path() / ("bench-large-" + std::to_string(::getpid()) + ".qv");

    ScoreWindowBenchFile()
    {
        tessarel::Controller controller;
        std::string error;
        if (!tessarel::ScoreFile::save(*tessarel::SampleScore::buildLarge(80, 200, &controller), path, &error))
            std::abort();
    }
    ~ScoreWindowBenchFile()
    {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
};

const fs::path& scoreWindowBenchLargeFile()
{
    static const ScoreWindowBenchFile file;
    return file.path;
}

void BM_OpenLargeScoreToFirstPaint(benchmark::State& state)
{
    const fs::path& file = scoreWindowBenchLargeFile();
    ScoreWindowBenchRun run;
    tessarel::QVApp& app = run.app;
    for (auto _ : state) {
        tessarel::ScoreWindow* window = app.openFile(file);
        tessarel::PageView* view = window->pageView();
        benchmark::DoNotOptimize(view->grab(view->pageRect()));
        state.PauseTiming();
        app.closeScoreWindow(*window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLargeScoreToFirstPaint)->Unit(benchmark::kMillisecond);

// The two halves of the above: the document read and made ready to show, and
// the first page of it drawn.
void BM_OpenLargeScoreDocument(benchmark::State& state)
{
    const fs::path& file = scoreWindowBenchLargeFile();
    ScoreWindowBenchRun run;
    for (auto _ : state) {
        tessarel::DocumentController::Document* document = run.app.documents().doOpenFile(file);
        state.PauseTiming();
        run.app.documents().closeDocument(document->score.get());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLargeScoreDocument)->Unit(benchmark::kMillisecond);

void BM_FirstPageOfLargeScore(benchmark::State& state)
{
    ScoreWindowBenchRun run;
    tessarel::ScoreWindow* window = run.app.openFile(scoreWindowBenchLargeFile());
    tessarel::PageView* view = window->pageView();
    for (auto _ : state)
        benchmark::DoNotOptimize(view->grab(view->pageRect()));
    run.app.closeScoreWindow(*window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_FirstPageOfLargeScore)->Unit(benchmark::kMillisecond);

void BM_StripPageRedraw(benchmark::State& state)
{
    ScoreWindowBenchRun run;
    tessarel::QVApp& app = run.app;
    tessarel::ScoreWindow* window = app.openFile(scoreWindowBenchLargeFile());
    window->setMultiPage(true);
    tessarel::PageView* view = window->pageView();
    int page = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(view->grab(view->pageRectOf(page)));
        page = (page + 1) % window->display()->pageCount();
    }
    app.closeScoreWindow(*window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_StripPageRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
