/*
 * Checks how page margins change and what follows them: the drag handles, later pages, and the
 * systems on the page. Each test starts from a fresh one-page score and sends a value through the
 * adjuster, either directly or by placing a handle and asking for the adjustment. It then reads
 * the margin, handle and staff positions back from the page. The order of calls matters inside a
 * test, since each adjustment starts from the margins the previous one left.
 */
#include "layout/PageMarginAdjuster.h"

#include <gtest/gtest.h>

#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

struct PageMargins : ::testing::Test, ScoreWithPage {
    // Base classes are built before members, so score already exists when this initializer takes
    // its context.
    PageMarginAdjuster adjuster {LayoutContext::of(score)};

    void SetUp() override
    {
        addMeasureInfos(score, 100);
        // The tests read and move the page's handles, so these must exist before a margin changes.
        page->createPageButtons();
    }
};

TEST_F(PageMargins, NewSizeKeepsTopAndRightMarginsFromTheirEdges)
{
    // The default top margin of 720 on a 792-point page lies 72 under the upper edge, so a height
    // of 842 gives 842 - 72 = 770. The right margin lies 612 - 576 = 36 from its edge, so a width
    // of 595 gives 559. Bottom and left are measured from the origin and keep their values.
    adjuster.newSize(*page, 595.0f, 842.0f);
    EXPECT_EQ(page->topMargin(), 770.0f);
    EXPECT_EQ(page->rightMargin(), 559.0f);
    EXPECT_EQ(page->bottomMargin(), 72.0f);
    EXPECT_EQ(page->leftMargin(), 54.0f);
    EXPECT_EQ(page->pageButtonT()->x(), 595.0f - 16.0f);
    // y() is expected 5.5 under the margin, whereas yPos(), read in other tests, equals the margin
    // itself.
    EXPECT_EQ(page->pageButtonT()->y(), 770.0f - 5.5f);
    EXPECT_EQ(page->pageButtonR()->x(), 559.0f - 5.5f);
    EXPECT_EQ(page->pageButtonR()->y(), 842.0f - 16.0f);
}

TEST_F(PageMargins, BottomMarginIsNeverNegative)
{
    adjuster.doBottomMargin(*page, -5.0f);
    EXPECT_EQ(page->bottomMargin(), 0.0f);
    EXPECT_EQ(page->pageButtonB()->yPos(), 0.0f);
    // The undo answers the margin that was in force, the limited 0 and not the -5 asked for.
    EXPECT_EQ(adjuster.undoPageBButton(*page, 40.0f), 0.0f);
    EXPECT_EQ(page->bottomMargin(), 40.0f);
}

TEST_F(PageMargins, UndoAnswersTheHandleAndAppliesTheValue)
{
    struct Case {
        const char* name;
        float (PageMarginAdjuster::*undo)(Page&, float) const;
        float (Page::*margin)() const;
        float before;
    };
    const Case cases[] {
        {"top", &PageMarginAdjuster::undoPageTButton, &Page::topMargin, 720.0f},
        {"bottom", &PageMarginAdjuster::undoPageBButton, &Page::bottomMargin, 72.0f},
        {"left", &PageMarginAdjuster::undoPageLButton, &Page::leftMargin, 54.0f},
        {"right", &PageMarginAdjuster::undoPageRButton, &Page::rightMargin, 576.0f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each undo swaps: it applies the value passed and answers the one it replaced, so passing
        // that answer back on the third check works as a redo and leaves the page ready for the
        // next case.
        EXPECT_EQ((adjuster.*test.undo)(*page, 100.0f), test.before);
        // Smart pointers offer no ->* operator, so the member pointer is applied to the raw page
        // pointer.
        EXPECT_EQ((page.get()->*test.margin)(), 100.0f);
        EXPECT_EQ((adjuster.*test.undo)(*page, test.before), 100.0f);
        EXPECT_EQ((page.get()->*test.margin)(), test.before);
    }
}

TEST_F(PageMargins, OptionAppliesAMarginToEveryLaterPage)
{
    auto second = std::make_shared<Page>();
    auto third = std::make_shared<Page>();
    score.addPage(second);
    score.addPage(third);
    // The loop variable hides the fixture's page, whose handles SetUp has already made; only the
    // two added pages get theirs here.
    for (const auto& page : {second, third}) {
        page->createPageButtons();
    }
    LayoutButton& handle = *second->pageButtonR();
    handle.setXPos(500.0f);
    // The margin is read from the handle's position. With the last argument false only this page
    // changes; with true the pages after it follow, while the first page keeps 576.
    adjuster.adjustMarginH(*second, &handle, false);
    EXPECT_EQ(second->rightMargin(), 500.0f);
    EXPECT_EQ(third->rightMargin(), 576.0f);
    handle.setXPos(480.0f);
    adjuster.adjustMarginH(*second, &handle, true);
    EXPECT_EQ(second->rightMargin(), 480.0f);
    EXPECT_EQ(third->rightMargin(), 480.0f);
    EXPECT_EQ(page->rightMargin(), 576.0f);
    // A top handle given to the horizontal adjustment is not a horizontal margin.
    adjuster.adjustMarginH(*second, second->pageButtonT(), true);
    EXPECT_EQ(second->rightMargin(), 480.0f);
    LayoutButton& top = *third->pageButtonT();
    top.setYPos(700.0f);
    adjuster.adjustMarginV(*third, &top, true);
    EXPECT_EQ(third->topMargin(), 700.0f);
    EXPECT_EQ(second->topMargin(), 720.0f);
}

TEST_F(PageMargins, EveryMarginStaysOnThePageWithRoomForOneStaff)
{
    // The page is 612 x 792; margins top 720, bottom 72, left 54, right 576.
    // Without staves the room kept is 24 points; with a 40-point staff, 40.
    struct Case {
        const char* name;
        PageMarginAdjuster::Margin margin;
        float wanted;
        float withoutStaves;
        float withStaff;
    };
    using M = PageMarginAdjuster::Margin;
    // The limit is the opposite margin plus or minus the room kept, or else the page's edge. Top
    // wanted at 10 gives 72 + 24 = 96, or 72 + 40 = 112 with the staff; left wanted at 600 gives
    // 576 - 24 = 552, or 576 - 40 = 536.
    const Case cases[] {
        {"top below the bottom margin", M::Top, 10.0f, 96.0f, 112.0f},
        {"top above the page", M::Top, 900.0f, 792.0f, 792.0f},
        {"bottom above the top margin", M::Bottom, 780.0f, 696.0f, 680.0f},
        {"bottom below the page", M::Bottom, -5.0f, 0.0f, 0.0f},
        {"left right of the right margin", M::Left, 600.0f, 552.0f, 536.0f},
        {"left off the page", M::Left, -30.0f, 0.0f, 0.0f},
        {"right left of the left margin", M::Right, 20.0f, 78.0f, 94.0f},
        {"right off the page", M::Right, 700.0f, 612.0f, 612.0f},
        {"a margin with room to spare", M::Top, 500.0f, 500.0f, 500.0f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // limitMargin only answers a value and leaves the page's margins alone, so every row is
        // judged against the same four defaults.
        EXPECT_EQ(PageMarginAdjuster::limitMargin(*page, test.margin, test.wanted), test.withoutStaves);
    }
    SystemShape shape;
    shape.pointSize = 40.0f;
    addLaidOutSystem(*page, score, shape);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(PageMarginAdjuster::limitMargin(*page, test.margin, test.wanted), test.withStaff);
    }
}

TEST_F(PageMargins, ADraggedTopMarginStopsAboveTheBottomOneAndItsHandleWithIt)
{
    LayoutButton& top = *page->pageButtonT();
    top.setYPos(30.0f);
    // No staves are on the page, so the limit is 72 + 24 = 96. The handle left at 30 must be moved
    // to 96 as well, or it would no longer mark the margin.
    adjuster.adjustMarginV(*page, &top, false);
    EXPECT_EQ(page->topMargin(), 96.0f);
    EXPECT_EQ(top.yPos(), 96.0f);
    LayoutButton& bottom = *page->pageButtonB();
    bottom.setYPos(-12.0f);
    adjuster.adjustMarginV(*page, &bottom, false);
    EXPECT_EQ(page->bottomMargin(), 0.0f);
    EXPECT_EQ(bottom.yPos(), 0.0f);
}

TEST_F(PageMargins, HorizontalMarginsTakeTheSystemsAlong)
{
    SystemShape shape;
    shape.x1 = 54.0f;
    shape.x2 = 576.0f;
    System& system = addLaidOutSystem(*page, score, shape);
    adjuster.doLeftMargin(*page, 80.0f);
    adjuster.doRightMargin(*page, 540.0f);
    EXPECT_EQ(system.topStaff()->x1(), 80.0f);
    EXPECT_EQ(system.topStaff()->x2(), 540.0f);
    EXPECT_NEAR(system.lastBarline(), 540.0f, 1e-3);
    // A vertical margin centres the systems between the margins instead.
    adjuster.doTopMargin(*page, 600.0f);
    // The space from the top margin, less 16 points, to the first staff must match the space from
    // the last staff to the bottom margin at 72, within 2 points.
    EXPECT_NEAR((600.0f - 16.0f) - system.topStaff()->y1(), system.bottomStaff()->y1() - 72.0f, 2.0f);
}

// The vertical layout kept before a margin drag and given back: staves,
// lyric lines, margins and handles stand exactly where they stood, however the
// page was spaced in between, and the systems' parts follow their staves. A
// page that no longer holds the kept staves is left as it is.
TEST_F(PageMargins, AKeptVerticalLayoutIsGivenBackExactly)
{
    SystemShape shape;
    shape.staves = 2;
    System& first = addLaidOutSystem(*page, score, shape);
    shape.topY1 = 380.0f;
    shape.firstMeasure = 3;
    System& second = addLaidOutSystem(*page, score, shape);
    for (System* system : {&first, &second}) {
        if (system->systemButtonV() == nullptr) {
            system->createButtons();
        }
    }
    ASSERT_EQ(first.lyricButtons().size(), 2u);
    // A lyric line dragged far below its staff, where a float moved away by
    // the staff's distance and back loses its last bits.
    first.lyricButtons()[1]->setYPos(1.37f);
    const PageMarginAdjuster::VerticalLayout kept = PageMarginAdjuster::verticalLayout(*page);
    adjuster.doTopMargin(*page, 651.3f);
    adjuster.doBottomMargin(*page, 90.7f);
    // Guards the test itself: had the staves not moved, giving the layout back would prove
    // nothing.
    ASSERT_NE(PageMarginAdjuster::verticalLayout(*page).staffLines, kept.staffLines);

    ASSERT_TRUE(adjuster.setVerticalLayout(*page, kept));
    const PageMarginAdjuster::VerticalLayout given = PageMarginAdjuster::verticalLayout(*page);
    // Exact comparison is intended here; a tolerance would hide the lost last bits that the 1.37
    // lyric line is there to reveal.
    EXPECT_EQ(given.staffLines, kept.staffLines);
    EXPECT_EQ(given.lyricLines, kept.lyricLines);
    EXPECT_EQ(given.top, kept.top);
    EXPECT_EQ(given.bottom, kept.bottom);
    EXPECT_EQ(given.topHandle, kept.topHandle);
    EXPECT_EQ(given.bottomHandle, kept.bottomHandle);
    // Staff lines are kept in page order, two for each system, so index 3 is the second system's
    // lower staff.
    EXPECT_EQ(second.staffButtons()[1]->yPos(), kept.staffLines[3]);
    EXPECT_EQ(second.systemButtonV()->yPos(), second.topStaff()->top());

    // One staff and its lyric line are dropped, so three kept staves meet four on the page. The
    // call must answer false before changing anything, hence the snapshot taken after the margin
    // moved to 700.
    PageMarginAdjuster::VerticalLayout fewer = kept;
    fewer.staffLines.pop_back();
    fewer.lyricLines.pop_back();
    adjuster.doTopMargin(*page, 700.0f);
    const PageMarginAdjuster::VerticalLayout present = PageMarginAdjuster::verticalLayout(*page);
    EXPECT_FALSE(adjuster.setVerticalLayout(*page, fewer));
    EXPECT_EQ(PageMarginAdjuster::verticalLayout(*page).staffLines, present.staffLines);
    EXPECT_EQ(page->topMargin(), 700.0f);
}

}  // namespace
}  // namespace tessarel
