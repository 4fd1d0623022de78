// Printing to a PDF file through the print road (a QPrinter whose output is the
// file, the print canvas placing every page) beside score-render's own loop
// (every page drawn straight into the PDF writer), on the same large sample
// score (arguments: staves, measures). The print road must stay within a
// tenth of score-render's time.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPrinter>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Controller.h"
#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "interaction/print/PrintCanvas.h"
#include "interaction/print/PrintHost.h"
#include "model/pages/Page.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/graphics/PdfCanvas.h"
#include "platform/graphics/PrintOperation.h"
#include "platform/qt/QtPrintPages.h"
#include "settings/PageLayoutController.h"

namespace {

using namespace tessarel;

// Times two ways of writing one sample score to a PDF file. Each benchmark first makes sure a Qt
// application exists, then builds a PrintPathScore, which holds the score, the drawer and the
// output path used by every iteration. That set-up stays outside the timed loop. The canvas or
// printer is made anew inside it, so opening the file, drawing the pages and finishing the
// document all count.
void printPathApplication()
{
    // A function-local static, so the first benchmark to run builds the application and later
    // calls do nothing; Qt allows only one application object in a process.
    static std::unique_ptr<QGuiApplication> application = [] {
        // The last argument 0 keeps a platform already set in the environment. This has to run
        // before the constructor, which reads the variable.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // QGuiApplication keeps referring to argc and argv for its whole life, so they are static
        // rather than locals of the lambda.
        static int argc = 1;
        static char name[] = "bench_PrintPathBench";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
}

// The member order matters: the score is built with the controller's address and the drawer with
// the fonts, and destruction runs in reverse, so each user goes before what it was given.
struct PrintPathScore {
    Controller controller;
    std::unique_ptr<ScoreView> score;
    FontFinder fonts {FontManager::shared()};
    std::unique_ptr<Drawer> drawer;
    std::filesystem::path out;

    PrintPathScore(int32_t staves, int32_t measures, const char* name)
        : score(SampleScore::buildLarge(staves, measures, &controller))
        , out(std::filesystem::temp_directory_path() / name)
    {
        // The score's own preferences are the starting point; only the default font is replaced,
        // by the same font whose glyphs are loaded below.
        DrawingPreferences preferences = DrawingPreferences::from(score->preferences());
        preferences.defaultFont = MusicFontIndex::Bravura;
        drawer = std::make_unique<Drawer>(fonts, preferences);
        drawer->newLoadFontGlyphs(MusicFontIndex::Bravura);
    }
    ~PrintPathScore() { std::filesystem::remove(out); }
};

// score-render's PDF loop.
void BM_ScoreRenderPdf(benchmark::State& state)
{
    printPathApplication();
    PrintPathScore made(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)), "render.pdf");
    const auto& pages = made.score->pageList();
    for (auto _ : state) {
        const Page& sizing = *pages.front();
        PdfCanvas canvas(made.out, Size {sizing.pageWidth(), sizing.pageHeight()});
        for (std::size_t k = 0; k < pages.size(); ++k) {
            // The canvas begins with a page already open, so three pages need two calls.
            if (k > 0)
                canvas.newPage();
            const Page& drawn = *pages[k];
            drawn.drawPage(
                {canvas, *made.drawer, Rect {0, 0, drawn.pageWidth(), drawn.pageHeight()}, static_cast<int32_t>(k)});
        }
        if (!canvas.finish())
            state.SkipWithError("the PDF was not written");
    }
    state.counters["pages"] = static_cast<double>(pages.size());
}

// File > Print to a PDF file: the printer, the page setup's built-in
// placement, the print canvas and the job.
void BM_PrintPathPdf(benchmark::State& state)
{
    printPathApplication();
    PrintPathScore made(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)), "printed.pdf");
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(made.out.string()));
        PrintInfo info;
        info.paperSize = {made.score->docRect().width, made.score->docRect().height};
        QtPrintPages::applyPrintInfo(info, printer);
        // The settings are read back after being applied, so the placement and the job work from
        // what the printer reports, not from what was asked.
        info = QtPrintPages::printInfoFor(printer);
        PageLayoutController accessory;
        accessory.updatePrintInfoWith(info);
        FixedPrintHost host;
        host.position = accessory.pagePosition;
        PrintCanvas canvas(*made.score, nullptr, *made.drawer, host);
        QtPrintPages pages(printer);
        PrintOperation operation(canvas, info);
        std::string error;
        if (!operation.run(pages, &error))
            state.SkipWithError(error.c_str());
    }
    state.counters["pages"] = static_cast<double>(made.score->pageList().size());
}

}  // namespace

BENCHMARK(BM_ScoreRenderPdf)->Args({80, 200})->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PrintPathPdf)->Args({80, 200})->Unit(benchmark::kMillisecond)->MinTime(2.0);
