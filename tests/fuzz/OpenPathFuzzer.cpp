// Fuzz target: the whole way a score file takes when the user opens it. The
// bytes (score file or exchange file) are decoded, the score is readied for its
// window as an opened document is (durations, page views, scale), formatted, its
// pages drawn through the window's drawing pass into a recording canvas, and
// written back in the form it came in. A read score must survive all of it and
// what it writes must read again; any other input must end in an error.

#include "app/Controller.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/display/PageDrawingPass.h"
#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/fuzz/FuzzTarget.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

namespace {

using namespace tessarel;

// Drawing every page of a long score adds time, not paths: the pages are drawn
// by the same code, and the first ones hold every kind of system a file can
// start with (title page, first system, later ones).
constexpr std::size_t pagesDrawn = 4;

Drawer& drawer()
{
    static FontFinder fonts {FontManager::shared()};
    static Drawer drawer {fonts, [] {
                              DrawingPreferences preferences;
                              preferences.defaultFont = MusicFontIndex::Bravura;
                              return preferences;
                          }()};
    return drawer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    Controller controller;
    std::string error;
    std::unique_ptr<ScoreView> score = ScoreFile::decode(input, &error, &controller);
    if (!score) {
        if (error.rfind(ScoreFile::couldNotOpen, 0) != 0)
            __builtin_trap();
        return 0;
    }

    // Readied as an opened document is, before its window shows it.
    score->calcScoreDurations();
    PageDisplay display(*score);
    score->addMissingPageViews();
    if (display.multiPageDisplay())
        display.loadMultiPages();
    display.loadPageScale();
    display.checkScale();

    controller.formatter().formatAllPages(LayoutContext::of(*score));

    PageDrawingPass pass;
    const std::size_t pages = std::min(score->pageList().size(), pagesDrawn);
    for (std::size_t page = 0; page < pages; ++page) {
        RecordingCanvas canvas(true);
        PageDrawingPass::Request request;
        request.page = static_cast<std::int32_t>(page);
        request.selection = &display.selectionDisplay();
        pass.draw(*score, canvas, drawer(), request);
    }

    const bool keyed = size >= 8 && std::memcmp(data, "bplist00", 8) == 0;
    const std::vector<std::uint8_t> written =
        ScoreFile::encode(*score, keyed ? ScoreFile::Kind::Keyed : ScoreFile::Kind::Typed);
    Controller rereading;
    if (!ScoreFile::decode(written, &error, &rereading))
        __builtin_trap();
    return 0;
}
