#include "model/pages/System.h"

#include <gtest/gtest.h>

#include "tests/support/SystemTestSupport.h"
#include "model/signs/LMBrace.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMTimeSig.h"
#include "model/measures/Measure.h"
#include "model/pages/SystemTimeSig.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/core/Utilities.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

struct SystemSpine : ::testing::Test, ScoreWithPage {
    void SetUp() override { addMeasureInfos(score, 12); }
};

TEST_F(SystemSpine, EqualSharesAfterTheIndent)
{
    System& system = addLaidOutSystem(*page, score, SystemShape {});
    const auto& spines = system.systemSpine();
    ASSERT_EQ(spines.size(), 3u);
    const float starts[] {12.0f, 174.667f, 337.333f};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(spines[i]->xStart(), starts[i], 1e-3);
        EXPECT_NEAR(spines[i]->mWidth(), 162.667f, 1e-3);
        EXPECT_EQ(spines[i]->measureNum(), static_cast<int32_t>(i));
        EXPECT_EQ(spines[i]->system(), &system);
    }
    EXPECT_FLOAT_EQ(system.lastBarline(), 550.0f);
    EXPECT_FLOAT_EQ(spines.back()->barline()->x1(), 550.0f);
}

TEST_F(SystemSpine, SpatialScoresWidenTheIndent)
{
    score.setSpatialScore(true);
    EXPECT_NEAR(addLaidOutSystem(*page, score, SystemShape {}).systemSpine()[0]->xStart(), 20.0f, 1e-4);
}

TEST_F(SystemSpine, CommonAndCutTime)
{
    SystemShape shape;
    shape.numerator = -34;
    const MSpine& common = *addLaidOutSystem(*page, score, shape).systemSpine()[0];
    EXPECT_EQ(common.numBeats(), 4);
    EXPECT_EQ(common.beatType(), 4);
    shape.numerator = -33;
    const MSpine& cut = *addLaidOutSystem(*page, score, shape).systemSpine()[0];
    EXPECT_EQ(cut.numBeats(), 2);
    EXPECT_EQ(cut.beatType(), 2);
}

TEST_F(SystemSpine, PastKeySignature)
{
    System& system = addLaidOutSystem(*page, score, SystemShape {});
    EXPECT_NEAR(system.pastKeySig(0), 12.0f, 1e-4);
    EXPECT_EQ(system.pastKeySig(1), 0.0f);
    score.setSpatialScore(true);
    EXPECT_NEAR(system.pastKeySig(1), 8.0f, 1e-4);
}

TEST_F(SystemSpine, InsertingAndDeletingMeasuresInside)
{
    System& system = addLaidOutSystem(*page, score, SystemShape {});
    system.insertSpineAfter(1);
    ASSERT_EQ(system.mInSystem(), 4);
    ASSERT_EQ(system.systemSpine().size(), 4u);
    EXPECT_EQ(system.systemSpine()[2]->measureNum(), 2);
    EXPECT_FLOAT_EQ(system.lastBarline(), 550.0f);
    EXPECT_EQ(score.findSystemFromMeasure(3), &system);
    // Each measure starts where the previous one ends.
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_NEAR(system.systemSpine()[i]->startMeasure(), system.systemSpine()[i - 1]->endMeasure(), 1e-3);
    }
    system.deleteSpineAt(0);
    EXPECT_EQ(system.mInSystem(), 3);
    EXPECT_FLOAT_EQ(system.lastBarline(), 550.0f);
    EXPECT_NEAR(system.systemSpine()[0]->xStart(), 12.0f, 1e-4);
}

TEST_F(SystemSpine, MeasuresLeavingAndEnteringAtTheEnds)
{
    System& first = addLaidOutSystem(*page, score, SystemShape {});
    SystemShape shape;
    shape.firstMeasure = 3;
    System& second = addLaidOutSystem(*page, score, shape);
    auto moved = first.removeLastMeasureOnly();
    ASSERT_NE(moved, nullptr);
    second.insertFirstMeasureOnly(moved);
    EXPECT_EQ(first.lastMeasure(), 1);
    EXPECT_EQ(second.firstMeasure(), 2);
    EXPECT_EQ(second.mInSystem(), 4);
    EXPECT_EQ(moved->system(), &second);
    EXPECT_EQ(score.findSystemFromMeasure(2), &second);
    EXPECT_EQ(score.spineFromMeasure(2), moved.get());
    EXPECT_EQ(page->firstMeasure(), 0);
    EXPECT_EQ(page->lastMeasure(), 5);

    System empty;
    EXPECT_EQ(empty.removeFirstMeasureOnly(), nullptr);
    EXPECT_EQ(empty.removeLastMeasureOnly(), nullptr);
}

TEST_F(SystemSpine, BraceSetsByKind)
{
    struct Row {
        int32_t staves;
        int32_t kind;
        int32_t code;
        int32_t start;
        int32_t end;
    };
    for (const Row& row : {Row {1, 2, 9, 0, 0}, Row {4, 2, 9, 2, 3}, Row {3, 0, 9, 0, 2}, Row {3, 1, 6, 0, 2},
             Row {3, 3, 7, 0, 2}}) {
        SCOPED_TRACE(std::to_string(row.staves) + " staves, kind " + std::to_string(row.kind));
        SystemShape shape;
        shape.staves = row.staves;
        System& system = addLaidOutSystem(*page, score, shape);
        system.createBrace(row.kind);
        const LMSystemBrace& brace = system.brace();
        EXPECT_EQ(brace.routineCode(), 5);
        EXPECT_EQ(brace.x1(), 50.0f);
        ASSERT_EQ(brace.braceList().size(), 1u);
        EXPECT_EQ(brace.braceList()[0]->routineCode(), row.code);
        EXPECT_EQ(brace.braceList()[0]->startStaff(), row.start);
        EXPECT_EQ(brace.braceList()[0]->endStaff(), row.end);
    }
    SystemShape shape;
    shape.staves = 5;
    System& system = addLaidOutSystem(*page, score, shape);
    score.braceSetup().data = {};
    score.braceSetup().data[0] = 2;
    score.braceSetup().data[1] = 9;
    score.braceSetup().type[0] = 2;
    score.braceSetup().data[2] = 7;
    score.braceSetup().data[3] = 8;
    system.createBrace(5);
    ASSERT_EQ(system.brace().braceList().size(), 1u);
    EXPECT_EQ(system.brace().braceList()[0]->routineCode(), 8);
    EXPECT_EQ(system.brace().braceList()[0]->endStaff(), 4);
    system.createBrace(4);
    EXPECT_TRUE(system.brace().braceList().empty());
}

TEST_F(SystemSpine, ANewMeterKeepsThePlaceAndTheBarline)
{
    System& system = addLaidOutSystem(*page, score, SystemShape {});
    MSpine* old = system.systemSpine()[1].get();
    const auto barline = old->barline();
    const float start = old->xStart();
    system.changeMSpine(1, -33, 0);
    const MSpine& changed = *system.systemSpine()[1];
    EXPECT_NE(&changed, old);
    EXPECT_EQ(changed.numBeats(), 2);
    EXPECT_EQ(changed.beatType(), 2);
    EXPECT_EQ(changed.barline(), barline);
    EXPECT_EQ(changed.xStart(), start);
    EXPECT_EQ(score.spineFromMeasure(1), &changed);
    EXPECT_EQ(changed.spineButtons().size(), 3u);
}

TEST_F(SystemSpine, RebuildingSharesTheWidthByBeatSpace)
{
    score.measureInfo(1)->setTimeSig(2, 4);
    System& system = addLaidOutSystem(*page, score, SystemShape {});
    system.rebuildSystemSpine();
    const auto& spines = system.systemSpine();
    EXPECT_EQ(spines[1]->numBeats(), 2);
    const float ratio = score.measureInfo(1)->beatSpace() / score.measureInfo(0)->beatSpace();
    EXPECT_NEAR(spines[1]->mWidth() / spines[0]->mWidth(), ratio, 1e-4);
    EXPECT_NEAR(spines[2]->endMeasure(), 550.0f, 1e-3);
    EXPECT_NEAR(spines[1]->startMeasure(), spines[0]->endMeasure(), 1e-3);
}

TEST_F(SystemSpine, RebuildingExceptTheIndentKeepsButtonsAndSpacing)
{
    score.measureInfo(1)->setTimeSig(2, 4);
    System& system = addLaidOutSystem(*page, score, SystemShape {});
    const auto& spines = system.systemSpine();
    spines[0]->createBeatPoint(1.5f);
    const LayoutButton* button = spines[0]->spineButtons()[1].get();
    const Beat* beat = spines[0]->beats()[1].get();
    const int32_t offset = spines[0]->calcFirstBeatOffset();
    const float firstBeat = spines[0]->firstBeatPos();
    system.rebuildSystemSpineExceptIndent();

    EXPECT_EQ(spines[1]->numBeats(), 2);
    EXPECT_EQ(spines[1]->spineButtons().size(), 3u);
    const float ratio = score.measureInfo(1)->beatSpace() / score.measureInfo(0)->beatSpace();
    EXPECT_NEAR(spines[1]->mWidth() / spines[0]->mWidth(), ratio, 1e-4);
    EXPECT_NEAR(spines[0]->xStart(), 12.0f, 1e-4);
    EXPECT_NEAR(spines[2]->endMeasure(), 550.0f, 1e-3);
    EXPECT_NEAR(spines[1]->startMeasure(), spines[0]->endMeasure(), 1e-3);
    // No room of 2000 units: the measure is the first-beat offset and its beats.
    EXPECT_EQ(spines[0]->mUnits(), offset + 4 * 4800);
    EXPECT_EQ(spines[0]->spineButtons()[1].get(), button);
    EXPECT_FLOAT_EQ(spines[0]->spineButtons()[0]->xPos(), 50.0f + spines[0]->xStart() + firstBeat);
    // The beats come back with their spacing points spread evenly again.
    EXPECT_EQ(spines[0]->beats()[1].get(), beat);
    ASSERT_EQ(beat->beatPointList().size(), 2u);
    EXPECT_EQ(beat->beatPointList()[1]->units(), iRound(rbRound(0.5f * static_cast<float>(beat->maxUnits()))));
}

TEST_F(SystemSpine, MeasuresAddedAndTakenAtTheEnd)
{
    System& system = addLaidOutSystem(*page, score, SystemShape {});
    system.createLastMeasures(2);
    EXPECT_EQ(system.mInSystem(), 5);
    EXPECT_EQ(system.systemSpine()[4]->measureNum(), 4);
    EXPECT_FLOAT_EQ(system.lastBarline(), 550.0f);
    EXPECT_EQ(system.systemSpine()[4]->barline()->barlineList().size(), 1u);
    system.deleteLastMeasures(7);
    EXPECT_EQ(system.mInSystem(), 0);
    EXPECT_TRUE(system.systemSpine().empty());
}

TEST_F(SystemSpine, AMeasureMovesToTheNextSystem)
{
    System& upper = addLaidOutSystem(*page, score, SystemShape {});
    SystemShape shape;
    shape.firstMeasure = 3;
    shape.topY1 = 300.0f;
    shape.staves = 2;
    System& lower = addLaidOutSystem(*page, score, shape);
    auto moved = upper.removeLastMeasure();
    ASSERT_NE(moved, nullptr);
    EXPECT_FLOAT_EQ(upper.lastBarline(), 550.0f);
    lower.insertFirstMeasure(moved);
    EXPECT_EQ(moved->system(), &lower);
    EXPECT_EQ(moved->systemStaff(), lower.topStaff());
    EXPECT_EQ(moved->barline()->barlineList().size(), lower.systemSpine()[1]->barline()->barlineList().size());
    EXPECT_FLOAT_EQ(lower.lastBarline(), 550.0f);
    EXPECT_NEAR(moved->xStart(), 12.0f, 1e-4);
    auto back = lower.removeFirstMeasure();
    upper.insertLastMeasure(back);
    EXPECT_EQ(upper.mInSystem(), 3);
    EXPECT_EQ(back->systemStaff(), upper.topStaff());
    EXPECT_EQ(score.findSystemFromMeasure(2), &upper);
}

TEST_F(SystemSpine, StartClefsFollowTheClefInForce)
{
    SystemShape shape;
    shape.staves = 2;
    System& system = addLaidOutSystem(*page, score, shape);
    score.measureInfo(0)->insertClefDataOn(11, 0);
    score.measureInfo(0)->insertClefDataOn(13, 1);
    const float x = system.clefList()[1]->x1();
    system.checkSystemClefs();
    EXPECT_EQ(system.clefList()[0]->routineCode(), 11);
    EXPECT_EQ(system.clefList()[1]->routineCode(), 13);
    EXPECT_EQ(system.clefList()[1]->x1(), x);
    EXPECT_EQ(system.clefList()[1]->staffAssoc(), system.staffAt(1));
    system.replaceClefOnWith(7, 10);
    EXPECT_EQ(system.clefList()[1]->routineCode(), 13);
}

TEST_F(SystemSpine, StaffTopsAndSingleObjectsFromTheSpine)
{
    SystemShape shape;
    shape.staves = 3;
    shape.firstGStaff = 2;
    System& system = addLaidOutSystem(*page, score, shape);
    const MSpine& spine = *system.systemSpine()[1];
    EXPECT_EQ(spine.staffTopWithID(3), system.staffAt(1)->top());
    LMClef image;
    image.setBeatPos(2.0f);
    image.setXOffset(3.0f);
    spine.adjustSingleImage(image);
    EXPECT_FLOAT_EQ(image.x1(), 50.0f + spine.getBeatPos(2.0f) + 3.0f);
}

TEST_F(SystemSpine, AMovedMeasureTakesItsTimeSignaturesToTheNewStaves)
{
    score.measureMaster().addVoices(3 * ScoreView::voicesPerStaff);
    SystemShape shape;
    shape.staves = 2;
    System& upper = addLaidOutSystem(*page, score, shape);
    shape.staves = 3;
    shape.firstMeasure = 3;
    shape.topY1 = 300.0f;
    System& lower = addLaidOutSystem(*page, score, shape);
    MeasureInfo& info = *score.measureInfo(2);
    info.setDisplayTimeSig(true);
    auto times = std::make_shared<SystemTimeSig>();
    times->setScore(&score);
    times->setNum(3);
    times->setSTSType(4);
    times->setStaffList(&upper.staffList());
    times->createImages(2);
    for (const auto& signature : times->timeSigList()) {
        score.measureMaster().measureAt(signature->voiceNum(), 2)->addImageAt(signature, 0.0f);
    }
    info.setTimeSigObject(times);
    ASSERT_EQ(times->timeSigList().size(), 2u);
    ASSERT_GT(times->width(), 0.0f);

    lower.insertFirstMeasure(upper.removeLastMeasure());
    ASSERT_EQ(times->timeSigList().size(), 3u);
    EXPECT_EQ(times->timeSigList()[2]->staffAssoc(), lower.staffAt(2));
    EXPECT_EQ(score.measureMaster().measureAt(2 * ScoreView::voicesPerStaff, 2)->noteList().size(), 1u);
    // The signature's room comes before the measure.
    EXPECT_NEAR(lower.systemSpine()[0]->xStart(), 12.0f + times->width(), 1e-3);
    EXPECT_FLOAT_EQ(lower.lastBarline(), 550.0f);
}

TEST_F(SystemSpine, AMeasureChangingPageChangesTheViewOfItsButtons)
{
    System& upper = addLaidOutSystem(*page, score, SystemShape {});
    auto next = std::make_shared<Page>();
    score.addPage(next);
    SystemShape shape;
    shape.firstMeasure = 3;
    System& lower = addLaidOutSystem(*next, score, shape);
    auto moved = upper.removeLastMeasureOnly();
    EXPECT_FALSE(moved->barlineButton()->isInView());
    page->resetPageMeasures();
    lower.insertFirstMeasureOnly(moved);
    lower.recalcFirstInsert(*moved);
    EXPECT_TRUE(moved->barlineButton()->isInView());
    EXPECT_TRUE(moved->spineButtons()[0]->isInView());
    EXPECT_EQ(score.findPageOfMeasure(2), next.get());

    // Within one page the buttons stay where they are.
    SystemShape third;
    third.firstMeasure = 6;
    System& last = addLaidOutSystem(*next, score, third);
    auto kept = lower.removeLastMeasureOnly();
    EXPECT_TRUE(kept->barlineButton()->isInView());
    last.insertFirstMeasure(kept);
    EXPECT_TRUE(kept->barlineButton()->isInView());
}

}  // namespace
}  // namespace tessarel
