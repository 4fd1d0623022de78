/*
 * Checks the geometry of a new page and how a page answers questions about its systems, staves and
 * spines. The layout tests share a score with one page, lay systems out on it through a helper,
 * then change the page and query it again. Several lookups go through the score instead of the
 * page, because the score keeps its own measure index, which has to follow when systems are
 * renumbered, moved, removed or put back. Measures count from 0 here and heights grow upwards.
 */
#include "model/pages/Page.h"

#include <gtest/gtest.h>

#include "model/measures/Measure.h"
#include "model/signs/LMMoveableTimeSig.h"
#include "tests/support/SystemTestSupport.h"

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
    // The edge handles don't exist until createPageButtons has run, so this null check must stay
    // ahead of that call.
    EXPECT_EQ(page.pageButtonT(), nullptr);
    page.createPageButtons();
    // The top handle ends at the page's right edge: 612 - 16 = 596. Its rectangle starts 5.5
    // points below the margin line, at 714.5, so the line runs through the handle and not along
    // its edge.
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
    // 582 is 6 points right of the margin at 576, which is already outside the handle.
    EXPECT_FALSE(page.pageButtonR()->contains(582.0f, 780.0f));
}

struct PageLayout : ::testing::Test, ScoreWithPage {
    void SetUp() override
    {
        // The renumbering test goes up to measure 59, so the infos have to reach at least that
        // far.
        addMeasureInfos(score, 100);
        page->createPageButtons();
    }
    // Sets just these four values and leaves the rest of the shape at its defaults. The page holds
    // the system by shared pointer, so the returned reference stays good while further systems are
    // added.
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

TEST_F(PageLayout, RenumberingAfterAnEarlierPageWentAway)
{
    page->setPageNumber(3);
    addSystem(40, 10, 1, 600.0f);
    addSystem(50, 10, 1, 300.0f);
    // Takes 12 off the measure numbers and one off the page number. The page held measures 40 to
    // 59 and now holds 28 to 47; its second system moves from 50 to 38, and the spines inside are
    // renumbered too.
    page->updateAfterDelete(12);
    EXPECT_EQ(page->pageNumber(), 2);
    EXPECT_EQ(page->firstMeasure(), 28);
    EXPECT_EQ(page->lastMeasure(), 47);
    EXPECT_EQ(page->systemList()[0]->firstMeasure(), 28);
    EXPECT_EQ(page->systemList()[0]->lastMeasure(), 37);
    EXPECT_EQ(page->systemList()[1]->firstMeasure(), 38);
    EXPECT_EQ(page->systemList()[1]->systemSpine()[0]->measureNum(), 38);
    EXPECT_EQ(score.findSystemFromMeasure(38), page->systemList()[1].get());
    // Measure 50 opened the second system before the call, so finding it now would mean the score
    // still used the old numbers.
    EXPECT_EQ(score.findSystemFromMeasure(50), nullptr);
}

TEST_F(PageLayout, LookupsFromMeasuresStavesAndSpines)
{
    // The first system holds measures 0 to 2 on two staves, the second measures 3 to 6 on three.
    // Measure 4 is therefore spine 4 - 3 = 1 of the second system.
    System& first = addSystem(0, 3, 2, 600.0f);
    System& second = addSystem(3, 4, 3, 400.0f);
    EXPECT_EQ(page->systemFromMeasure(4), &second);
    EXPECT_EQ(page->getMSpine(4), second.systemSpine()[1].get());
    EXPECT_EQ(page->staffFromMeasureNum(4, 2), second.staffAt(2));
    // Staff indexes count from 0, so index 3 is one past the last of three staves. A bad staff
    // index and a measure off the page both give null.
    EXPECT_EQ(page->staffFromMeasureNum(4, 3), nullptr);
    EXPECT_EQ(page->staffFromMeasureNum(9, 0), nullptr);
    EXPECT_EQ(page->gStaffFromMeasureNum(1, 1), first.staffAt(1));
    EXPECT_EQ(page->numStavesFromMeasure(5), 3);
    EXPECT_EQ(page->numStavesFromMeasure(7), 0);
    EXPECT_EQ(page->bottomStaffFromMeasure(0), first.bottomStaff());
    EXPECT_TRUE(page->firstInSystem(3));
    EXPECT_FALSE(page->firstInSystem(4));
    EXPECT_TRUE(page->lastInSystem(6));
    // Third spine of a system that starts at 3: 3 + 2 = 5.
    EXPECT_EQ(page->findMeasureFromSpine(second.systemSpine()[2].get()), 5);
    MSpine stranger;
    // An unknown spine gives 0, which is also the number of a real measure on this page.
    EXPECT_EQ(page->findMeasureFromSpine(&stranger), 0);
    EXPECT_EQ(page->systemFromStaff(second.staffAt(1)), &second);
    EXPECT_EQ(page->countStaves(), 5);
    // The count includes the staff asked for: two staves of the first system plus this one. A
    // staff that isn't on the page therefore stands out with 0.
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
    // Halfway between the upper system's lowest line and the top of the lower system. The halfway
    // height itself still belongs to the lower system; one point higher belongs to the upper.
    const float middle = 0.5f * (upper.bottomStaff()->y1() + lower.topStaff()->top());
    EXPECT_EQ(page->findSystemFromY(middle), &lower);
    EXPECT_EQ(page->findSystemFromY(middle + 1.0f), &upper);
    EXPECT_EQ(page->findSystemAboveFromY(lower.topStaff()->top() + 1.0f), &upper);
    // Below both systems, the nearest one above is the lower.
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
    auto moved = page->removeLastSystem();
    EXPECT_FALSE(score.layoutIndexIsValid());
    second->insertFirstSystem(moved);
    // Brings the second page's measure range up to date now that it starts with measure 0 and not
    // 3. The lookups below then work although the index was invalid a moment ago.
    second->resetPageMeasures();
    EXPECT_EQ(score.findPageOfMeasure(1), second.get());
    EXPECT_EQ(score.findSystemFromMeasure(1), &first);
    EXPECT_EQ(score.findPageOfSystem(&first), second.get());
    EXPECT_EQ(score.nextSystem(&first), &next);
    EXPECT_EQ(score.findSystemFromMeasure(-1), nullptr);
    EXPECT_EQ(score.findSystemFromMeasure(6), nullptr);
}

TEST_F(PageLayout, CautionaryTimeSignaturesBeforeAMeterChangeAreAddedOnce)
{
    // The signatures are stored as notes in the first voice of each staff, so both staves need
    // their voices before addTimeSignatures runs.
    score.measureMaster().addVoices(2 * ScoreView::voicesPerStaff);
    System& upper = addSystem(0, 3, 2, 600.0f);
    addSystem(3, 3, 2, 400.0f);
    score.measureInfo(3)->setDisplayTimeSig(true);
    score.measureInfo(3)->setTimeSig(3, 4);
    MSpine& last = *upper.systemSpine().back();
    const float x = last.barlineButton()->xPos();
    // Worked out before the call, because addTimeSignatures moves the barline and the measure's
    // end 14 points left.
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
        // The sign sits in measure 2, the last before the change, but shows the meter of measure
        // 3.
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
    // Takes two systems off the end of the page, as the first one is still there afterwards. A
    // count of 0, further down, removes nothing.
    page->deleteSystems(2);
    ASSERT_EQ(page->systemList().size(), 1u);
    EXPECT_EQ(score.findSystemFromMeasure(4), nullptr);
    auto removed = page->removeFirstSystem();
    EXPECT_EQ(removed.get(), &first);
    // Leaving the page takes the handles out of the view, and joining it again brings them back.
    EXPECT_FALSE(first.systemButtonV()->isInView());
    EXPECT_FALSE(first.systemSpine()[0]->barlineButton()->isInView());
    page->insertLastSystem(removed);
    EXPECT_TRUE(first.systemButtonV()->isInView());
    EXPECT_EQ(score.findSystemFromMeasure(1), &first);
    page->deleteSystems(0);
    EXPECT_EQ(page->systemList().size(), 1u);
}

}  // namespace
}  // namespace tessarel
