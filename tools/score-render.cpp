// score-render FILE OUT.pdf|OUT.png [--page N] [--dpi D] [--font F] [--outlines] [--cairo] [--threads T]:
// draws the pages of a score file, exchange file or imported GMN text. A PDF gets every page unless
// one is named, its fonts embedded (glyph outlines instead with --outlines), written by the
// program's PDF writer on T threads (unless given, as many as the pages' music is worth, up to
// the idle cores), or by cairo's with --cairo; a picture gets one page (the first unless named).
// Pages count from 1. The music font is Bravura unless --font names another music font by its
// family ("Veyrand").

#include "document/files/ScoreFile.h"
#include "interchange/ScoreImport.h"
#include "document/score/ScoreView.h"
#include "model/core/LabelFont.h"
#include "model/pages/ContinuedLines.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "drawing/score/PagesToPdf.h"
#include "model/pages/Page.h"
#include "platform/graphics/FontFace.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/PdfWriter.h"
#include "platform/graphics/PdfCanvas.h"
#include "platform/LargePageHeap.h"
#include "tools/support/ToolQt.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace {

int scoreRenderFail(const std::string& message)
{
    std::cerr << "score-render: " << message << "\n";
    return 1;
}

// A build whose sanitizer checks for leaks when the program's statics end.
#if defined(__SANITIZE_ADDRESS__)
#define SCORE_RENDER_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define SCORE_RENDER_LEAK_CHECK 1
#endif
#endif

// The PDF is committed: the process ends here, its memory going back to the system
// whole, rather than the score's objects (some hundred thousand in a large score)
// being taken apart one by one first (a tenth of a large score's run), and the font
// configuration and the libraries after them (a few milliseconds even for a small
// one). A sanitized build still ends through the statics, where its leak check runs
// (everything made in main is still reachable then).
[[noreturn]] void scoreRenderDone()
{
    std::cout.flush();
    std::cerr.flush();
#ifdef SCORE_RENDER_LEAK_CHECK
    std::exit(0);
#else
    std::fflush(nullptr);
    std::_Exit(0);
#endif
}

bool scoreRenderNumber(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

// The music font of a family name ("Veyrand", "Bravura"), or none.
std::optional<int> scoreRenderFont(const std::string& family)
{
    for (int index = 0; index < tessarel::MusicFontIndex::Count; ++index) {
        if (tessarel::musicFontFamilyName(index) == family)
            return index;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace tessarel;
    // Made before the score and gone after it: its pictures are Qt's.
    tools::ToolQtSession qt;
    // Pictures on the pages are drawn through Qt's image readers, loaded by the first
    // picture: a PDF of pages without pictures is written without Qt.
    tools::ToolQtPictureReader pictures;
    PictureReader::install(&pictures);
    if (argc < 3) {
        std::cerr << "usage: score-render FILE OUT.pdf|OUT.png [--page N] [--dpi D] [--font F] [--outlines] [--cairo] [--threads T]\n";
        return 2;
    }
    long page = 0;
    long dpi = 144;
    int font = MusicFontIndex::Bravura;
    PdfCanvas::Settings settings;
    for (int k = 3; k < argc; k += 2) {
        const std::string option = argv[k];
        if (option == "--outlines" || option == "--cairo") {
            if (option == "--outlines")
                settings.glyphs = PdfCanvas::Glyphs::Outlines;
            else
                settings.writer = PdfCanvas::Writer::Cairo;
            --k;
            continue;
        }
        if (option == "--threads" && k + 1 < argc) {
            long threads = 0;
            if (!scoreRenderNumber(argv[k + 1], 1, 64, threads))
                return scoreRenderFail(std::string("--threads takes a number from 1 to 64, not ") + argv[k + 1]);
            settings.threads = static_cast<int>(threads);
            continue;
        }
        if (option == "--font" && k + 1 < argc) {
            const auto named = scoreRenderFont(argv[k + 1]);
            if (!named)
                return scoreRenderFail(std::string("--font takes a music font's family, not ") + argv[k + 1]);
            font = *named;
            continue;
        }
        if (k + 1 >= argc || (option != "--page" && option != "--dpi")) {
            std::cerr << "usage: score-render FILE OUT.pdf|OUT.png [--page N] [--dpi D] [--font F] [--outlines] [--cairo] [--threads T]\n";
            return 2;
        }
        if (option == "--page" && !scoreRenderNumber(argv[k + 1], 1, 100000, page))
            return scoreRenderFail(std::string("--page takes a page number from 1, not ") + argv[k + 1]);
        if (option == "--dpi" && !scoreRenderNumber(argv[k + 1], 18, 1200, dpi))
            return scoreRenderFail(std::string("--dpi takes a resolution from 18 to 1200, not ") + argv[k + 1]);
    }
    const std::filesystem::path in = argv[1];
    const std::filesystem::path out = argv[2];
    const bool pdf = out.extension() == ".pdf";
    if (!pdf && out.extension() != ".png")
        return scoreRenderFail(out.string() + ": the output must end in .pdf or .png");

    // The system's font configuration is read beside the score, the music font's
    // face opened with its glyph names, which the drawer looks up first, and the
    // face of the page numbers' family most scores keep found: the drawer then
    // finds them made.
    const auto musicFamily = musicFontLoadName(font);
    // A score file's reading starts a thread to make its memory ready while the
    // libraries below are still loading, and a thread's start waits for each
    // library's loading: that thread is started now, before them.
    if (ScoreImport::isScoreFilePath(in))
        LargePageHeap::startPopulatingThread();
    std::jthread fontsReady = FontManager::prepareShared(
        musicFamily ? std::string(*musicFamily) : std::string(), {LabelFont::defaultFamily});
    // The PDF writer's HarfBuzz (and the libraries it brings) is loaded beside too,
    // for the first page's fonts, but after fontconfig and FreeType: the loader
    // takes one library at a time, and the fonts' thread, which the drawing waits
    // for first, would otherwise wait behind HarfBuzz's 4-10 ms before its own.
    std::jthread harfBuzzReady;
    if (pdf && settings.writer == PdfCanvas::Writer::Own)
        harfBuzzReady = PdfWriter::loadFontLibraryAhead([] { FontManager::loadLibraries(); });
    std::string error;
    std::unique_ptr<ScoreView> score = ScoreImport::open(in, &error);
    if (!score) {
        // An imported text's error already names its line and column.
        if (ScoreImport::isGmnPath(in) || ScoreImport::isMusicXMLPath(in) || ScoreImport::isLumoraPath(in)) {
            std::cerr << error << "\n";
            return 1;
        }
        return scoreRenderFail(in.string() + ": " + error);
    }
    const auto& pages = score->pageList();
    if (pages.empty())
        return scoreRenderFail(in.string() + ": the score has no pages");
    if (page > static_cast<long>(pages.size()))
        return scoreRenderFail(in.string() + ": the score has " + std::to_string(pages.size()) + " pages, not " +
                               std::to_string(page));

    // What goes on from page to page is gathered from the score (only read, on both
    // threads) while the fonts and the document are made; joined before any page is drawn.
    // A thread that has not begun by then (a busy machine) leaves it to the caller.
    std::optional<ContinuedLines> continued;
    std::atomic<bool> gatheringTaken = false;
    std::jthread gathering;
    if (pdf) {
        try {
            gathering = std::jthread([&continued, &score, &gatheringTaken] {
                if (gatheringTaken.exchange(true))
                    return;
                try {
                    continued.emplace(*score);
                } catch (const std::bad_alloc&) {
                    // Gathered again below, where a failure ends the run as it would have.
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had: gathered below.
        }
    }

    const std::size_t first = page > 0 ? static_cast<std::size_t>(page - 1) : 0;
    const std::size_t last = page > 0 || !pdf ? first + 1 : pages.size();
    const Page& sizing = *pages[first];
    const Size size {sizing.pageWidth(), sizing.pageHeight()};
    std::optional<PdfCanvas> canvas;
    const auto openDocument = [&] {
        // Threads as the pages' music is worth and the machine's idle cores allow,
        // unless named.
        if (settings.threads == 0) {
            const int idle = PagesToPdf::idleCores();
            settings.threads = PagesToPdf::threadsFor(pages, first, last, idle);
            settings.compressingThreads = PagesToPdf::compressingThreadsFor(settings.threads, idle);
        }
        canvas.emplace(out, size, settings);
        return canvas->isValid();
    };
    const auto notWritten = [&] {
        // The writer's reason (the folder refused, the library missing) where it has one.
        std::string reason;
        canvas->finish(&reason);
        return scoreRenderFail(out.string() + ": cannot be written" + (reason.empty() ? "" : ": " + reason));
    };
    // The program's own writer is opened while the fonts may still be on their way;
    // cairo's, which has fonts of its own, once they are there.
    if (pdf && settings.writer == PdfCanvas::Writer::Own && !openDocument())
        return notWritten();
    // Once the configuration is read, the music font's face and glyph names, which the
    // drawer is made with, are found by the fonts' thread or here, whichever comes
    // first. The page numbers' face is left to that thread, which finds it while the
    // first page is drawn (the manager answers every thread under its lock; a page
    // that asks for it sooner waits for that thread's answer or finds it itself).
    if (musicFamily) {
        if (const std::shared_ptr<const FontFace> music = FontManager::shared().face(*musicFamily))
            (void)music->glyphForName({});
    }
    // Cairo's writer and Qt's pictures look fonts up through fontconfig themselves.
    if (fontsReady.joinable() && !(pdf && settings.writer == PdfCanvas::Writer::Own))
        fontsReady.join();
    if (pdf && !canvas && !openDocument())
        return notWritten();
    FontFinder fonts {FontManager::shared()};
    // Drawn as the program's window draws it: the built-in preferences, in the chosen font.
    DrawingPreferences preferences = DrawingPreferences::from(score->preferences());
    preferences.defaultFont = font;
    Drawer drawer {fonts, preferences};
    // A drawer loads its default font's glyphs as it is made, but for Veyrand's.
    if (font == MusicFontIndex::Veyrand)
        drawer.newLoadFontGlyphs(font);

    if (canvas) {
        if (!gatheringTaken.exchange(true))
            continued.emplace(*score);
        if (gathering.joinable())
            gathering.join();
        if (!continued)
            continued.emplace(*score);
        // The page's own index: the score draws the texts of that page.
        PagesToPdf::draw(*canvas, pages, first, last, drawer, &*continued);
        if (!canvas->finish(&error))
            return scoreRenderFail(error);
        // Qt's application object, once made for a picture, ends before Qt's statics do.
        if (!tools::toolQtLoaded())
            scoreRenderDone();
        return 0;
    }
    const tools::ToolQtCalls* qtCalls = tools::toolQt(&error);
    if (qtCalls == nullptr)
        return scoreRenderFail(out.string() + ": cannot be written: " + error);
    const auto written = qtCalls->writePage(size, static_cast<double>(dpi) / 72.0,
        [&](Canvas& canvas) {
            sizing.drawPage(
                {canvas, drawer, Rect {0, 0, sizing.pageWidth(), sizing.pageHeight()}, static_cast<int32_t>(first)});
        },
        out, &error);
    if (written == tools::ToolQtCalls::PageResult::Invalid)
        return scoreRenderFail("cannot make a picture of " + std::to_string(dpi) + " dpi");
    if (written == tools::ToolQtCalls::PageResult::Failed)
        return scoreRenderFail(error);
    return 0;
}
