// The two-point graphics as the editor moves them: the coordinate setters that
// keep each kind's shape, the dragged points, the anchors and the bounds.
#include <gtest/gtest.h>

#include <memory>

#include "model/lines/LMGraphics.h"
#include "model/lines/LMMoveableBeam.h"
#include "model/lines/LMMoveableTuplet.h"
#include "model/staves/LMStaff.h"

namespace tessarel {
namespace {

// The default size of 20 gives the erase rectangles their margin of 10. Tests that tie the graphic
// to the staff mostly pass 24, the staff's own point size, so that both measure a step as 3
// points.
std::shared_ptr<LMGraphics> graphicOf(int32_t code, float x1, float y1, float x2, float y2, float size = 20.0f)
{
    auto graphic = std::make_shared<LMGraphics>(code);
    graphic->setPointSize(size);
    graphic->setCoords(x1, y1, x2, y2);
    return graphic;
}

// A staff of 24 points with its bottom line at y 100, so a step is 3 points and y grows upwards:
// step 2 lies at 106, step 4 at 112. Graphics receive it as a raw pointer, so the fixture has to
// keep it alive for as long as they are used.
struct OnStaff : ::testing::Test {
    std::shared_ptr<LMStaff> staff = std::make_shared<LMStaff>();
    void SetUp() override
    {
        staff->setPointSize(24.0f);
        staff->sety1(100.0f);
        staff->setx1(40.0f);
    }
};

TEST(LMGraphicsModel, NewGraphicHasTheInitialValues)
{
    const LMGraphics graphic;
    EXPECT_EQ(graphic.numCP(), 2);
    EXPECT_TRUE(graphic.forceSize());
    EXPECT_TRUE(graphic.atFront());
    EXPECT_EQ(graphic.isSplit(), LMGraphics::NotSplit);
    EXPECT_EQ(graphic.staffAssoc2(), nullptr);
    EXPECT_EQ(graphic.fillColor().red(), 1.0f);
    EXPECT_EQ(graphic.lineColor().red(), 0.0f);
}

TEST(LMGraphicsModel, EraseRectangleOfEachKind)
{
    // The rows differ in the box before it grows. The reversed rectangle gives the same result as
    // the line, so the corners may come in either order. An arpeggio at x 30 has no width of its
    // own and gets 25 to 35, then 15 to 45 with the margin. The trill's box runs 10 beyond x2, to
    // 100, and the horizontal line's runs 5 beyond both ends.
    struct Case {
        int32_t code;
        float x1, y1, x2, y2;
        Rect expected;
    };
    // Each rectangle is the kind's box grown by half the point size (10) on every side.
    const Case cases[] = {
        {LMGraphics::lineCode, 10, 50, 100, 20, {0, 10, 110, 50}},
        {LMGraphics::rectangleCode, 100, 20, 10, 50, {0, 10, 110, 50}},
        {LMGraphics::arpeggioCode, 30, 80, 30, 40, {15, 30, 30, 60}},
        {LMGraphics::measureRestCode, 10, 50, 90, 50, {0, 35, 100, 30}},
        {LMGraphics::systemDividerCode, 10, 50, 30, 50, {0, 28, 40, 44}},
        {LMGraphics::trillCode, 10, 50, 90, 50, {0, 35, 110, 30}},
        {LMGraphics::horizontalLineCode, 10, 50, 90, 50, {-5, 30, 110, 40}},
    };
    for (const Case& c : cases) {
        const auto graphic = graphicOf(c.code, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(graphic->getEraseRect(), c.expected) << "code " << c.code;
    }
}

TEST(LMGraphicsModel, HairpinEraseRectangleHoldsTheMirroredArm)
{
    const auto hairpin = graphicOf(LMGraphics::hairpinCode, 10, 50, 90, 56);
    // The stored arm ends at 56, 6 above the middle, so its mirror image ends at 44. The box from
    // 44 to 56, grown by 10 each way, starts at 34 and is 32 high.
    hairpin->setCrescMidY(50.0f);
    EXPECT_EQ(hairpin->getEraseRect(), (Rect {0, 34, 100, 32}));
}

TEST(LMGraphicsModel, SetX1PastX2SwapsOnlyKindsThatKeepTheirLeftEnd)
{
    struct Case {
        int32_t code;
        float x2;
        bool swaps;
    };
    // With x2 at 50, moving x1 from 10 to 80 leaves a rectangle or oval at 50 to 80, while a line
    // or hairpin keeps 80 and 50 as given. In the last row x2 starts at 0, already left of x1, and
    // the same call stores 80 without a swap.
    const Case cases[] = {
        {LMGraphics::rectangleCode, 50, true},
        {LMGraphics::ovalCode, 50, true},
        {LMGraphics::lineCode, 50, false},
        {LMGraphics::hairpinCode, 50, false},
        {LMGraphics::rectangleCode, 0, false},
    };
    for (const Case& c : cases) {
        const auto graphic = graphicOf(c.code, 10, 20, c.x2, 30);
        graphic->setx1(80.0f);
        EXPECT_EQ(graphic->x1(), c.swaps ? c.x2 : 80.0f) << "code " << c.code << " x2 " << c.x2;
        EXPECT_EQ(graphic->x2(), c.swaps ? 80.0f : c.x2) << "code " << c.code << " x2 " << c.x2;
    }
}

TEST(LMGraphicsModel, ArpeggioPointOneAloneDragsBothXs)
{
    const auto arpeggio = graphicOf(LMGraphics::arpeggioCode, 30, 40, 30, 80);
    // The selection is a set of bits: 1, 2 and 4 stand for points one, two and three, so 3 means
    // the first two together. With both selected, moving point one leaves x2 at 45.
    arpeggio->setSelectedCP(1);
    arpeggio->adjustToNewPoint({45, 40});
    EXPECT_EQ(arpeggio->x2(), 45.0f);
    arpeggio->setSelectedCP(3);
    arpeggio->adjustToNewPoint({60, 40});
    EXPECT_EQ(arpeggio->x2(), 45.0f);
}

TEST(LMGraphicsModel, HairpinPointsMoveTheWedgeTheOpeningOrOneArm)
{
    const auto hairpin = graphicOf(LMGraphics::hairpinCode, 10, 50, 90, 56);
    hairpin->setCrescMidY(50.0f);
    // The drag raises y1 from 50 to 60, and the same 10 is added to the middle and to the arm's
    // end, so the half opening stays 6.
    hairpin->setSelectedCP(1);
    hairpin->adjustToNewPoint({10, 60});
    EXPECT_EQ(hairpin->y2(), 66.0f) << "point 1 alone moves the whole wedge";
    EXPECT_EQ(hairpin->crescMidY(), 60.0f);

    // Going from 60 to 64 shifts y2 by the same 4, from 66 to 70. The next drag changes only y2,
    // which takes the half opening from 6 to 8.
    hairpin->setSelectedCP(4);
    hairpin->adjustToNewPoint3({90, 64});
    EXPECT_EQ(hairpin->crescMidY(), 64.0f) << "point 3 alone moves the open end";
    EXPECT_EQ(hairpin->y2(), 70.0f) << "and keeps its size";

    hairpin->setSelectedCP(2);
    hairpin->adjustToNewPoint2({90, 72});
    EXPECT_EQ(hairpin->y2(), 72.0f) << "point 2 alone widens the opening";
    EXPECT_EQ(hairpin->crescMidY(), 64.0f);
}

TEST_F(OnStaff, LineWithinOneStepIsLevelledWhenBothEndsMove)
{
    // At one step apart the ends are dragged to 106 and 109 and must come out at exactly the same
    // y; at two steps, 106 and 112, the slope has to survive. Selection 3 marks both ends as
    // moving.
    for (const int32_t apart : {1, 2}) {
        const auto line = graphicOf(LMGraphics::lineCode, 50, 100, 150, 100 + 3.0f * static_cast<float>(apart));
        line->setStaffAssoc(staff.get());
        line->setSteps(0);
        line->setSteps2(apart);
        line->setSelectedCP(3);
        line->adjustToNewPoint({60, 106});
        line->adjustToNewPoint2({160, 106 + 3.0f * static_cast<float>(apart)});
        EXPECT_EQ(line->y2() == line->y1(), apart == 1) << apart << " steps apart";
    }
}

TEST(LMGraphicsModel, MeasureRestCountFollowsItsSpanUnlessFixed)
{
    const auto counted = graphicOf(LMGraphics::measureRestCode, 10, 50, 90, 50);
    counted->setMeasureNum(4);
    counted->setMeasureNum2(6);
    // Both end measures count: 4 to 6 gives 6 - 4 + 1 = 3. The fixed kind goes through the same
    // call and keeps the 7 it was given.
    counted->calcOffsets2();
    EXPECT_EQ(counted->drawNumber(), 3);
    const auto fixed = graphicOf(LMGraphics::fixedMeasureRestCode, 10, 50, 90, 50);
    fixed->setNumber(7);
    fixed->setMeasureNum(4);
    fixed->setMeasureNum2(6);
    fixed->calcOffsets2();
    EXPECT_EQ(fixed->drawNumber(), 7);
}

TEST_F(OnStaff, TransposingAHairpinKeepsItsOpening)
{
    const auto hairpin = graphicOf(LMGraphics::hairpinCode, 50, 106, 150, 112, 24.0f);
    hairpin->setStaffAssoc(staff.get());
    hairpin->setSteps(2);
    hairpin->setSteps2(4);
    hairpin->setCrescMidY(106.0f);
    // Two steps are 6 points, added to y1, y2 and the middle alike. If the middle stayed at 106
    // the half opening would double to 12.
    hairpin->transposeSteps(2);
    EXPECT_EQ(hairpin->y1(), 112.0f);
    EXPECT_EQ(hairpin->y2(), 118.0f);
    EXPECT_EQ(hairpin->y2() - hairpin->crescMidY(), 6.0f);
}

TEST_F(OnStaff, HorizontalLineLiesAtTheSecondStepAfterReanchoring)
{
    const auto line = graphicOf(LMGraphics::horizontalLineCode, 50, 0, 150, 0, 24.0f);
    line->setStaffAssoc(staff.get());
    line->setSteps(2);
    line->setSteps2(5);
    // Both ends start at y 0, so the result can come only from the steps: 100 + 5 * 3 = 115. The
    // first step would have given 106.
    line->adjustToStaff();
    EXPECT_EQ(line->y1(), 115.0f);
    EXPECT_EQ(line->y2(), 115.0f);
}

TEST_F(OnStaff, StepsOfTheSecondPointTruncateBelowTheStaff)
{
    // The second point lies 7.2 points below the bottom line, which is -2.4 steps. Cutting towards
    // zero gives -2, where rounding down would give -3.
    const auto line = graphicOf(LMGraphics::lineCode, 50, 100, 150, 100 - 3.0f * 2.4f, 24.0f);
    line->setStaffAssoc(staff.get());
    line->countSteps2();
    EXPECT_EQ(line->steps2(), -2);
}

TEST(LMGraphicsModel, DefaultOpeningAndStraightening)
{
    const auto hairpin = graphicOf(LMGraphics::hairpinCode, 10, 50, 90, 58);
    // The middle goes to y1, so the half opening is 58 - 50 = 8 and the whole one 16; the margins
    // add 20 to the height.
    hairpin->calcDefaultMid();
    EXPECT_EQ(hairpin->crescMidY(), 50.0f) << "opens symmetrically about its point";
    EXPECT_EQ(hairpin->getEraseRect().height, 16.0 + 20.0);

    hairpin->setCrescMidY(55.0f);
    hairpin->setCoords(10, 50, 90, 58);
    // The arm ends 58 - 55 = 3 above the middle. Straightening brings the middle back to y1 at 50
    // and carries that 3 along, so y2 becomes 53.
    hairpin->straightenCresc();
    EXPECT_EQ(hairpin->crescMidY(), 50.0f);
    EXPECT_EQ(hairpin->y2(), 53.0f) << "3 points above its centre as before";
}

TEST(LMGraphicsModel, MoveableBeamCountIsPinned)
{
    LMMoveableBeam beam;
    EXPECT_EQ(beam.routineCode(), 151);
    // The count is held within 1 to 9: 0 and -4 become 1, 12 becomes 9, and values inside the
    // range pass unchanged.
    for (const auto& [given, kept] : {std::pair {0, 1}, {12, 9}, {9, 9}, {-4, 1}, {3, 3}}) {
        beam.setNumBeams(given);
        EXPECT_EQ(beam.numBeams(), kept) << given;
    }
}

TEST(LMGraphicsModel, MoveableBeamBoundsReachBelowItsLowerBeam)
{
    LMMoveableBeam beam;
    beam.setPointSize(20.0f);
    beam.setNumBeams(3);
    beam.setCoords(10, 100, 90, 110);
    const Rect r = beam.getEraseRect();
    // Measured from the lower end at 100, 15 goes to the beams and another 10 to the margin, so
    // the bottom is 75. On the left the margin is only 5.
    EXPECT_EQ(r.y, 100.0 - 15.0 - 10.0);
    EXPECT_EQ(r.x, 5.0);
}

TEST(LMGraphicsModel, MoveableTupletGapAndFlags)
{
    LMMoveableTuplet tuplet;
    tuplet.setPointSize(20.0f);
    tuplet.setTupletValue(3);
    EXPECT_FLOAT_EQ(tuplet.labelGap(), 3.4f);
    tuplet.setTupletValue(12);
    tuplet.setInTimeOf(8);
    tuplet.setShowRatio(true);
    // The gap follows the current label: it is read again after the longer value and the ratio are
    // set, with no separate update call.
    EXPECT_FLOAT_EQ(tuplet.labelGap(), 11.2f);
    tuplet.setTupletDirection(1);
    tuplet.flipTuplet();
    tuplet.flipTuplet();
    EXPECT_EQ(tuplet.direction(), 1);
}

}  // namespace
}  // namespace tessarel
