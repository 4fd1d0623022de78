#include "layout/PageMarginAdjuster.h"

#include <gtest/gtest.h>

#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

struct PageMargins : ::testing::Test, ScoreWithPage {
    PageMarginAdjuster adjuster {LayoutContext::of(score)};

    void SetUp() override
    {
        addMeasureInfos(score, 100);
        page->createPageButtons();
    }
};

TEST_F(PageMargins, NewSizeKeepsTopAndRightMarginsFromTheirEdges)
{
    adjuster.newSize(*page, 595.0f, 842.0f);
    EXPECT_EQ(page->topMargin(), 770.0f);
    EXPECT_EQ(page->rightMargin(), 559.0f);
    EXPECT_EQ(page->bottomMargin(), 72.0f);
    EXPECT_EQ(page->leftMargin(), 54.0f);
    EXPECT_EQ(page->pageButtonT()->x(), 595.0f - 16.0f);
    EXPECT_EQ(page->pageButtonT()->y(), 770.0f - 5.5f);
    EXPECT_EQ(page->pageButtonR()->x(), 559.0f - 5.5f);
    EXPECT_EQ(page->pageButtonR()->y(), 842.0f - 16.0f);
}

TEST_F(PageMargins, BottomMarginIsNeverNegative)
{
    adjuster.doBottomMargin(*page, -5.0f);
    EXPECT_EQ(page->bottomMargin(), 0.0f);
    EXPECT_EQ(page->pageButtonB()->yPos(), 0.0f);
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
        EXPECT_EQ((adjuster.*test.undo)(*page, 100.0f), test.before);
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
    for (const auto& page : {second, third}) {
        page->createPageButtons();
    }
    LayoutButton& handle = *second->pageButtonR();
    handle.setXPos(500.0f);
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
    EXPECT_NEAR((600.0f - 16.0f) - system.topStaff()->y1(), system.bottomStaff()->y1() - 72.0f, 2.0f);
}

}  // namespace
}  // namespace tessarel
