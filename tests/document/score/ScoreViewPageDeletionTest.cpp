#include <gtest/gtest.h>

#include "document/files/PageViewState.h"
#include "layout/CustomBlockExtra.h"
#include "model/lines/LMImportBPF.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "model/text/LMText.h"
#include "tests/document/DocumentScore.h"
#include "tests/layout/StructureScore.h"
#include "tests/support/SplitScore.h"

namespace tessarel {
namespace {

// A page text on a page of the score.
std::shared_ptr<LMText> pageDeletionText(ScoreView& score, int32_t page)
{
    auto text = std::make_shared<LMText>();
    text->setRoutineCode(LMText::pageTextCode);
    text->setQVScore(&score);
    text->setPageNum(page);
    text->setMeasureNum(score.pageList()[static_cast<std::size_t>(page)]->firstMeasure());
    text->setVoiceNum(0);
    score.addTitleText(*text);
    return text;
}

TEST(PageDeletion, ANilPageFromADamagedFileIsNotAdded)
{
    test::StructureScore s(2, 1, 2, 3);
    const std::size_t pages = s.score.pageList().size();
    s.score.addPage(nullptr);
    EXPECT_EQ(s.score.pageList().size(), pages);
}

TEST(PageDeletion, AMiddlePageGoesWithItsMeasuresAndTheRestCountBack)
{
    // Three pages of two systems of two measures.
    test::StructureScore s(2, 1, 2, 3);
    s.score.addMissingPageViews();
    ASSERT_EQ(s.score.lastPage(), 3);
    auto later = s.note(9, 1.0f);
    auto earlier = s.note(2, 0.0f);
    auto doomedNote = s.note(5, 0.0f);
    auto onPage = pageDeletionText(s.score, 1);
    auto afterPage = pageDeletionText(s.score, 2);
    s.score.setCursor(1, 5);

    ASSERT_TRUE(s.score.deleteThisPage());

    EXPECT_EQ(s.score.lastPage(), 2);
    EXPECT_EQ(s.score.measureMaster().measureCount(), 8);
    for (const auto& voice : s.score.voices())
        EXPECT_EQ(voice.size(), 8u);
    EXPECT_EQ(s.score.pageList()[1]->firstMeasure(), 4);
    EXPECT_EQ(s.score.pageList()[1]->pageNumber(), 1);
    ASSERT_EQ(s.score.pageViewList().size(), 2u);
    EXPECT_EQ(s.score.pageViewList()[1]->pageNumber(), 1);
    EXPECT_EQ(earlier->measureNum(), 2);
    EXPECT_EQ(later->measureNum(), 5);
    const auto& held = s.score.measureMaster().measureAt(0, 5)->noteList();
    EXPECT_NE(std::find(held.begin(), held.end(), later), held.end());
    // The text on the page went; the one after it is on the deleted page's index.
    const auto& titles = s.score.titleList();
    EXPECT_EQ(std::find(titles.begin(), titles.end(), onPage), titles.end());
    ASSERT_NE(std::find(titles.begin(), titles.end(), afterPage), titles.end());
    EXPECT_EQ(afterPage->onPage(), 1);
    // The page before is shown and current.
    EXPECT_EQ(s.score.cPage(), 0);
    EXPECT_EQ(s.score.cMeasure(), 0);
    (void)doomedNote;
}

TEST(PageDeletion, TheFirstPageGoneLeavesThePageShownCurrent)
{
    struct Case {
        const char* name;
        int32_t pages;
        int32_t pagesAfter;
    };
    // A one-page score gets a page first, so it never loses its only page.
    const Case cases[] = {{"of two", 2, 1}, {"of three", 3, 2}, {"the only page", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::StructureScore s(1, 1, 2, c.pages);
        s.score.addMissingPageViews();
        s.score.setCursor(0, 0);
        ASSERT_TRUE(s.score.deleteThisPage());
        EXPECT_EQ(s.score.lastPage(), c.pagesAfter);
        EXPECT_EQ(s.score.cPage(), 0);
        EXPECT_LT(s.score.cPage(), s.score.lastPage());
        EXPECT_EQ(s.score.pageList()[0]->firstMeasure(), 0);
        EXPECT_EQ(s.score.pageList()[0]->pageNumber(), 0);
    }
}

TEST(PageDeletion, ACrescendoIntoTheDeletedPageEndsAQuarterBeatBeforeThePage)
{
    // Page 0: systems of measures 0-2 and 3-5; page 1: 6-8; page 2: 9-11.
    test::SplitScore s({{600.0f, 420.0f}, {600.0f}, {600.0f}});
    // From measure 4 (second system of page 0) into measure 7 (page 1).
    auto cresc = s.place(LMGraphics::hairpinCode, 4, 1.0f, -4, 7, 2.0f, -4);
    ASSERT_EQ(cresc->isSplit(), LMGraphics::SplitCresc);
    // From the first system of page 0 into the page as well.
    auto longCresc = s.place(LMGraphics::hairpinCode, 1, 1.0f, -4, 6, 1.0f, -4);
    ASSERT_EQ(longCresc->isSplit(), LMGraphics::SplitCresc);

    ASSERT_TRUE(s.score.deletePageAt(1));

    // A quarter beat before the end of measure 5, the last before the page;
    // both ends now lie on one system: it is split no more.
    EXPECT_EQ(cresc->measureNum2(), 5);
    EXPECT_FLOAT_EQ(cresc->beatPos2(), 3.75f);
    EXPECT_EQ(cresc->isSplit(), LMGraphics::NotSplit);
    EXPECT_EQ(cresc->staffAssoc2(), nullptr);
    // The other still crosses a system break.
    EXPECT_EQ(longCresc->measureNum2(), 5);
    EXPECT_FLOAT_EQ(longCresc->beatPos2(), 3.75f);
    EXPECT_EQ(longCresc->isSplit(), LMGraphics::SplitCresc);
    EXPECT_EQ(longCresc->staffAssoc2(), s.score.findSystemFromMeasure(5)->findStaffObjWithGNum(0));
}

TEST(PageDeletion, WhereMeasuresStart)
{
    test::StructureScore s(2, 1, 3, 2);
    struct Case {
        int32_t measure;
        int32_t page;
        bool system;
    };
    const Case cases[] = {{0, 0, true}, {1, -1, false}, {3, -1, true}, {4, -1, false}, {6, 1, true}, {11, -1, false},
        {12, -1, false}, {-1, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measure);
        EXPECT_EQ(s.score.measureStartsPage(c.measure), c.page);
        EXPECT_EQ(s.score.measureStartsSystem(c.measure), c.system);
        EXPECT_EQ(s.score.isFirstMeasureOnPage(c.measure, 1), c.measure == 6);
    }
}

TEST(PageDeletion, LumoraStaffPositionsAndTheStaffCounter)
{
    test::StructureScore s(1, 1, 1, 1);
    std::vector<int16_t> record(100, 0);
    record[86] = 500;
    record[0] = 100;  // 0.75 x 400 = 300
    record[1] = 499;  // 0.75 rounds to 1
    record[2] = 0;  // stays 0
    record[40] = 510;  // -7.5 rounds away from zero
    s.score.loadLMStaffData(record);
    EXPECT_EQ(s.score.getLMGlobalStaffPosAt(0), 300);
    EXPECT_EQ(s.score.getLMGlobalStaffPosAt(1), 1);
    EXPECT_EQ(s.score.getLMGlobalStaffPosAt(2), 0);
    EXPECT_EQ(s.score.getLMGlobalStaffPosAt(40), iRound(-7.5f));
    EXPECT_EQ(s.score.getLMGlobalStaffPosAt(41), 0);
    EXPECT_EQ(s.score.getLMGlobalStaffPosAt(-1), 0);
    // A record too short for its reference leaves every entry 0.
    s.score.loadLMStaffData(std::vector<int16_t>(50, 7));
    EXPECT_EQ(s.score.getLMGlobalStaffPosAt(0), 0);

    s.score.resetStaffCounter();
    s.score.incStaffCounter();
    s.score.incStaffCounter();
    EXPECT_EQ(s.score.getStaffCounter(), 2);
    s.score.resetStaffCounter();
    EXPECT_EQ(s.score.getStaffCounter(), 0);
}

TEST(PageDeletion, ABreakPointFunctionReachingPastTheNewEndStopsAtIt)
{
    // Pages of two systems of four measures: 0-7, 8-15, 16-23.
    test::DocumentShape shape;
    shape.pages = 3;
    test::DocumentScore s(shape);
    auto function = std::make_shared<LMImportBPF>();
    LMStaff& start = s.staffOf(5);
    function->setPointSize(start.pointSize());
    function->setStaffAssoc(&start);
    function->setMeasureNum(5);
    function->setCoords(s.xAt(5, 0.0f), start.y1(), s.xAt(6, 0.0f), start.y1() + LMImportBPF::defaultHeight);
    s.score.measureMaster().measureAt(0, 5)->addImage(function);
    function->attachToScore(&s.score);
    // Twelve measures and two beats on: measure 17, on the last page.
    function->adjustBPFDuration(50.0f);
    ASSERT_EQ(function->measureNum2(), 17);

    ASSERT_TRUE(s.score.deletePageAt(1));

    // Sixteen measures are left; the end is placed again from the start and
    // lands at the end of the score, not on a measure that is gone.
    ASSERT_EQ(s.score.measureMaster().measureCount(), 16);
    EXPECT_EQ(function->measureNum2(), 15);
    EXPECT_GE(function->x2(), s.xAt(15, 0.0f));
    EXPECT_LE(function->x2(), s.xAt(15, 4.0f));
}

TEST(PageDeletion, SplitGraphicsFiledInTheDeletedMeasuresLeaveTheList)
{
    // Page 0: systems of measures 0-2 and 3-5; page 1: 6-8; page 2: 9-11.
    test::SplitScore s({{600.0f, 420.0f}, {600.0f, 420.0f}, {600.0f}});
    // Filed on page 1 and split there; filed on page 0 and split there.
    auto inside = s.place(LMGraphics::hairpinCode, 7, 1.0f, -4, 10, 1.0f, -4);
    auto before = s.place(LMGraphics::hairpinCode, 1, 1.0f, -4, 4, 1.0f, -4);
    const auto listed = [&](const LMImage* graphic) {
        const auto all = s.score.splitGraphics();
        return std::find(all.begin(), all.end(), graphic) != all.end();
    };
    ASSERT_TRUE(listed(inside.get()));
    ASSERT_TRUE(listed(before.get()));

    s.score.checkSplitGraphicsInDelete(6, 11);

    EXPECT_FALSE(listed(inside.get()));
    EXPECT_TRUE(listed(before.get()));
}

TEST(PageDeletion, TheExtraSetUpClears)
{
    test::StructureScore s(1, 1, 1, 1);
    CustomBlockExtra& extra = s.score.scoreSetup().customBlockExtra();
    extra.indentFirstSystem = true;
    extra.useAbbreviatedLabels = true;
    extra.thirdLabels[0] = {'V', 'l', 'n'};
    extra.fourthLabels[79] = {'V', 'c'};

    s.score.initCustomBlockExtra();

    EXPECT_FALSE(extra.indentFirstSystem);
    EXPECT_FALSE(extra.useAbbreviatedLabels);
    for (std::size_t i = 0; i < CustomBlockExtra::labelCount; ++i) {
        EXPECT_EQ(CustomBlock::labelText(extra.thirdLabels, i), "");
        EXPECT_EQ(CustomBlock::labelText(extra.fourthLabels, i), "");
    }
}

}  // namespace
}  // namespace tessarel
