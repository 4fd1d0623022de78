// Free graphics and pedal lines keep every point on its measure, beat and step
// (a pedal line on its staff's lyric line) when their measure moves to the
// next system.
#include <gtest/gtest.h>

#include <memory>

#include "model/lines/LMExtendedPedal.h"
#include "model/lines/LMFreeGraphic.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/LayoutButton.h"
#include "model/staves/LMStaff.h"
#include "tests/editing/structure/BreakScore.h"

namespace tessarel {
namespace {

using test::BreakScore;

// One point's beat and staff step. The measure is left out because every point that uses this sits
// in measure 3.
struct PointAnchor {
    float beat;
    int32_t steps;
};

// Spine beat positions count from the staff's left edge, so the staff's x1 is added. The staff
// passed must belong to the system that holds the measure at the time of the call.
float pointGraphicsX(BreakScore& s, const LMStaff& staff, int32_t measure, float beat)
{
    return staff.x1() + s.score.spineFromMeasure(measure)->getBeatPos(beat);
}

TEST(PointGraphicsAnchoring, EveryFreeGraphicPointFollowsItsMeasureToTheNextSystem)
{
    BreakScore s(3, 1, 4, 1);
    // The first two anchors fill the graphic's own start and end, and the other three go into its
    // point list. Beat 2.5 and step -3 cover a fraction of a beat and a negative step.
    const PointAnchor anchors[] {{0.0f, 2}, {1.0f, 9}, {2.0f, 4}, {2.5f, -3}, {3.5f, 5}};
    auto graphic = std::make_shared<LMFreeGraphic>();
    s.placeOn(*graphic, 3, anchors[0].beat, 0);
    graphic->setSteps(anchors[0].steps);
    graphic->setMeasureNum2(3);
    graphic->setBeatPos2(anchors[1].beat);
    graphic->setSteps2(anchors[1].steps);
    for (int i = 2; i < 5; ++i) {
        auto point = std::make_shared<PointData>();
        point->setMeasureNum(3);
        point->setBeatPos(anchors[i].beat);
        point->setSteps(anchors[i].steps);
        graphic->pointList().push_back(point);
    }
    // The count takes in the two ends as well as the three listed points.
    graphic->setNumCP(5);
    graphic->adjustToSpine();
    graphic->adjustToStaff();
    s.score.measureMaster().measureAt(0, 3)->addImage(graphic);
    // getXPosAt counts from 1, so 5 is anchors[4], at beat 3.5.
    const float before = graphic->getXPosAt(5);

    s.cursorAt(3);
    s.mover().wrapMeasureForward();
    // Stops the test if measure 3 did not change system, since the expected values below are read
    // from the second system's staff.
    ASSERT_EQ(s.score.findSystemFromMeasure(3), &s.system(1));

    const LMStaff& staff = *s.system(1).findStaffObjWithGNum(0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(graphic->getXPosAt(i + 1), pointGraphicsX(s, staff, 3, anchors[i].beat)) << i;
        // One step is one staffSpace from the staff's y1: step 9 gives y1 + 9 * staffSpace, step
        // -3 gives y1 - 3 * staffSpace.
        EXPECT_FLOAT_EQ(graphic->getYPosAt(i + 1), staff.y1() + staff.staffSpace() * static_cast<float>(anchors[i].steps))
            << i;
    }
    EXPECT_NE(graphic->getXPosAt(5), before);
    // The move may change coordinates only; the point's beat and measure stay as they were set.
    EXPECT_FLOAT_EQ(graphic->beatPos5(), 3.5f);
    EXPECT_EQ(graphic->measureNum5(), 3);
}

TEST(PointGraphicsAnchoring, APedalLineAndItsMarkersFollowTheirMeasureOntoTheNextLyricLine)
{
    BreakScore s(3, 1, 4, 1);
    auto pedal = std::make_shared<LMExtendedPedal>();
    s.placeOn(*pedal, 3, 0.0f, 0);
    pedal->setMeasureNum2(3);
    pedal->setBeatPos2(3.5f);
    pedal->setStaffAssoc2(pedal->staffAssoc());
    pedal->setPedalType(3);
    // Markers are numbered on from the line's two ends, so this one is read back as point 3 and
    // the next as point 4.
    pedal->addNewPoint(3, 1.0f, 0.0f);
    pedal->addNewPoint(3, 2.5f, 0.0f);
    pedal->adjustToSpine();
    pedal->adjustToStaff();
    s.score.measureMaster().measureAt(0, 3)->addImage(pedal);

    s.cursorAt(3);
    s.mover().wrapMeasureForward();
    ASSERT_EQ(s.score.findSystemFromMeasure(3), &s.system(1));

    const LMStaff& staff = *s.system(1).findStaffObjWithGNum(0);
    // Read after the move, from the button on the second system's staff, because each system has
    // its own lyric line height.
    const float lyric = s.system(1).lyricButtonOn(&staff)->yPos();
    EXPECT_FLOAT_EQ(pedal->x1(), pointGraphicsX(s, staff, 3, 0.0f));
    EXPECT_FLOAT_EQ(pedal->y1(), lyric);
    EXPECT_FLOAT_EQ(pedal->x2(), pointGraphicsX(s, staff, 3, 3.5f));
    EXPECT_FLOAT_EQ(pedal->y2(), lyric);
    EXPECT_FLOAT_EQ(pedal->xExtra(3), pointGraphicsX(s, staff, 3, 1.0f));
    EXPECT_FLOAT_EQ(pedal->xExtra(4), pointGraphicsX(s, staff, 3, 2.5f));
    EXPECT_FLOAT_EQ(pedal->yExtra(4), lyric);
}

// The line's end and its marker in the moved measure go on to the next
// system's lyric line; the line is then split over the break.
TEST(PointGraphicsAnchoring, APedalLineWhoseEndMeasureMovesOnIsSplitOverTheBreak)
{
    BreakScore s(3, 1, 4, 1);
    auto pedal = std::make_shared<LMExtendedPedal>();
    s.placeOn(*pedal, 2, 1.0f, 0);
    pedal->setMeasureNum2(3);
    pedal->setBeatPos2(2.0f);
    pedal->setStaffAssoc2(pedal->staffAssoc());
    pedal->setPedalType(3);
    pedal->addNewPoint(2, 3.0f, 0.0f);
    pedal->addNewPoint(3, 1.0f, 0.0f);
    pedal->adjustToSpine();
    pedal->adjustToStaff();
    // The pedal is an image of measure 2 alone, where it starts, although its end lies in measure
    // 3.
    s.score.measureMaster().measureAt(0, 2)->addImage(pedal);
    s.score.addSplitGraphic(*pedal);

    s.cursorAt(3);
    s.mover().wrapMeasureForward();
    ASSERT_EQ(s.score.findSystemFromMeasure(3), &s.system(1));
    // Measure 2 has to stay behind, or the line would not cross the break.
    ASSERT_EQ(s.score.findSystemFromMeasure(2), &s.system(0));

    const LMStaff& first = *s.system(0).findStaffObjWithGNum(0);
    const LMStaff& next = *s.system(1).findStaffObjWithGNum(0);
    const float lyric0 = s.system(0).lyricButtonOn(&first)->yPos();
    const float lyric1 = s.system(1).lyricButtonOn(&next)->yPos();
    EXPECT_FLOAT_EQ(pedal->x1(), pointGraphicsX(s, first, 2, 1.0f));
    EXPECT_FLOAT_EQ(pedal->y1(), lyric0);
    // The end's staff was set to the start's staff above, so the move itself must have switched
    // it.
    EXPECT_EQ(pedal->staffAssoc2(), &next);
    EXPECT_FLOAT_EQ(pedal->x2(), pointGraphicsX(s, next, 3, 2.0f));
    EXPECT_FLOAT_EQ(pedal->y2(), lyric1);
    // Each marker goes by its own measure: point 3 stays with measure 2 on the first system, while
    // point 4 goes with measure 3 to the second.
    EXPECT_FLOAT_EQ(pedal->xExtra(3), pointGraphicsX(s, first, 2, 3.0f));
    EXPECT_FLOAT_EQ(pedal->yExtra(3), lyric0);
    EXPECT_FLOAT_EQ(pedal->xExtra(4), pointGraphicsX(s, next, 3, 1.0f));
    EXPECT_FLOAT_EQ(pedal->yExtra(4), lyric1);
}

}  // namespace
}  // namespace tessarel
