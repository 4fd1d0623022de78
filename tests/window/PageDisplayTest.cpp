#include "interaction/display/PageDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/Controller.h"
#include "document/files/PageViewState.h"
#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"

namespace tessarel {
namespace {

// A score of twelve pages, one system of four measures each, named like a file.
struct TwelvePages {
    Controller controller;
    std::unique_ptr<ScoreView> score = SampleScore::buildLarge(1, 48, &controller);
    std::unique_ptr<PageDisplay> display;

    TwelvePages()
    {
        score->copyTitle("/home/composer/Sonata.qv");
        display = std::make_unique<PageDisplay>(*score);
    }
};

TEST(PageDisplayTest, TitleNamesTheFileAndThePageInSinglePageDisplayOnly)
{
    TwelvePages s;
    ASSERT_EQ(s.display->pageCount(), 12);
    s.display->jumpPage(2);
    EXPECT_EQ(s.display->title(false), "Sonata.qv Page 3 of 12 pages");
    EXPECT_EQ(s.display->title(true), "/home/composer/Sonata.qv Page 3 of 12 pages");
    s.display->makeMultiPageDisplay();
    EXPECT_EQ(s.display->title(false), "Sonata.qv");
    s.display->makeSinglePageDisplay();
    EXPECT_EQ(s.display->title(false), "Sonata.qv Page 3 of 12 pages");
}

// Scales the display cannot show are held to ones it can: no ratio exists for
// zero or a negative scale, and a tiny or huge one makes pages vanish or need
// bitmaps no screen holds.
TEST(PageDisplayTest, ScalesAreClampedToASaneRange)
{
    const struct {
        float given;
        float shown;
    } rows[] = {
        {0.0f, 1.0f},
        {-0.5f, 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f},
        {std::numeric_limits<float>::infinity(), 1.0f},
        {0.01f, PageDisplay::minScale},
        {0.25f, 0.25f},
        {1.5f, 1.5f},
        {10.0f, 10.0f},
        {250.0f, PageDisplay::maxScale},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.given);
        EXPECT_EQ(PageDisplay::clampScale(row.given), row.shown);
        TwelvePages s;
        s.display->newScale(2.0f);
        s.display->newScale(row.given);
        EXPECT_EQ(s.display->pageScale(), row.shown);
        const Rect frame = s.display->pageFrame(0);
        EXPECT_FALSE(frame.isEmpty());
        EXPECT_TRUE(std::isfinite(frame.width) && std::isfinite(frame.height));
        EXPECT_NEAR(frame.width, 612.0 * row.shown, 0.01);
    }
    // A scale a damaged file kept is clamped when the score is shown.
    TwelvePages damaged;
    damaged.score->fields().pageScale = -3.0f;
    PageDisplay shown(*damaged.score);
    EXPECT_EQ(shown.pageScale(), 1.0f);
}

TEST(PageDisplayTest, TheScaleMenuOffersSeventeenScales)
{
    EXPECT_EQ(PageDisplay::scaleConvert(0), 0.25f);
    EXPECT_EQ(PageDisplay::scaleConvert(6), 1.0f);
    EXPECT_EQ(PageDisplay::scaleConvert(14), 2.0f);
    EXPECT_EQ(PageDisplay::scaleConvert(15), 2.25f);
    EXPECT_EQ(PageDisplay::scaleConvert(16), 2.5f);
}

// Scale 1 -> 2 -> 1 leaves every mapping between page points and the window
// as it was, in both display modes.
TEST(PageDisplayTest, ScaleThereAndBackLeavesTheViewTransformUnchanged)
{
    for (const bool multi : {false, true}) {
        SCOPED_TRACE(multi ? "multi-page" : "single-page");
        TwelvePages s;
        if (multi)
            s.display->makeMultiPageDisplay();
        s.display->jumpPage(4);
        const Rect note {100.25, 333.5, 7.0, 9.0};
        const Rect before = s.display->viewRectFromPage(4, note);
        const Rect frameBefore = s.display->pageFrame(4);
        const ArchiveRect stateBefore = s.score->cPageView(4)->frame();
        const Size sizeBefore = s.display->documentSize();

        s.display->newScale(2.0f);
        const Rect doubled = s.display->viewRectFromPage(4, note);
        EXPECT_EQ(doubled.width, std::ceil(2 * note.maxX()) - std::floor(2 * note.x));
        s.display->newScale(1.0f);

        EXPECT_EQ(s.display->viewRectFromPage(4, note), before);
        EXPECT_EQ(s.display->pageFrame(4), frameBefore);
        EXPECT_EQ(s.score->cPageView(4)->frame(), stateBefore);
        EXPECT_EQ(s.score->cPageView(4)->scale(), multi ? 1.0f : 1.0f);
        EXPECT_EQ(s.display->documentSize().width, sizeBefore.width);
        // And back from the window to the page.
        const Rect back = s.display->pageRectFromView(4, s.display->viewRectFromPage(4, {10, 20, 30, 40}));
        EXPECT_EQ(back, (Rect {10, 20, 30, 40}));
    }
}

// A whole-page redraw covers the whole page at every scale: below 1.0 the
// page's scaled frame, not its lower left part.
TEST(PageDisplayTest, AWholePageRedrawCoversTheScaledPageAtEveryScale)
{
    for (const float scale : {0.25f, 0.5f, 0.875f, 1.0f, 2.5f}) {
        SCOPED_TRACE(scale);
        TwelvePages s;
        s.display->newScale(scale);
        (void)s.display->takeViewInvalidations();
        s.display->flushCache();
        const std::vector<Rect> marked = s.display->takeViewInvalidations();
        ASSERT_EQ(marked.size(), 1u);
        const Rect frame = s.display->pageFrame(s.display->cPage());
        EXPECT_LE(marked[0].x, frame.x);
        EXPECT_LE(marked[0].y, frame.y);
        EXPECT_GE(marked[0].maxX(), frame.maxX());
        EXPECT_GE(marked[0].maxY(), frame.maxY());
        EXPECT_LE(marked[0].width, frame.width + 1.0);
        EXPECT_TRUE(s.display->takeViewInvalidations().empty()) << "requests are handed over once";
    }
}

// What the score marks in its own page points (y up) reaches the window as
// the pixels of that part of its page, in the strip on the right page.
TEST(PageDisplayTest, MarkedRectanglesReachTheWindowOnTheirPage)
{
    TwelvePages s;
    s.display->makeMultiPageDisplay();
    s.display->newScale(0.5f);
    (void)s.display->takeViewInvalidations();
    s.display->doCacheOnPage({100, 700, 50, 40}, 3);
    s.display->doCacheOnPage({0, 0, 10, 10}, 99);  // no such page: nothing
    const std::vector<Rect> marked = s.display->takeViewInvalidations();
    ASSERT_EQ(marked.size(), 1u);
    // Page 3 starts three page widths along; y 740 is 52 points below the top.
    EXPECT_EQ(marked[0], (Rect {3 * 306 + 50, 26, 25, 20}));

    // In single-page display the score's own marks fall on the page shown.
    s.display->makeSinglePageDisplay();
    (void)s.display->takeViewInvalidations();
    s.score->setNeedsDisplayInRect({0, 0, 612, 792});
    const std::vector<Rect> page = s.display->takeViewInvalidations();
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0], s.display->pageFrame(s.display->cPage()));
}

TEST(PageDisplayTest, TheStripLaysPagesEdgeToEdgeBottomsAligned)
{
    TwelvePages s;
    // One page of another size: the strip's height is the tallest page's.
    s.score->pageList()[5]->setSize(500.0f, 700.0f);
    s.display->makeMultiPageDisplay();
    s.display->newScale(1.5f);
    const Size strip = s.display->documentSize();
    EXPECT_DOUBLE_EQ(strip.width, (11 * 612.0 + 500.0) * 1.5);
    EXPECT_DOUBLE_EQ(strip.height, 792.0 * 1.5);
    for (int32_t k = 0; k + 1 < 12; ++k) {
        SCOPED_TRACE(k);
        const Rect page = s.display->pageFrame(k);
        const Rect next = s.display->pageFrame(k + 1);
        EXPECT_DOUBLE_EQ(page.maxX(), next.x) << "no gap, no overlap";
        EXPECT_DOUBLE_EQ(page.maxY(), strip.height) << "bottoms on the strip's bottom edge";
    }
    EXPECT_DOUBLE_EQ(s.display->pageFrame(0).x, 0.0);
    EXPECT_DOUBLE_EQ(s.display->pageFrame(11).maxX(), strip.width);
}

// The strip draws only the pages the visible area meets.
TEST(PageDisplayTest, OnlyThePagesInViewAreFound)
{
    TwelvePages s;
    s.display->makeMultiPageDisplay();
    const struct {
        Rect visible;
        std::pair<int32_t, int32_t> pages;
    } rows[] = {
        {{0, 0, 600, 800}, {0, 0}},
        {{0, 0, 612, 800}, {0, 0}},  // ends on the edge: page 1 is not in view
        {{611, 0, 2, 800}, {0, 1}},
        {{1300, 100, 1000, 300}, {2, 3}},
        {{11 * 612 + 10, 0, 5000, 800}, {11, 11}},
        {{12 * 612, 0, 100, 800}, {0, -1}},  // past the strip
        {{0, 900, 600, 100}, {0, -1}},  // below it
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.visible.x);
        EXPECT_EQ(s.display->pagesIn(row.visible), row.pages);
    }
    // Single-page display shows the current page alone.
    s.display->makeSinglePageDisplay();
    s.display->jumpPage(7);
    EXPECT_EQ(s.display->pagesIn({0, 0, 10000, 10000}), (std::pair<int32_t, int32_t> {7, 7}));
    EXPECT_TRUE(s.display->pageFrame(6).isEmpty());
}

// A point's x picks the page of the strip it falls on, in unscaled page points.
TEST(PageDisplayTest, APointFindsItsPageViewInTheStripOnly)
{
    TwelvePages s;
    EXPECT_EQ(s.display->findPageViewInMulti({100.0, 10.0}), nullptr) << "single-page display";
    s.display->makeMultiPageDisplay();
    s.display->newScale(2.0f);
    const struct {
        double x;
        int32_t page;
    } rows[] = {{0.0, 0}, {611.9, 0}, {612.0, 1}, {5 * 612.0 + 1.0, 5}, {11 * 612.0 + 500.0, 11},
        {1.0e6, 11}, {-0.5, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.x);
        const PageViewState* expected = row.page < 0 ? nullptr : s.score->cPageView(row.page);
        EXPECT_EQ(s.display->findPageViewInMulti({row.x, 300.0}), expected);
    }
}

TEST(PageDisplayTest, TheCurrentPageFollowsTheStripAndStopsAtItsEnds)
{
    TwelvePages s;
    s.display->makeMultiPageDisplay();
    s.display->multiPageSlide(-1);
    EXPECT_EQ(s.display->cPage(), 0);
    s.display->multiPageSlide(1);
    EXPECT_EQ(s.display->cPage(), 1);
    EXPECT_EQ(s.score->cMeasure(), 4) << "the page's first measure";
    s.display->multiPageSwitchTo(11);
    s.display->multiPageSlide(1);
    EXPECT_EQ(s.display->cPage(), 11);
    s.display->multiPageSlideNoDisplay(-1, true);
    EXPECT_EQ(s.display->cPage(), 11) << "not while a score plays";

    // Scrolling far to the left passes many pages at once.
    s.display->followScroll({612 * 2 + 10, 0, 600, 800}, false);
    EXPECT_EQ(s.display->cPage(), 2);
    s.display->followScroll({612 * 9 + 1, 0, 600, 800}, false);
    EXPECT_EQ(s.display->cPage(), 9);

    // A page taller than the window comes into view with its top edge.
    const Rect wanted = s.display->locatePage(4, {0, 0, 400, 300});
    EXPECT_EQ(wanted, (Rect {4 * 612, 0, 400, 300}));
}

TEST(PageDisplayTest, JumpingToAPageOutsideTheScoreChangesNothing)
{
    TwelvePages s;
    s.display->jumpPage(3);
    for (const int32_t page : {-1, 12, 1000}) {
        s.display->jumpPage(page);
        EXPECT_EQ(s.display->cPage(), 3);
    }
    // Each page keeps the position last used on it.
    s.score->setCMeasure(14);
    s.display->jumpPage(5);
    EXPECT_EQ(s.score->cMeasure(), 20);
    s.display->jumpPage(3);
    EXPECT_EQ(s.score->cMeasure(), 14);
}

// Printing draws at 1.0; the scale comes back once afterwards.
TEST(PageDisplayTest, PrintingPutsTheScaleAsideOnce)
{
    TwelvePages s;
    s.display->savePageScale();
    EXPECT_EQ(s.score->fields().printPageScale, 1.0f);
    s.display->restorePageScale();
    EXPECT_EQ(s.display->pageScale(), 1.0f);

    s.display->newScale(1.5f);
    s.display->savePageScale();
    EXPECT_EQ(s.display->pageScale(), 1.0f);
    EXPECT_EQ(s.score->fields().printPageScale, 1.5f);
    s.display->restorePageScale();
    EXPECT_EQ(s.display->pageScale(), 1.5f);
    EXPECT_EQ(s.score->fields().printPageScale, 1.0f);
    s.display->newScale(2.0f);
    s.display->restorePageScale();
    EXPECT_EQ(s.display->pageScale(), 2.0f) << "a second restore does nothing";
}

// Requests about systems and objects land on the page that shows them in
// multi-page display, and on the page shown in single-page display.
TEST(PageDisplayTest, RequestsFindThePageOfTheirSystemOrObject)
{
    TwelvePages s;
    const System& onPage5 = *s.score->pageList()[5]->systemList().front();
    const Rect rect {10, 10, 20, 20};
    (void)s.display->takeViewInvalidations();
    s.display->doCacheOnSystem(rect, onPage5);
    EXPECT_EQ(s.display->pendingInvalidations(), (std::vector<PageDisplay::Invalidation> {{0, rect}}));
    (void)s.display->takeViewInvalidations();
    s.display->makeMultiPageDisplay();
    (void)s.display->takeViewInvalidations();
    s.display->doCacheOnSystem(rect, onPage5);
    EXPECT_EQ(s.display->pendingInvalidations(), (std::vector<PageDisplay::Invalidation> {{5, rect}}));

    EXPECT_TRUE(s.display->onThisPage(2));
    EXPECT_FALSE(s.display->onThisPage(4));
    EXPECT_EQ(s.display->findPageViewOfMeasure(21), s.score->cPageView(5));
    EXPECT_EQ(s.display->findPageViewOfMeasure(4800), nullptr);
    int32_t first = 0;
    int32_t last = 0;
    EXPECT_TRUE(s.display->knowsPagesFirstLast(first, last));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 12);
}

TEST(PageDisplayTest, ThePrintCanvasShowsEachPageItPrints)
{
    TwelvePages s;
    s.display->newScale(2.0f);
    s.display->setDocumentViewToPage(6);
    EXPECT_EQ(s.display->cPage(), 6);
    EXPECT_EQ(s.score->cPageView(6)->scale(), 2.0f);
    s.display->setDocumentViewToPage(-1);
    s.display->setDocumentViewToPage(12);
    EXPECT_EQ(s.display->cPage(), 6);
}

TEST(PageDisplayTest, DraggingTheOverviewLeavesTheCurrentPage)
{
    TwelvePages s;
    s.display->makeMultiPageDisplay();
    s.display->setDragOverview(true);
    s.display->followScroll({612 * 5 + 10, 0, 600, 800}, false);
    EXPECT_EQ(s.display->cPage(), 0);
    s.display->setDragOverview(false);
    s.display->followScroll({612 * 5 + 10, 0, 600, 800}, false);
    EXPECT_EQ(s.display->cPage(), 5);
}

}  // namespace
}  // namespace tessarel
