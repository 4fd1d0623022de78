// A score's pages drawn into a PDF side by side on several threads are the bytes of
// the same pages drawn one after another by one drawer, as every export did before:
// no page's drawing depends on what was drawn before it or beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "drawing/score/PagesToPdf.h"
#include "model/pages/ContinuedLines.h"
#include "model/pages/Page.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/PdfCanvas.h"

namespace tessarel {
namespace {
namespace pages_side_by_side {

std::vector<std::uint8_t> pdfOf(const ScoreView& score, Drawer& drawer, int threads, bool sideBySide)
{
    const auto& pages = score.pageList();
    PdfCanvas::Settings settings;
    settings.threads = threads;
    PdfCanvas canvas({pages.front()->pageWidth(), pages.front()->pageHeight()}, settings);
    const ContinuedLines continued {score};
    if (sideBySide) {
        PagesToPdf::draw(canvas, pages, 0, pages.size(), drawer, &continued);
    } else {
        for (std::size_t k = 0; k < pages.size(); ++k) {
            if (k > 0)
                canvas.newPage();
            const Page& page = *pages[k];
            page.drawPage({canvas, drawer, Rect {0, 0, page.pageWidth(), page.pageHeight()}, static_cast<int32_t>(k),
                           Rect {}, &continued});
        }
    }
    EXPECT_TRUE(canvas.finish());
    return canvas.bytes();
}

TEST(PagesSideBySide, TheBytesAreThoseOfThePagesDrawnOneAfterAnother)
{
    struct Case {
        const char* name;
        std::unique_ptr<ScoreView> (*build)();
    };
    const Case cases[] = {
        {"sample", [] { return SampleScore::build(); }},
        {"special", [] { return SampleScore::buildSpecial(); }},
        {"large 6 x 40", [] { return SampleScore::buildLarge(6, 40); }},
    };
    FontFinder fonts {FontManager::shared()};
    for (const Case& test : cases) {
        for (const int font : {MusicFontIndex::Bravura, MusicFontIndex::Veyrand}) {
            SCOPED_TRACE(std::string(test.name) + ", font " + std::to_string(font));
            const std::unique_ptr<ScoreView> score = test.build();
            ASSERT_FALSE(score->pageList().empty());
            DrawingPreferences preferences = DrawingPreferences::from(score->preferences());
            preferences.defaultFont = font;
            Drawer drawer {fonts, preferences};
            drawer.newLoadFontGlyphs(font);
            // One drawer for every page, in the order of the pages, before any copy.
            const std::vector<std::uint8_t> oneAfterAnother = pdfOf(*score, drawer, 1, false);
            ASSERT_FALSE(oneAfterAnother.empty());
            Drawer fresh {fonts, preferences};
            fresh.newLoadFontGlyphs(font);
            for (const int threads : {1, 2, 4, 8}) {
                // The measure index as a layout change leaves it (made again by
                // the next lookup, which must not be one on each drawing thread),
                // and as the drawing before left it.
                for (const bool laidOut : {true, false}) {
                    SCOPED_TRACE("threads " + std::to_string(threads) + (laidOut ? ", laid out again" : ""));
                    if (laidOut) {
                        score->layoutChanged();
                        ASSERT_FALSE(score->layoutIndexIsValid());
                    }
                    EXPECT_TRUE(pdfOf(*score, fresh, threads, true) == oneAfterAnother) << "the bytes differ";
                }
            }
        }
    }
}

}  // namespace pages_side_by_side
}  // namespace
}  // namespace tessarel
