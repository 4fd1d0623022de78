#include "interaction/display/PageDrawingPass.h"

#include <gtest/gtest.h>

#include "app/Controller.h"
#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "model/pages/Page.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/graphics/RecordingCanvas.h"

namespace tessarel {
namespace {

struct PassFixture {
    Controller controller;
    std::unique_ptr<ScoreView> score = SampleScore::build(&controller);
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts, [] {
                       DrawingPreferences preferences;
                       preferences.defaultFont = MusicFontIndex::Bravura;
                       return preferences;
                   }()};
    PageDrawingPass pass;
};

// The screen shows a page as it prints: the page's own pass first, with the
// same calls the export makes, then the outline just outside the page.
TEST(PageDrawingPassTest, ThePageDrawsAsItPrintsThenItsOutline)
{
    PassFixture f;
    f.score->setShowButtons(false);
    const Page& page = *f.score->pageList()[1];
    RecordingCanvas exported(true);
    page.drawPage({exported, f.drawer, {0, 0, page.pageWidth(), page.pageHeight()}, 1});
    RecordingCanvas shown(true);
    ASSERT_TRUE(f.pass.draw(*f.score, shown, f.drawer, {1, {}, {}, true}));
    const std::string expected = exported.toString();
    const std::string drawn = shown.toString();
    ASSERT_GT(drawn.size(), expected.size());
    EXPECT_EQ(drawn.substr(0, expected.size()), expected);
    const auto& calls = shown.calls();
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[calls.size() - 2].kind, CanvasCall::Kind::StrokePath) << "the outline comes last";
    EXPECT_EQ(f.pass.drawCounter(), 1);
}

// Only what meets the rectangle being redrawn draws.
TEST(PageDrawingPassTest, TheUpdateRectangleLimitsWhatDraws)
{
    PassFixture f;
    f.score->setShowButtons(false);
    RecordingCanvas whole(true);
    ASSERT_TRUE(f.pass.draw(*f.score, whole, f.drawer, {0, {}, {}, true}));
    RecordingCanvas corner(true);
    // The empty bottom left corner of the page.
    ASSERT_TRUE(f.pass.draw(*f.score, corner, f.drawer, {0, {0, 0, 40, 40}, {}, true}));
    EXPECT_LT(corner.calls().size() * 4, whole.calls().size());
}

// Printouts and exports go through the print canvas: a page view draws only on
// screen, and nothing for a page the score does not have.
TEST(PageDrawingPassTest, NothingDrawsOffScreenOrOffTheScore)
{
    PassFixture f;
    RecordingCanvas printer(false);
    EXPECT_FALSE(f.pass.draw(*f.score, printer, f.drawer, {0, {}, {}, true}));
    EXPECT_TRUE(printer.calls().empty());
    RecordingCanvas screen(true);
    for (const int32_t page : {-1, static_cast<int32_t>(f.score->pageList().size())}) {
        EXPECT_FALSE(f.pass.draw(*f.score, screen, f.drawer, {page, {}, {}, true}));
        EXPECT_TRUE(screen.calls().empty());
    }
}

// With the layout buttons shown, the page's place in the score lies under it.
TEST(PageDrawingPassTest, TheButtonsBringThePageFigure)
{
    PassFixture f;
    f.score->setShowButtons(true);
    RecordingCanvas shown(true);
    ASSERT_TRUE(f.pass.draw(*f.score, shown, f.drawer, {2, {}, {}, true}));
    f.score->setShowButtons(false);
    RecordingCanvas plain(true);
    ASSERT_TRUE(f.pass.draw(*f.score, plain, f.drawer, {2, {}, {}, true}));
    EXPECT_LT(plain.calls().size(), shown.calls().size());
}

}  // namespace
}  // namespace tessarel
