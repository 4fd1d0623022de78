// Free graphics: thinning, the point accessors' absent points, arrow flags,
// bounds, copies and the typed record written by hand.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "model/core/ArchiveContext.h"
#include "model/lines/LMFreeGraphic.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/SplitScore.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// The points go in as if drawn one after another and become points 3, 4 and so on. The two ends
// are not touched, so n points give a count of n + 2.
std::shared_ptr<LMFreeGraphic> freeGraphicThrough(const std::vector<std::pair<float, float>>& points)
{
    auto graphic = std::make_shared<LMFreeGraphic>();
    graphic->setPointSize(20.0f);
    for (const auto& [x, y] : points)
        graphic->addNewPoint(Point {x, y});
    return graphic;
}

TEST(LMFreeGraphic, ThinningTakesPointTwoAndDropsStraightRuns)
{
    // Thinning makes the first of these point 2 and takes it out of the list. Of the rest, (2, 0)
    // goes because the line on to (3, 0.05) hardly bends, while (3, 0.05) stays as the corner
    // before the climb to (4, 1). Two points remain, and the count falls from 6 to 4.
    const auto graphic = freeGraphicThrough({{1.0f, 0.0f}, {2.0f, 0.0f}, {3.0f, 0.05f}, {4.0f, 1.0f}});
    EXPECT_EQ(graphic->numCP(), 6);
    graphic->cullPointData();
    EXPECT_FLOAT_EQ(graphic->x2(), 1.0f);
    EXPECT_FLOAT_EQ(graphic->y2(), 0.0f);
    ASSERT_EQ(graphic->pointList().size(), 2u);
    EXPECT_FLOAT_EQ(graphic->x3(), 3.0f);
    EXPECT_FLOAT_EQ(graphic->y3(), 0.05f);
    EXPECT_FLOAT_EQ(graphic->x4(), 4.0f);
    EXPECT_EQ(graphic->numCP(), 4);
}

TEST(LMFreeGraphic, ThinningShortListsOnlyTakesPointTwo)
{
    // After the first point has become point 2, only two are left. They lie on one straight line
    // and still both stay, so a list this short is not thinned. An empty list has nothing to give
    // point 2, and the count stays 2.
    const auto graphic = freeGraphicThrough({{1.0f, 0.0f}, {2.0f, 0.0f}, {3.0f, 0.0f}});
    graphic->cullPointData();
    EXPECT_EQ(graphic->pointList().size(), 2u);
    EXPECT_EQ(graphic->numCP(), 4);
    const auto empty = freeGraphicThrough({});
    empty->cullPointData();
    EXPECT_EQ(empty->numCP(), 2);
}

TEST(LMFreeGraphic, AbsentPointsAnswerZeroAndIgnoreWrites)
{
    const auto graphic = freeGraphicThrough({{10.0f, 5.0f}, {20.0f, 6.0f}, {30.0f, 7.0f}});
    // Point 5 is the third list entry, at x 30. Point 7 does not exist, so it reads 0 even after a
    // write.
    EXPECT_FLOAT_EQ(graphic->getXPosAt(5), 30.0f);
    EXPECT_EQ(graphic->getXPosAt(7), 0.0f);
    graphic->setXExtra(7, 99.0f);
    EXPECT_EQ(graphic->xExtra(7), 0.0f);
    EXPECT_TRUE(freeGraphicThrough({{1.0f, 1.0f}})->getControlRect4().isEmpty());
    // Point 4 is at x 20, and its handle is 8 wide and centred there, from 16 to 24.
    const Rect square = graphic->getControlRect4();
    EXPECT_FLOAT_EQ(square.x, 16.0f);
    EXPECT_FLOAT_EQ(square.width, 8.0f);
}

TEST(LMFreeGraphic, MovedPointsKeepTheirSystemAndCountSteps)
{
    SplitScore s;
    const auto graphic = s.place<LMFreeGraphic>(LMFreeGraphic::freeGraphicCode, 0, 0.0f, 0, 1, 0.0f, 2);
    // The measure, beat and step are not passed in: they are worked out from the page position.
    graphic->addNewPoint(Point {s.xAt(1, 2.0f), s.yAt(1, 4)});
    EXPECT_EQ(graphic->measureNumExtra(3), 1);
    EXPECT_NEAR(graphic->beatPosExtra(3), 2.0f, 1e-3f);
    EXPECT_EQ(graphic->stepsExtra(3), 4);
    // Dragged far right: the point stays in the last measure of its system.
    const float space = s.staffOf(0).staffSpace();
    // The move goes from measure 1, beat 2 to measure 2, beat 3, and three staff spaces
    // vertically. One step is one staff space here, so the steps go from 4 to 7.
    graphic->adjustToNewPointExtraBy(3, Point {s.xAt(2, 3.0f) - s.xAt(1, 2.0f), 3.0 * space});
    EXPECT_EQ(graphic->measureNumExtra(3), 2);
    EXPECT_NEAR(graphic->beatPosExtra(3), 3.0f, 1e-3f);
    EXPECT_EQ(graphic->stepsExtra(3), 7);
    // There is no point 4, so nothing moves and none is added.
    graphic->adjustToNewPointExtraBy(4, Point {5.0, 5.0});
    EXPECT_EQ(graphic->numCP(), 3);
    // Layout re-places the point from its anchor.
    graphic->setXExtra(3, 0.0f);
    graphic->setYExtra(3, 0.0f);
    graphic->adjustToSpine();
    graphic->adjustToStaff();
    EXPECT_NEAR(graphic->x3(), s.xAt(2, 3.0f), 1e-3f);
    EXPECT_NEAR(graphic->y3(), s.yAt(2, 7), 1e-3f);
}

TEST(LMFreeGraphic, ArrowTogglesRestoreTheType)
{
    LMFreeGraphic graphic;
    graphic.setGraphicsType(LMFreeGraphic::curveFlag);
    // With both arrows on, the type is 13. The start arrow is then switched off and on again, and
    // the end arrow off, which takes away 8 and leaves 5: the curve with its start arrow.
    graphic.toggleStartArrow();
    graphic.toggleEndArrow();
    EXPECT_EQ(graphic.graphicsType(), 13);
    graphic.toggleStartArrow();
    graphic.toggleStartArrow();
    graphic.toggleEndArrow();
    EXPECT_EQ(graphic.graphicsType(), 5);
}

TEST(LMFreeGraphic, BoundsTakeTheMouseOnlyWhileDrawing)
{
    const auto graphic = freeGraphicThrough({{50.0f, 60.0f}});
    graphic->setDrawingPoint(Point {200.0, -10.0});
    // The ends are at the origin and the point is at (50, 60). With a margin of 10 on each side, x
    // runs from -10 to 60, a width of 70, and the mouse at x 200 is ignored.
    EXPECT_FLOAT_EQ(graphic->getEraseRect().width, 70.0f);
    graphic->setDrawing(true);
    // Now the mouse at (200, -10) counts as well: x runs from -10 to 210 and y from -20 to 70,
    // giving 220 by 90.
    const Rect bounds = graphic->getEraseRect();
    EXPECT_FLOAT_EQ(bounds.x, -10.0f);
    EXPECT_FLOAT_EQ(bounds.y, -20.0f);
    EXPECT_FLOAT_EQ(bounds.width, 220.0f);
    EXPECT_FLOAT_EQ(bounds.height, 90.0f);
}

TEST(LMFreeGraphic, CopiesAndArchivesKeepShapeAndPoints)
{
    const auto graphic = freeGraphicThrough({{10.0f, 5.0f}, {20.5f, 6.0f}});
    graphic->setGraphicsType(9);
    graphic->setIsClosed(true);
    graphic->pointList()[1]->setMeasureNum(4);
    const auto copied = std::dynamic_pointer_cast<LMFreeGraphic>(graphic->copyWithZone());
    for (const auto& read : {copied, typedRoundTrip(graphic), keyedRoundTrip(graphic)}) {
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->graphicsType(), 9);
        EXPECT_TRUE(read->isClosed());
        EXPECT_EQ(read->numCP(), 4);
        ASSERT_EQ(read->pointList().size(), 2u);
        // A copy has to own its point records. Sharing them would let an edit of one graphic move
        // the other.
        EXPECT_NE(read->pointList()[1], graphic->pointList()[1]);
        EXPECT_FLOAT_EQ(read->x4(), 20.5f);
        EXPECT_EQ(read->measureNumExtra(4), 4);
    }
}

}  // namespace
}  // namespace tessarel
