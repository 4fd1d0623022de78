// What five-point slurs and free graphics put on the canvas (shape, dotted
// forms, construction while placing, erasing their handles) and what they
// hand to the exchange formats.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "interchange/LumoraRecordWriter.h"
#include "model/lines/LMExtendedPedal.h"
#include "model/lines/LMFreeGraphic.h"
#include "model/lines/LMSlur5.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

// Shapes are drawn onto a recording canvas and judged by the calls it kept, not by pixels. Two
// builder functions make a slur and a free graphic at fixed coordinates; the fixture sets their
// image bounds, draws them, and helpers count the calls or read the path points back. Calls pile
// up on a canvas, so a test that draws a second picture gives it a canvas of its own. The last
// test hands shapes to a record writer that counts what reaches it.
const Rect pointShapesAll {-10000, -10000, 20000, 20000};

// The drawer is built from the font finder, so fonts has to stay declared before it. Each test
// gets a fresh fixture and therefore an empty canvas.
struct PointShapesDrawing : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer {fonts};
    RecordingCanvas canvas;

    // The bounds and the drawn area both run from -10000 to 10000 on each axis, so no shape here
    // is left out for lying outside them.
    void draw(LMImage& image)
    {
        image.setImageBounds(pointShapesAll);
        image.drawImage({canvas, drawer, pointShapesAll, 0});
    }
};

// The x values climb by 30 from P1 at 100 through P2, P3 and E1 to E2 at 220. The placing test
// relies on this order and breaks it one point at a time.
std::shared_ptr<LMSlur5> pointShapesSlur()
{
    auto slur = std::make_shared<LMSlur5>();
    slur->setPointSize(24.0f);
    slur->setCoords(100.0f, 200.0f, 130.0f, 220.0f);
    slur->setx3(160.0f);
    slur->sety3(205.0f);
    slur->setEx1(190.0f);
    slur->setEy1(225.0f);
    slur->setEx2(220.0f);
    slur->setEy2(200.0f);
    return slur;
}

TEST_F(PointShapesDrawing, SolidSlurFillsOneArcEachSide)
{
    auto slur = pointShapesSlur();
    draw(*slur);
    const auto paths = test::painted(canvas);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_TRUE(paths[0].filled && paths[1].filled);
    // The first arc leaves P1, the second ends at E2.
    test::expectPoint(test::pathPoints(paths[0].path).front(), 100.0, 200.0, 0.5);
    const auto second = test::pathPoints(paths[1].path);
    bool reachesE2 = false;
    // The whole outline is searched because a filled arc may run back to its start, which would
    // leave E2 in the middle of the list instead of at its end.
    for (const Point& p : second)
        reachesE2 = reachesE2 || (std::abs(p.x - 220.0) < 0.5 && std::abs(p.y - 200.0) < 0.5);
    EXPECT_TRUE(reachesE2);
}

TEST_F(PointShapesDrawing, DottedSlurStrokesTwoDashedCurvesUnlessItsExtraPointsShareAnX)
{
    auto slur = pointShapesSlur();
    slur->setIsDottedLine(1);
    draw(*slur);
    EXPECT_EQ(test::countOf(canvas, CanvasCall::Kind::StrokePath), 2);
    EXPECT_EQ(test::countOf(canvas, CanvasCall::Kind::FillPath), 0);
    EXPECT_GE(test::countOf(canvas, CanvasCall::Kind::SetLineDash), 2);

    RecordingCanvas flat;
    // Both extra points now stand at x 220. The slur is drawn on a second canvas, so the zero
    // below shows that the first curve is dropped too, not just the one through the extra points.
    slur->setEx1(slur->eX2());
    slur->drawImage({flat, drawer, pointShapesAll, 0});
    EXPECT_EQ(test::paintedPaths(flat), 0);
}

// While placing, each point shows once it lies right of the one before:
// circles on P1, P2 (and each later point) and a line to it from the one before.
TEST_F(PointShapesDrawing, PlacingShowsOnlyThePointsAlreadyRightOfTheirPredecessor)
{
    struct Case {
        float x3;
        float eX1;
        float eX2;
        int shown; // points shown after P1 and P2
    };
    // The first point that is not right of its predecessor ends the row. In the second case E1 at
    // 150 lies left of P3 at 160, so E2 stays hidden although 220 is further right; that gives 3 +
    // 2 * 1 = 5 strokes. In the third, P3 at 120 lies left of P2 at 130 and just the 3 basic
    // strokes remain.
    const Case cases[] {{160, 190, 220, 3}, {160, 150, 220, 1}, {120, 190, 220, 0}, {160, 190, 0, 2}};
    for (const Case& c : cases) {
        auto slur = pointShapesSlur();
        slur->setx3(c.x3);
        slur->setEx1(c.eX1);
        slur->setEx2(c.eX2);
        slur->setDrawing(true);
        RecordingCanvas placing;
        slur->setImageBounds(pointShapesAll);
        slur->drawImage({placing, drawer, pointShapesAll, 0});
        // Two circles and a line for P1-P2, then a circle and a line per point shown.
        EXPECT_EQ(test::countOf(placing, CanvasCall::Kind::StrokePath), 3 + 2 * c.shown) << c.x3 << " " << c.eX1;
        EXPECT_EQ(test::countOf(placing, CanvasCall::Kind::FillPath), 0);
    }
}

TEST_F(PointShapesDrawing, ClearingTheHandlesErasesASquareOnEachOfTheFivePoints)
{
    auto slur = pointShapesSlur();
    slur->clearCP(drawer, canvas);
    const auto fills = test::painted(canvas);
    // The loop below indexes five fills, so a wrong count has to stop the test here.
    ASSERT_EQ(fills.size(), 5u);
    const Point centres[] {{100, 200}, {130, 220}, {160, 205}, {190, 225}, {220, 200}};
    // Fills are compared by position, which also fixes the order P1, P2, P3, E1, E2. The first box
    // should span x 98 to 102 around its point at 100.
    for (std::size_t i = 0; i < 5; ++i) {
        const Rect box = fills[i].path.boundingBox();
        EXPECT_NEAR(box.width, 4.0, 1e-3);
        test::expectPoint({box.x + box.width / 2, box.y + box.height / 2}, centres[i].x, centres[i].y);
    }
}

// Points 1 and 2 are kept in the coordinates, and the list holds those from point 3 on. The point
// count has to cover both: a list of two gives 4.
std::shared_ptr<LMFreeGraphic> pointShapesFree(int32_t type, std::initializer_list<Point> list)
{
    auto graphic = std::make_shared<LMFreeGraphic>();
    graphic->setPointSize(24.0f);
    graphic->setLineWidth(1.0f);
    graphic->setGraphicsType(type);
    graphic->setCoords(100.0f, 100.0f, 150.0f, 100.0f);
    for (const Point& p : list)
        graphic->pointList().push_back(std::make_shared<PointData>(p.x, p.y));
    graphic->setNumCP(static_cast<int32_t>(list.size()) + 2);
    return graphic;
}

TEST_F(PointShapesDrawing, AnOpenShapeWithoutListPointsIsOneSegmentWithItsEndArrowAtPointTwo)
{
    auto graphic = pointShapesFree(LMFreeGraphic::endArrowFlag, {});
    draw(*graphic);
    const auto paths = test::painted(canvas);
    // How many paths make up the arrowhead is left open; the line has to be painted first and the
    // arrowhead after it.
    ASSERT_GE(paths.size(), 2u);
    EXPECT_FALSE(paths[0].filled);
    test::expectPoints(test::pathPoints(paths[0].path), {{100, 100}, {150, 100}});
    // The arrowhead's tip lies beyond point 2, away from point 1.
    EXPECT_GT(paths[1].path.boundingBox().x + paths[1].path.boundingBox().width, 150.0);
}

TEST_F(PointShapesDrawing, AClosedShapeDrawsNoArrowheadsAndFillsByItsMethod)
{
    // Points (100,100), (150,100) and (150,150) make a triangle with both arrow flags set. An
    // arrowhead would add a painted path, so exactly one fill and one stroke prove that the flags
    // are ignored.
    auto graphic = pointShapesFree(LMFreeGraphic::startArrowFlag | LMFreeGraphic::endArrowFlag, {{150, 150}});
    graphic->setIsClosed(true);
    graphic->setFillMethod(2);
    draw(*graphic);
    EXPECT_EQ(test::countOf(canvas, CanvasCall::Kind::FillPath), 1);
    EXPECT_EQ(test::countOf(canvas, CanvasCall::Kind::StrokePath), 1);
}

TEST_F(PointShapesDrawing, TheCurveFormRunsThroughTheSamePointsInOrder)
{
    auto straight = pointShapesFree(0, {{150, 150}, {200, 120}});
    auto curved = pointShapesFree(LMFreeGraphic::curveFlag, {{150, 150}, {200, 120}});
    draw(*straight);
    RecordingCanvas round;
    curved->setImageBounds(pointShapesAll);
    curved->drawImage({round, drawer, pointShapesAll, 0});
    const auto a = test::pathPoints(test::firstPath(canvas));
    const auto b = test::pathPoints(test::firstPath(round));
    test::expectPoint(b.front(), a.front().x, a.front().y);
    test::expectPoint(b.back(), a.back().x, a.back().y);
    // The curve's list is longer because its segments also carry control points, while the first
    // and last entries must match the straight form.
    EXPECT_GT(b.size(), a.size());
}

TEST_F(PointShapesDrawing, WhileDrawnTheShapeIsTheOpenRubberBandToTheMouse)
{
    auto graphic = pointShapesFree(LMFreeGraphic::endArrowFlag, {{150, 150}});
    // The fill method and the end arrow are set on purpose: during drawing neither may show, which
    // leaves a single stroked path.
    graphic->setFillMethod(2);
    graphic->setDrawing(true);
    graphic->setDrawingPoint({300, 50});
    draw(*graphic);
    ASSERT_EQ(test::paintedPaths(canvas), 1);
    EXPECT_EQ(test::countOf(canvas, CanvasCall::Kind::StrokePath), 1);
    const auto points = test::pathPoints(test::firstPath(canvas));
    test::expectPoint(points.back(), 300, 50);
    // The mouse widens the bounds while drawing.
    EXPECT_GE(graphic->getEraseRect().x + graphic->getEraseRect().width, 300.0);
}

TEST_F(PointShapesDrawing, DashTypesScaleThePatternAndResetIt)
{
    for (const int32_t dash : {1, 2, 3}) {
        auto graphic = pointShapesFree(0, {});
        graphic->setIsDottedLine(dash);
        // A new canvas for each dash value keeps the counts apart. Two calls are expected each
        // time, one setting the pattern and one resetting it so that later strokes are not dashed.
        RecordingCanvas dashed;
        graphic->setImageBounds(pointShapesAll);
        graphic->drawImage({dashed, drawer, pointShapesAll, 0});
        EXPECT_EQ(test::countOf(dashed, CanvasCall::Kind::SetLineDash), 2) << dash;
    }
}

// Keeps whatever record a graphic writes.
class PointShapesRecords : public LumoraRecordWriter {
public:
    // The four write methods share one counter, so a total of zero rules out a record of any kind.
    void writeNote(const LumoraNoteRecord&) override { ++written; }
    void writeTie(const LumoraTieRecord&) override { ++written; }
    void writeCurve(const LumoraCurveRecord&) override { ++written; }
    void writeLine(const LumoraLineRecord&) override { ++written; }
    // Coordinates pass through unchanged and the layout questions get fixed answers, so shapes can
    // be exported without a score.
    int32_t xCoord(int32_t x) const override { return x; }
    int32_t yCoord(int32_t y) const override { return y; }
    int32_t staffNumberOf(const LMImage&) const override { return 1; }
    bool firstInSystem(int32_t) const override { return true; }
    bool sameSystem(int32_t, int32_t) const override { return true; }
    float measureStartX(int32_t) const override { return 0.0f; }
    float measureBarlineX(int32_t) const override { return 0.0f; }
    int written = 0;
};

TEST(PointShapesExport, NoneOfThePointShapesHasALumoraRecordAndOnlyThePedalLineAQListAnswer)
{
    PointShapesRecords out;
    pointShapesSlur()->writeLMImage(out);
    pointShapesFree(0, {{1, 2}})->writeLMImage(out);
    LMExtendedPedal pedal;
    pedal.writeLMImage(out);
    EXPECT_EQ(out.written, 0);

    std::string text;
    EXPECT_FALSE(pointShapesFree(0, {})->buildQList(text));
    // The return value and the text are separate answers: the pedal line reports true and still
    // adds nothing to the string.
    EXPECT_TRUE(pedal.buildQList(text));
    EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace tessarel
