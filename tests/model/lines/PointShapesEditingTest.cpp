// Five-point slurs and free graphics in a laid-out score: made by their tools
// with undo, moved point by point with their anchors following, re-placed in
// time from the kept distances, and restored by undo from a saved copy.
#include <gtest/gtest.h>

#include <memory>

#include "editing/entry/Chooser.h"
#include "editing/entry/GraphicsEditor.h"
#include "editing/undo/UndoObjectKinds.h"
#include "editing/undo/Undoer.h"
#include "model/lines/LMExtendedPedal.h"
#include "model/lines/LMFreeGraphic.h"
#include "model/core/Utilities.h"
#include "model/lines/LMSlur5.h"
#include "tests/support/SplitScore.h"

namespace tessarel {
namespace {

// Shapes are made, moved, re-timed and restored in a small laid-out score. A point has a page
// position and an anchor of measure, beat and staff steps; the tests change one and check that the
// other follows. Page positions come from the score's xAt and yAt, so expectations do not depend
// on literal layout numbers. Two orders matter: time distances are stored before a first point
// moves and used afterwards, and a copy is taken before the edit that it has to undo.
struct PointShapesEditing : ::testing::Test {
    test::SplitScore s;
    Chooser chooser;
};

TEST_F(PointShapesEditing, TheSlurToolMakesAFivePointSlurOnItsFirstPointsSystem)
{
    // The preference has to be set before the tool runs; the new slur is expected to carry dash
    // type 1.
    s.controller.getPreferences().setSlurType(1);
    const float y = s.yAt(1, 6);
    // Clicked right to left: points 1 and 3 change places.
    auto made = chooser.createSlur5(0, 0, 0, 0, s.xAt(1, 3.0f), y, s.xAt(1, 2.0f), y + 10.0f, s.xAt(1, 1.0f), y,
        s.xAt(1, 1.0f), y, s.xAt(1, 1.0f), y, s.score);
    auto* slur = dynamic_cast<LMSlur5*>(made.get());
    // Stops here if the tool made nothing or another type, since the lines below use the pointer.
    ASSERT_NE(slur, nullptr);
    EXPECT_EQ(slur->routineCode(), 162);
    EXPECT_EQ(slur->numCP(), 5);
    EXPECT_FLOAT_EQ(slur->x1(), s.xAt(1, 1.0f));
    EXPECT_FLOAT_EQ(slur->x3(), s.xAt(1, 3.0f));
    EXPECT_EQ(slur->measureNum(), 1);
    EXPECT_NEAR(slur->beatPos(), 1.0f, 1e-4);
    EXPECT_NEAR(slur->beatPos3(), 3.0f, 1e-4);
    EXPECT_EQ(slur->steps(), 6);
    // Ten points of height become steps of an eighth of the point size, rounded. At size 24 a step
    // is 3 points, 10 / 3 rounds to 3, and point 2 would stand at step 9.
    EXPECT_EQ(slur->steps2(), 6 + iRound(10.0f / (s.pointSize / 8.0f)));
    EXPECT_EQ(slur->dashLineType(), 1);
    // The extra points were passed in at beat 1, yet the new slur keeps both x values at 0.
    EXPECT_FLOAT_EQ(slur->eX1(), 0.0f);
    EXPECT_FLOAT_EQ(slur->eX2(), 0.0f);
    EXPECT_EQ(slur->staffAssoc(), &s.staffOf(1));
    EXPECT_TRUE(s.score.measureMaster().measureAt(slur->voiceNum(), 1)->holds(*slur));
    ASSERT_TRUE(s.score.undoer().canUndo());
    s.score.undoer().undoLast();
    // Undo takes the slur out of its measure, but made still holds the object, so the raw pointer
    // can be used for the question.
    EXPECT_FALSE(s.score.measureMaster().measureAt(slur->voiceNum(), 1)->holds(*slur));
}

TEST_F(PointShapesEditing, TheFreehandToolMakesAShapeWithTheLineSettings)
{
    // The tool reads these settings when it creates the shape, so they are changed first. The
    // width, dash type and colour are compared with the finished graphic below.
    chooser.lineSettings().setLineWidth(2.5f);
    chooser.lineSettings().setSolidOrDashed(2);
    chooser.lineSettings().setLineColor(Colour::calibratedRGB(1.0f, 0.0f, 0.0f, 1.0f));
    auto made = chooser.createFreehand(LMFreeGraphic::curveFlag, s.xAt(4, 1.0f), s.yAt(4, 3), s.xAt(4, 1.0f),
        s.yAt(4, 3), s.score);
    auto* graphic = dynamic_cast<LMFreeGraphic*>(made.get());
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->routineCode(), 482);
    EXPECT_EQ(graphic->graphicsType(), LMFreeGraphic::curveFlag);
    // Both points were given the same spot, so point 2 gets a full anchor of its own in measure 4
    // at beat 1, step 3.
    EXPECT_EQ(graphic->numCP(), 2);
    EXPECT_EQ(graphic->measureNum(), 4);
    EXPECT_EQ(graphic->measureNum2(), 4);
    EXPECT_NEAR(graphic->beatPos2(), 1.0f, 1e-4);
    EXPECT_EQ(graphic->steps2(), 3);
    EXPECT_FLOAT_EQ(graphic->lineWidth(), 2.5f);
    EXPECT_EQ(graphic->dashLineType(), 2);
    EXPECT_EQ(graphic->lineColor(), chooser.lineSettings().lineColor());
    EXPECT_TRUE(s.score.measureMaster().measureAt(graphic->voiceNum(), 4)->holds(*graphic));
    EXPECT_TRUE(s.score.undoer().canUndo());
}

// Points 1 and 2 stand in measure 3 at beats 0 and 1; the two added points stand in measure 4 at
// beats 1 and 3. The tests below count their beats from these places.
std::shared_ptr<LMFreeGraphic> pointShapesFreeIn(test::SplitScore& s)
{
    auto graphic = s.place<LMFreeGraphic>(LMFreeGraphic::freeGraphicCode, 3, 0.0f, 2, 3, 1.0f, 4);
    graphic->addNewPoint({s.xAt(4, 1.0f), s.yAt(4, 6)});
    graphic->addNewPoint({s.xAt(4, 3.0f), s.yAt(4, 0)});
    return graphic;
}

TEST_F(PointShapesEditing, MovedPointsTakeTheAnchorOfWhereTheyNowStand)
{
    auto graphic = pointShapesFreeIn(s);
    ASSERT_EQ(graphic->numCP(), 4);
    EXPECT_EQ(graphic->measureNum3(), 4);
    EXPECT_NEAR(graphic->beatPos3(), 1.0f, 1e-4);
    EXPECT_EQ(graphic->steps3(), 6);

    // A later point gets its new anchor within the call itself, unlike point 1 further down, which
    // waits for calcValuesInMove.
    graphic->adjustToNewPoint4({s.xAt(5, 2.0f), s.yAt(5, -2)});
    EXPECT_EQ(graphic->measureNum4(), 5);
    EXPECT_NEAR(graphic->beatPos4(), 2.0f, 1e-4);
    EXPECT_EQ(graphic->steps4(), -2);
    // Point 5 does not exist: nothing happens, the getters answer 0.
    graphic->adjustToNewPoint5({1.0, 1.0});
    EXPECT_EQ(graphic->numCP(), 4);
    EXPECT_FLOAT_EQ(graphic->x5(), 0.0f);
    EXPECT_TRUE(graphic->getControlRect5().isEmpty());

    graphic->adjustToNewPoint2({s.xAt(5, 3.0f), s.yAt(5, 1)});
    EXPECT_EQ(graphic->measureNum2(), 5);
    EXPECT_NEAR(graphic->beatPos2(), 3.0f, 1e-4);
    EXPECT_EQ(graphic->steps2(), 1);

    // Point 1 moves alone; its anchor follows when the move is done.
    graphic->adjustToNewPoint({s.xAt(4, 0.5f), s.yAt(4, 8)});
    EXPECT_EQ(graphic->measureNum(), 3);
    graphic->calcValuesInMove();
    EXPECT_EQ(graphic->measureNum(), 4);
    EXPECT_NEAR(graphic->beatPos(), 0.5f, 1e-4);
    EXPECT_EQ(graphic->steps(), 8);

    graphic->setSelectedCP(4);
    // This call takes a distance, not a position, so the point's present x is subtracted from the
    // target in measure 5.
    graphic->adjustToNewPointExtra(3, s.xAt(5, 1.0f) - graphic->x3(), 0.0f);
    EXPECT_EQ(graphic->measureNum3(), 5);
}

TEST_F(PointShapesEditing, TimeDistancesKeptBeforeAnEditPlaceThePointsAgain)
{
    auto graphic = pointShapesFreeIn(s);
    // Placing the slur anchors its first two points. The other three get their measures and beats
    // by hand, because the distances are counted from those.
    auto slur = s.place<LMSlur5>(LMSlur5::slur5Code, 1, 1.0f, 2, 1, 2.0f, 8);
    slur->setMeasureNum3(1);
    slur->setBeatPos3(3.0f);
    slur->setMeasureNumE1(2);
    slur->setBeatPosE1(0.5f);
    slur->setMeasureNumE2(2);
    slur->setBeatPosE2(2.0f);
    auto pedal = s.place<LMExtendedPedal>(LMGraphics::pedalLineCode, 0, 0.0f, 0, 2, 0.0f, 0);
    pedal->addNewPoint(1, 2.0f, 0.0f);
    const std::shared_ptr<LMImage> all[] {graphic, slur, pedal};
    // Distances run from the first point, with four beats to a measure. For the graphic, measure 3
    // beat 0 to measure 4 beat 1 is 4 + 1 = 5. For the slur, measure 1 beat 1 to measure 2 beat
    // 0.5 is 3 + 0.5 = 3.5. This has to run before the first points move, or the old spacing is
    // lost.
    GraphicsEditor::setDeltaBeats(all, s.score);
    EXPECT_FLOAT_EQ(graphic->deltaBeat3(), 5.0f);
    EXPECT_FLOAT_EQ(graphic->deltaBeat4(), 7.0f);
    EXPECT_FLOAT_EQ(slur->getDeltaBeatE1(), 3.5f);
    EXPECT_FLOAT_EQ(slur->getDeltaBeatE2(), 5.0f);
    EXPECT_FLOAT_EQ(pedal->deltaBeat3(), 6.0f);

    // Each first point moves one measure on; the later points follow in time.
    graphic->setMeasureNum(4);
    // From measure 4 beat 0, the kept 5 beats lead to measure 5 beat 1 and the kept 7 to measure 5
    // beat 3. The x values are worked out again as well.
    GraphicsEditor::recalcGraphicInScore(*graphic, s.score);
    EXPECT_EQ(graphic->measureNum3(), 5);
    EXPECT_NEAR(graphic->beatPos3(), 1.0f, 1e-4);
    EXPECT_EQ(graphic->measureNum4(), 5);
    EXPECT_NEAR(graphic->beatPos4(), 3.0f, 1e-4);
    EXPECT_FLOAT_EQ(graphic->x4(), s.xAt(5, 3.0f));

    // The slur goes one measure back and keeps its start on beat 1. E1 is 3.5 beats later, at 4.5
    // beats from the start of measure 0, which is measure 1 beat 0.5.
    slur->setMeasureNum(0);
    GraphicsEditor::recalcSlurInScore(*slur, s.score);
    EXPECT_EQ(slur->measureNumE1(), 1);
    EXPECT_NEAR(slur->beatPosE1(), 0.5f, 1e-4);
    EXPECT_EQ(slur->measureNumE2(), 1);
    EXPECT_NEAR(slur->beatPosE2(), 2.0f, 1e-4);
    EXPECT_FLOAT_EQ(slur->eX2(), s.xAt(1, 2.0f));

    // Three measures on, the extra point's 6 beats reach measure 4 beat 2, and point 2, 8 beats
    // from the start, reaches measure 5.
    pedal->setMeasureNum(3);
    GraphicsEditor::recalcGraphicInScore(*pedal, s.score);
    EXPECT_EQ(pedal->measureNumExtra(3), 4);
    EXPECT_NEAR(pedal->beatPosExtra(3), 2.0f, 1e-4);
    EXPECT_EQ(pedal->measureNum2(), 5);
}

TEST_F(PointShapesEditing, UndoRestoresEveryPointFromTheSavedCopy)
{
    auto graphic = pointShapesFreeIn(s);
    const auto saved = graphic->copyWithZone();
    graphic->adjustToNewPoint4({s.xAt(5, 2.0f), s.yAt(5, -2)});
    graphic->addNewPoint({s.xAt(5, 3.0f), s.yAt(5, 0)});
    graphic->setMeasureNum2(5);
    // The saved copy comes first and the live graphic second. Restoring also has to shorten the
    // point list: the fifth point added after the copy disappears and the count returns to 4.
    UndoObjectKinds::copyPositionData(*saved, *graphic, false);
    EXPECT_EQ(graphic->numCP(), 4);
    EXPECT_EQ(graphic->measureNum4(), 4);
    EXPECT_FLOAT_EQ(graphic->x4(), s.xAt(4, 3.0f));
    EXPECT_EQ(graphic->measureNum2(), 3);

    auto slur = s.place<LMSlur5>(LMSlur5::slur5Code, 1, 1.0f, 2, 1, 2.0f, 8);
    slur->setEx2(300.0f);
    slur->setMeasureNumE2(2);
    // The copy is taken after E2 got x 300 and measure 2, so these values have to replace the 10
    // and 0 written afterwards.
    const auto slurCopy = slur->copyWithZone();
    slur->setEx2(10.0f);
    slur->setMeasureNumE2(0);
    UndoObjectKinds::copyPositionData(*slurCopy, *slur, false);
    EXPECT_FLOAT_EQ(slur->eX2(), 300.0f);
    EXPECT_EQ(slur->measureNumE2(), 2);

    auto pedal = s.place<LMExtendedPedal>(LMGraphics::pedalLineCode, 1, 0.0f, 0, 4, 0.0f, 0);
    pedal->setStaffAssoc2(&s.staffOf(4));
    pedal->addNewPoint(2, 1.0f, 5.0f);
    const auto pedalCopy = pedal->copyWithZone();
    pedal->setSelectedCP(4);
    pedal->removeSelectedMarkers();
    // The staff of the second point is cleared too, to show that the restore brings back the link
    // to the very same staff object along with the removed point.
    pedal->setStaffAssoc2(nullptr);
    UndoObjectKinds::copyPositionData(*pedalCopy, *pedal, false);
    EXPECT_EQ(pedal->numCP(), 3);
    EXPECT_EQ(pedal->measureNumExtra(3), 2);
    EXPECT_EQ(pedal->staffAssoc2(), &s.staffOf(4));
}

}  // namespace
}  // namespace tessarel
