// A five-point slur keeps every point on its measure, beat and step when its
// measure moves to the next system.
#include <gtest/gtest.h>

#include <memory>

#include "model/lines/LMSlur5.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/staves/LMStaff.h"
#include "tests/editing/structure/BreakScore.h"

namespace tessarel {
namespace {

using test::BreakScore;

struct Slur5Anchor {
    int32_t measure;
    float beat;
    int32_t steps;
};

float slur5AnchorX(BreakScore& s, const LMStaff& staff, const Slur5Anchor& anchor)
{
    return staff.x1() + s.score.spineFromMeasure(anchor.measure)->getBeatPos(anchor.beat);
}

float slur5AnchorY(const LMStaff& staff, const Slur5Anchor& anchor)
{
    return staff.y1() + staff.staffSpace() * static_cast<float>(anchor.steps);
}

TEST(LMSlur5Anchoring, EveryPointFollowsItsMeasureToTheNextSystem)
{
    BreakScore s(3, 1, 4, 1);
    const Slur5Anchor anchors[] {{3, 0.0f, 2}, {3, 1.0f, 9}, {3, 2.0f, 4}, {3, 2.5f, -3}, {3, 3.5f, 5}};
    auto slur = std::make_shared<LMSlur5>();
    s.placeOn(*slur, 3, 0.0f, 0);
    slur->setSteps(anchors[0].steps);
    slur->setMeasureNum2(3);
    slur->setBeatPos2(anchors[1].beat);
    slur->setSteps2(anchors[1].steps);
    slur->setMeasureNum3(3);
    slur->setBeatPos3(anchors[2].beat);
    slur->setSteps3(anchors[2].steps);
    slur->setMeasureNumE1(3);
    slur->setBeatPosE1(anchors[3].beat);
    slur->setStepsE1(anchors[3].steps);
    slur->setMeasureNumE2(3);
    slur->setBeatPosE2(anchors[4].beat);
    slur->setStepsE2(anchors[4].steps);
    slur->adjustToSpine();
    slur->adjustToStaff();
    s.score.measureMaster().measureAt(0, 3)->addImage(slur);
    ASSERT_EQ(s.score.findSystemFromMeasure(3), &s.system(0));

    s.cursorAt(3);
    s.mover().wrapMeasureForward();
    ASSERT_EQ(s.score.findSystemFromMeasure(3), &s.system(1));

    const LMStaff& staff = *s.system(1).findStaffObjWithGNum(0);
    const float xs[] {slur->x1(), slur->x2(), slur->x3(), slur->eX1(), slur->eX2()};
    const float ys[] {slur->y1(), slur->y2(), slur->y3(), slur->eY1(), slur->eY2()};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(xs[i], slur5AnchorX(s, staff, anchors[i])) << i;
        EXPECT_FLOAT_EQ(ys[i], slur5AnchorY(staff, anchors[i])) << i;
    }
    EXPECT_EQ(slur->measureNumE2(), 3);
    EXPECT_FLOAT_EQ(slur->beatPosE1(), 2.5f);
    EXPECT_LT(slur->y1(), s.system(0).findStaffObjWithGNum(0)->y1());
}

}  // namespace
}  // namespace tessarel
