#include "model/pages/Page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/SystemTestSupport.h"
#include "model/signs/LMMoveableTimeSig.h"
#include "model/measures/Measure.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

TEST(PageDefaults, ANewPageIsLetterSizeWithItsMargins)
{
    Page page;
    EXPECT_EQ(page.pageWidth(), 612.0f);
    EXPECT_EQ(page.pageHeight(), 792.0f);
    EXPECT_EQ(page.topMargin(), 720.0f);
    EXPECT_EQ(page.bottomMargin(), 72.0f);
    EXPECT_EQ(page.leftMargin(), 54.0f);
    EXPECT_EQ(page.rightMargin(), 576.0f);
    EXPECT_EQ(page.cursorPos(), 120.0f);
    EXPECT_TRUE(page.systemList().empty());
    EXPECT_EQ(page.pageButtonT(), nullptr);
    page.createPageButtons();
    EXPECT_EQ(page.pageButtonT()->x(), 612.0f - 16.0f);
    EXPECT_EQ(page.pageButtonT()->y(), 720.0f - 5.5f);
    EXPECT_EQ(page.pageButtonL()->x(), 54.0f - 5.5f);
    EXPECT_EQ(page.pageButtonL()->y(), 792.0f - 16.0f);
    EXPECT_EQ(page.pageButtonR()->xPos(), 576.0f);
    EXPECT_EQ(page.pageButtonB()->yPos(), 72.0f);
    EXPECT_TRUE(page.isTopMargin(page.pageButtonT()));
    EXPECT_TRUE(page.isRightMargin(page.pageButtonR()));
    EXPECT_FALSE(page.isRightMargin(page.pageButtonL()));
    // The view hit-tests a handle by its rectangle.
    EXPECT_TRUE(page.pageButtonR()->contains(576.0f, 780.0f));
    EXPECT_FALSE(page.pageButtonR()->contains(582.0f, 780.0f));
}

struct PageLayout : ::testing::Test, ScoreWithPage {
    void SetUp() override
    {
        addMeasureInfos(score, 100);
        page->createPageButtons();
    }
    System& addSystem(int32_t first, int32_t measures, int32_t staves, float topY1)
    {
        SystemShape shape;
        shape.firstMeasure = first;
        shape.measures = measures;
        shape.staves = staves;
        shape.topY1 = topY1;
        return addLaidOutSystem(*page, score, shape);
    }
};

TEST_F(PageLayout, NewSizeKeepsTopAndRightMarginsFromTheirEdges)
{
    page->newSize(595.0f, 842.0f);
    EXPECT_EQ(page->topMargin(), 770.0f);
    EXPECT_EQ(page->rightMargin(), 559.0f);
    EXPECT_EQ(page->bottomMargin(), 72.0f);
    EXPECT_EQ(page->leftMargin(), 54.0f);
    EXPECT_EQ(page->pageButtonT()->x(), 595.0f - 16.0f);
    EXPECT_EQ(page->pageButtonT()->y(), 770.0f - 5.5f);
    EXPECT_EQ(page->pageButtonR()->x(), 559.0f - 5.5f);
    EXPECT_EQ(page->pageButtonR()->y(), 842.0f - 16.0f);
}

TEST_F(PageLayout, BottomMarginIsNeverNegative)
{
    page->doBottomMargin(-5.0f);
    EXPECT_EQ(page->bottomMargin(), 0.0f);
    EXPECT_EQ(page->pageButtonB()->yPos(), 0.0f);
    EXPECT_EQ(page->undoPageBButton(40.0f), 0.0f);
    EXPECT_EQ(page->bottomMargin(), 40.0f);
}

TEST_F(PageLayout, OptionAppliesAMarginToEveryLaterPage)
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
    second->adjustMarginH(&handle, false);
    EXPECT_EQ(second->rightMargin(), 500.0f);
    EXPECT_EQ(third->rightMargin(), 576.0f);
    handle.setXPos(480.0f);
    second->adjustMarginH(&handle, true);
    EXPECT_EQ(second->rightMargin(), 480.0f);
    EXPECT_EQ(third->rightMargin(), 480.0f);
    EXPECT_EQ(page->rightMargin(), 576.0f);
    // A top handle given to the horizontal adjustment is not a horizontal margin.
    second->adjustMarginH(second->pageButtonT(), true);
    EXPECT_EQ(second->rightMargin(), 480.0f);
}

TEST_F(PageLayout, CentringSpacesSystemTopsEquallyAndKeepsInnerDistances)
{
    System& a = addSystem(0, 3, 2, 600.0f);
    System& b = addSystem(3, 3, 3, 500.0f);
    System& c = addSystem(6, 3, 2, 300.0f);
    const float innerB = b.staffAt(0)->y1() - b.staffAt(1)->y1();
    page->centreSystems();
    const float firstGap = a.topStaff()->y1() - b.topStaff()->y1();
    const float secondGap = b.topStaff()->y1() - c.topStaff()->y1();
    EXPECT_NEAR(firstGap, secondGap, 2.0f);
    EXPECT_NEAR(a.topStaff()->y1(), 720.0f - 16.0f, 2.0f);
    EXPECT_NEAR(b.staffAt(0)->y1() - b.staffAt(1)->y1(), innerB, 2.0f);
    EXPECT_EQ(page->bottomMargin(), c.bottomStaff()->y1());
    EXPECT_EQ(page->pageButtonB()->yPos(), c.bottomStaff()->y1());
}

TEST_F(PageLayout, CentringASingleSystemPlacesItMidwayBetweenTheMargins)
{
    System& only = addSystem(0, 3, 2, 600.0f);
    page->centreSystems();
    const float top = only.topStaff()->y1();
    const float bottom = only.bottomStaff()->y1();
    ASSERT_TRUE(std::isfinite(top));
    EXPECT_NEAR((720.0f - 16.0f) - top, bottom - 72.0f, 2.0f);
    EXPECT_EQ(page->bottomMargin(), 72.0f);
    // A second run finds the system where the first left it.
    page->centreSystems();
    EXPECT_EQ(only.topStaff()->y1(), top);
}

TEST_F(PageLayout, SpacingAnEmptyPageChangesNothing)
{
    page->centreSystems();
    page->repositionSystems();
    page->resetPageMeasures();
    page->resetBottomMargin();
    EXPECT_EQ(page->removeFirstSystem(false), nullptr);
    EXPECT_EQ(page->removeLastSystem(false), nullptr);
    EXPECT_EQ(page->findSystemFromY(100.0f), nullptr);
    EXPECT_EQ(page->bottomMargin(), 72.0f);
}

TEST_F(PageLayout, RepositioningPlacesEveryStaffAtEqualGaps)
{
    addSystem(0, 3, 3, 600.0f);
    addSystem(3, 3, 3, 300.0f);
    page->repositionSystems();
    // Each staff snaps to its grid (2 points at size 16) before the next gap.
    const float gap = (720.0f - 16.0f - 72.0f) / 5.0f;
    std::vector<float> ys;
    for (const auto& system : page->systemList()) {
        for (const auto& staff : system->staffList()) {
            ys.push_back(staff->y1());
        }
    }
    ASSERT_EQ(ys.size(), 6u);
    EXPECT_EQ(ys.front(), 704.0f);
    for (std::size_t i = 1; i < ys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(ys[i - 1] - ys[i], gap, 2.0f);
    }
    EXPECT_EQ(page->bottomMargin(), page->systemList().back()->bottomStaff()->y1());
}

TEST_F(PageLayout, RenumberingAfterAnEarlierPageWentAway)
{
    page->setPageNumber(3);
    addSystem(40, 10, 1, 600.0f);
    addSystem(50, 10, 1, 300.0f);
    page->updateAfterDelete(12);
    EXPECT_EQ(page->pageNumber(), 2);
    EXPECT_EQ(page->firstMeasure(), 28);
    EXPECT_EQ(page->lastMeasure(), 47);
    EXPECT_EQ(page->systemList()[0]->firstMeasure(), 28);
    EXPECT_EQ(page->systemList()[0]->lastMeasure(), 37);
    EXPECT_EQ(page->systemList()[1]->firstMeasure(), 38);
    EXPECT_EQ(page->systemList()[1]->systemSpine()[0]->measureNum(), 38);
    EXPECT_EQ(score.findSystemFromMeasure(38), page->systemList()[1].get());
    EXPECT_EQ(score.findSystemFromMeasure(50), nullptr);
}

TEST_F(PageLayout, LookupsFromMeasuresStavesAndSpines)
{
    System& first = addSystem(0, 3, 2, 600.0f);
    System& second = addSystem(3, 4, 3, 400.0f);
    EXPECT_EQ(page->systemFromMeasure(4), &second);
    EXPECT_EQ(page->getMSpine(4), second.systemSpine()[1].get());
    EXPECT_EQ(page->staffFromMeasureNum(4, 2), second.staffAt(2));
    EXPECT_EQ(page->staffFromMeasureNum(4, 3), nullptr);
    EXPECT_EQ(page->staffFromMeasureNum(9, 0), nullptr);
    EXPECT_EQ(page->gStaffFromMeasureNum(1, 1), first.staffAt(1));
    EXPECT_EQ(page->numStavesFromMeasure(5), 3);
    EXPECT_EQ(page->numStavesFromMeasure(7), 0);
    EXPECT_EQ(page->bottomStaffFromMeasure(0), first.bottomStaff());
    EXPECT_TRUE(page->firstInSystem(3));
    EXPECT_FALSE(page->firstInSystem(4));
    EXPECT_TRUE(page->lastInSystem(6));
    EXPECT_EQ(page->findMeasureFromSpine(second.systemSpine()[2].get()), 5);
    MSpine stranger;
    EXPECT_EQ(page->findMeasureFromSpine(&stranger), 0);
    EXPECT_EQ(page->systemFromStaff(second.staffAt(1)), &second);
    EXPECT_EQ(page->countStaves(), 5);
    EXPECT_EQ(page->countStavesTo(second.staffAt(0)), 3);
    LMStaff loose;
    EXPECT_EQ(page->countStavesTo(&loose), 0);
    EXPECT_FALSE(page->hasStaff(&loose));
    EXPECT_FLOAT_EQ(page->lyricPositionOnStaff(first.staffAt(0)), first.staffAt(0)->y1() - 20.0f);
    EXPECT_EQ(page->lyricPositionOnStaff(&loose), 0.0f);
}

TEST_F(PageLayout, SystemsFromAHeight)
{
    System& upper = addSystem(0, 3, 2, 600.0f);
    System& lower = addSystem(3, 3, 2, 400.0f);
    const float middle = 0.5f * (upper.bottomStaff()->y1() + lower.topStaff()->top());
    EXPECT_EQ(page->findSystemFromY(middle), &lower);
    EXPECT_EQ(page->findSystemFromY(middle + 1.0f), &upper);
    EXPECT_EQ(page->findSystemAboveFromY(lower.topStaff()->top() + 1.0f), &upper);
    EXPECT_EQ(page->findSystemAboveFromY(100.0f), &lower);
}

TEST_F(PageLayout, TheScoreIndexFollowsLayoutChanges)
{
    auto second = std::make_shared<Page>();
    score.addPage(second);
    System& first = addSystem(0, 3, 1, 600.0f);
    SystemShape shape;
    shape.firstMeasure = 3;
    System& next = addLaidOutSystem(*second, score, shape);
    EXPECT_EQ(score.findPageOfMeasure(4), second.get());
    EXPECT_EQ(score.pageIndexOfMeasure(1), 0);
    EXPECT_EQ(score.spineFromMeasure(5), next.systemSpine()[2].get());
    EXPECT_TRUE(score.layoutIndexIsValid());

    // Moving a system to the next page invalidates the index.
    auto moved = page->removeLastSystem(false);
    EXPECT_FALSE(score.layoutIndexIsValid());
    second->insertFirstSystem(moved, false);
    second->resetPageMeasures();
    EXPECT_EQ(score.findPageOfMeasure(1), second.get());
    EXPECT_EQ(score.findSystemFromMeasure(1), &first);
    EXPECT_EQ(score.findPageOfSystem(&first), second.get());
    EXPECT_EQ(score.nextSystem(&first), &next);
    EXPECT_EQ(score.findSystemFromMeasure(-1), nullptr);
    EXPECT_EQ(score.findSystemFromMeasure(6), nullptr);
}

TEST_F(PageLayout, SpaceAfterASystem)
{
    System& upper = addSystem(0, 3, 2, 600.0f);
    System& lower = addSystem(3, 3, 2, 300.0f);
    page->setSpaceAfterSystem(0, 50.0f);
    EXPECT_FLOAT_EQ(lower.topStaff()->top(), upper.bottomStaff()->y1() - 50.0f);
    const float before = lower.topStaff()->y1();
    page->setSpaceAfterSystem(1, 10.0f);
    page->setSpaceNoDrawWith(&lower, 10.0f);
    EXPECT_EQ(lower.topStaff()->y1(), before);
}

TEST_F(PageLayout, CautionaryTimeSignaturesBeforeAMeterChangeAreAddedOnce)
{
    score.measureMaster().addVoices(2 * ScoreView::voicesPerStaff);
    System& upper = addSystem(0, 3, 2, 600.0f);
    addSystem(3, 3, 2, 400.0f);
    score.measureInfo(3)->setDisplayTimeSig(true);
    score.measureInfo(3)->setTimeSig(3, 4);
    MSpine& last = *upper.systemSpine().back();
    const float x = last.barlineButton()->xPos();
    const float beat = last.calBeatPos(x + 7.0f);
    page->addTimeSignatures();
    EXPECT_FLOAT_EQ(last.barlineButton()->xPos(), x - 14.0f);
    EXPECT_FLOAT_EQ(last.endMeasure(), x - 14.0f);
    for (int32_t staff = 0; staff < 2; ++staff) {
        SCOPED_TRACE(staff);
        const Measure& measure = *score.measureMaster().measureAt(staff * ScoreView::voicesPerStaff, 2);
        ASSERT_EQ(measure.noteList().size(), 1u);
        const auto* signature = dynamic_cast<const LMMoveableTimeSig*>(measure.noteList()[0].get());
        ASSERT_NE(signature, nullptr);
        // Placed 7 points right of the old barline, it then follows its beat.
        EXPECT_EQ(signature->beatPos(), beat);
        EXPECT_EQ(signature->measureNum(), 2);
        EXPECT_EQ(signature->y1(), upper.staffAt(staff)->midLine());
        EXPECT_EQ(signature->staffAssoc(), upper.staffAt(staff));
        EXPECT_EQ(signature->num(), score.measureInfo(3)->encodeNum());
    }
    // A second run adds nothing and leaves the barline.
    page->addTimeSignatures();
    EXPECT_FLOAT_EQ(last.barlineButton()->xPos(), x - 14.0f);
    EXPECT_EQ(score.measureMaster().measureAt(0, 2)->noteList().size(), 1u);

    // Without a meter change, or on a page of one system, nothing happens.
    score.measureInfo(3)->setDisplayTimeSig(false);
    page->addTimeSignatures();
    EXPECT_FLOAT_EQ(last.barlineButton()->xPos(), x - 14.0f);
}

TEST_F(PageLayout, SystemsLeavingAndJoiningThePage)
{
    System& first = addSystem(0, 3, 2, 600.0f);
    addSystem(3, 3, 2, 400.0f);
    addSystem(6, 3, 2, 200.0f);
    EXPECT_EQ(page->nextSystem(&first), page->systemList()[1].get());
    EXPECT_EQ(page->prevSystem(&first), nullptr);
    page->deleteSystems(2, false);
    ASSERT_EQ(page->systemList().size(), 1u);
    EXPECT_EQ(score.findSystemFromMeasure(4), nullptr);
    auto removed = page->removeFirstSystem(false);
    EXPECT_EQ(removed.get(), &first);
    EXPECT_FALSE(first.systemButtonV()->isInView());
    EXPECT_FALSE(first.systemSpine()[0]->barlineButton()->isInView());
    page->insertLastSystem(removed, true);
    EXPECT_TRUE(first.systemButtonV()->isInView());
    EXPECT_EQ(score.findSystemFromMeasure(1), &first);
    page->deleteSystems(0, false);
    EXPECT_EQ(page->systemList().size(), 1u);
}

}  // namespace
}  // namespace tessarel
