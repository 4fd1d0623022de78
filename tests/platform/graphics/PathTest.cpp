/*
 * Checks the geometry of Path and of the small value types around it against figures that can be
 * worked out by hand. Paths are built from move, line, curve, arc and shape calls, then questioned
 * about their bounds, flattened outline, contained points or textual form. Curves and trigonometry
 * are compared within a tolerance, while text and simple integer rectangles are compared exactly.
 * The last tests feed in overflowing and undefined coordinates and check how transforms compose
 * and invert. Every test builds its own values, so the order they run in doesn't matter.
 */
#include "platform/graphics/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace tessarel {
namespace {

// Compares field by field so that rounding is tolerated. Each message prints the whole actual
// rectangle, because a single wrong number says little about where the box went.
void expectRectNear(const Rect& actual, const Rect& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << toString(actual);
    EXPECT_NEAR(actual.y, expected.y, tolerance) << toString(actual);
    EXPECT_NEAR(actual.width, expected.width, tolerance) << toString(actual);
    EXPECT_NEAR(actual.height, expected.height, tolerance) << toString(actual);
}

// The box follows the curve's extremes, not its control points.
TEST(PathTest, BoundingBoxesFollowTheCurvesNotTheirControlPoints)
{
    struct Row {
        const char* name;
        Path path;
        Rect expected;
    };
    Path cubic;
    cubic.moveTo({ 0, 0 });
    // At t = 0.5 each control point weighs 3/8, so y peaks at 2 * 0.375 * 10 = 7.5, short of the
    // control points' 10.
    cubic.cubicTo({ 0, 10 }, { 10, 10 }, { 10, 0 });
    Path quad;
    quad.moveTo({ 0, 0 });
    // The control point weighs one half at the middle, which puts the lowest y at -5.
    quad.quadTo({ 5, -10 }, { 10, 0 });
    Path oval;
    oval.addOval({ 10, 20, 30, 40 });
    Path quarter;
    quarter.addArc({ 0, 0 }, 10, 0, 90);
    Path threeQuarters;
    // With the same two angles, the last argument sends the arc the other way round, through 270
    // degrees instead of 90. It therefore passes -10 on both axes, and its ends at (10, 0) and (0,
    // 10) supply the other two sides of the box.
    threeQuarters.addArc({ 0, 0 }, 10, 0, 90, true);
    Path rounded;
    rounded.addRoundedRect({ 0, 0, 100, 50 }, 10, 5);
    Path sCurve; // crosses its chord, with one maximum and one minimum in y
    sCurve.moveTo({ 0, 0 });
    sCurve.cubicTo({ 10, 30 }, { 20, -30 }, { 30, 0 });
    // Here y(t) = 90 t (1 - t) (1 - 2t), whose extremes lie at t = 0.5 ± sqrt(3)/6. The product is
    // that formula at the smaller t, about 8.66; the minimum mirrors it. The control points' x
    // values are evenly spaced, so x is simply 30t and the width is 30.
    const double sExtreme = 30 * 3 * (std::sqrt(3.0) / 6) * (0.5 - std::sqrt(3.0) / 6) * (0.5 + std::sqrt(3.0) / 6) * 2;

    const Row rows[] = {
        { "cubic arch", cubic, { 0, 0, 10, 7.5 } },
        { "quadratic dip", quad, { 0, -5, 10, 5 } },
        { "oval", oval, { 10, 20, 30, 40 } },
        { "quarter arc", quarter, { 0, 0, 10, 10 } },
        { "clockwise arc", threeQuarters, { -10, -10, 20, 20 } },
        { "rounded rect", rounded, { 0, 0, 100, 50 } },
        { "s curve", sCurve, { 0, -sExtreme, 30, 2 * sExtreme } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectRectNear(row.path.boundingBox(), row.expected, 1e-6);
    }
    // The control point bounds do reach y = 10, where the curve's own box stops at 7.5.
    expectRectNear(cubic.controlPointBounds(), { 0, 0, 10, 10 });
    EXPECT_EQ(Path().boundingBox(), Rect {});
}

// An arc's cubic pieces stay on the circle within a tiny error.
TEST(PathTest, ArcsStayOnTheirCircle)
{
    Path arc;
    arc.addArc({ 50, 50 }, 20, 30, 300);
    // The 0.01 allowed below has to cover both the cubics' departure from a true circle and the
    // flattening tolerance of 0.001.
    for (const auto& polyline : arc.flattened(0.001)) {
        for (Point point : polyline)
            EXPECT_NEAR(std::hypot(point.x - 50, point.y - 50), 20, 0.01) << toString(point);
    }
    // The current point is left at the end angle, 300 degrees, which is about (60, 32.68).
    EXPECT_NEAR(arc.currentPoint().x, 50 + 20 * std::cos(300 * std::numbers::pi / 180), 1e-9);
    EXPECT_NEAR(arc.currentPoint().y, 50 + 20 * std::sin(300 * std::numbers::pi / 180), 1e-9);
}

// Nested squares: the non-zero rule fills the hole when both run the same way, the
// even-odd rule never does.
TEST(PathTest, FillRulesDecideNestedAreas)
{
    // Both variants start at the same corner and visit the same four points; only the direction
    // differs, and with it the sign the square adds to the winding number.
    auto square = [](Path& path, double from, double to, bool reversed) {
        path.moveTo({ from, from });
        if (reversed) {
            path.lineTo({ from, to });
            path.lineTo({ to, to });
            path.lineTo({ to, from });
        } else {
            path.lineTo({ to, from });
            path.lineTo({ to, to });
            path.lineTo({ from, to });
        }
        path.close();
    };
    Path sameWay, opposite;
    square(sameWay, 0, 100, false);
    square(sameWay, 25, 75, false);
    square(opposite, 0, 100, false);
    square(opposite, 25, 75, true);

    // In the hole the winding number is 2 for squares running the same way and 0 for opposite
    // ones, while a ray from it crosses two edges in both cases. The ring lies inside the outer
    // square alone, so both rules fill it.
    const Point hole { 50, 50 }, ring { 10, 50 }, outside { 150, 50 };
    EXPECT_TRUE(sameWay.contains(hole, FillRule::NonZero));
    EXPECT_FALSE(sameWay.contains(hole, FillRule::EvenOdd));
    EXPECT_FALSE(opposite.contains(hole, FillRule::NonZero));
    EXPECT_FALSE(opposite.contains(hole, FillRule::EvenOdd));
    for (const Path* path : { &sameWay, &opposite }) {
        EXPECT_TRUE(path->contains(ring, FillRule::NonZero));
        EXPECT_TRUE(path->contains(ring, FillRule::EvenOdd));
        EXPECT_FALSE(path->contains(outside, FillRule::NonZero));
    }
}

// A slur-like area (an arc and its chord) holds the points under the arc only; an open
// subpath counts as closed back to its start.
TEST(PathTest, PointInCubicAreaWithOpenSubpath)
{
    Path slur;
    slur.moveTo({ 0, 0 });
    slur.cubicTo({ 20, 40 }, { 80, 40 }, { 100, 0 }); // apex at y = 30
    struct Row {
        Point point;
        bool inside;
    };
    // The height here is 120 t (1 - t). Near the left end the arch is about 8 high at x = 5 but
    // only about 2 at x = 1, which is why (5, 1) is inside and (1, 5) is not.
    const Row rows[] = {
        { { 50, 29.9 }, true },
        { { 50, 30.1 }, false },
        { { 50, 1 }, true },
        { { 50, -1 }, false },
        { { 5, 1 }, true },
        { { 1, 5 }, false },
        { { 99, 1 }, true },
        { { 101, 1 }, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(toString(row.point));
        EXPECT_EQ(slur.contains(row.point), row.inside);
        // Closing adds the chord from (100, 0) back to the origin as a real edge, which must not
        // change the answer.
        slur.close();
        EXPECT_EQ(slur.contains(row.point), row.inside);
    }
    EXPECT_FALSE(Path().contains({ 0, 0 }));
}

// Relative segments start at the current point; a segment after close begins at the
// closed subpath's start, as a new subpath.
TEST(PathTest, RelativeSegmentsAndSegmentsAfterClose)
{
    Path path;
    path.moveTo({ 10, 10 });
    path.relativeLineTo({ 5, 0 });
    // All three points are offsets from the segment's start at (15, 10), not from one another,
    // giving (16, 11), (17, 12) and (18, 10).
    path.relativeCubicTo({ 1, 1 }, { 2, 2 }, { 3, 0 });
    path.close();
    path.relativeLineTo({ 0, 4 });
    EXPECT_EQ(path.toString(), "M 10 10 L 15 10 C 16 11 17 12 18 10 Z M 10 10 L 10 14");
    Path lonely;
    // Without a moveTo first, the subpath starts at the origin.
    lonely.lineTo({ 3, 4 });
    EXPECT_EQ(lonely.toString(), "M 0 0 L 3 4");
}

TEST(PathTest, TransformedMapsEveryPoint)
{
    Path path;
    path.addRect({ 0, 0, 10, 20 });
    // Scaling applies first: the corner (10, 20) becomes (20, 60), then (25, 67). In the other
    // order the box would start at (10, 21) instead of (5, 7).
    const Path moved = path.transformed(AffineTransform::scaling(2, 3).then(AffineTransform::translation(5, 7)));
    EXPECT_EQ(moved.boundingBox(), (Rect { 5, 7, 20, 60 }));
    EXPECT_EQ(path.transformed(AffineTransform::identity()), path);
}

// Absurd input ends quickly with an answer instead of hanging or allocating without end.
TEST(PathTest, DegenerateInputStaysBounded)
{
    const double huge = 1e300;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Path path;
    path.moveTo({ 0, 0 });
    path.cubicTo({ huge, -huge }, { -huge, huge }, { 1, 1 });
    path.cubicTo({ nan, nan }, { nan, 0 }, { 2, 2 });
    path.close();
    size_t points = 0;
    // No curve can be flatter than a tolerance of zero, so subdivision has to end by a limit of
    // its own. The total allowed is 12296 points; the two calls after it need only return.
    for (const auto& polyline : path.flattened(0))
        points += polyline.size();
    EXPECT_LE(points, 3u * 4096u + 8u);
    (void)path.contains({ 0.5, 0.5 });
    (void)path.boundingBox();
}

TEST(GeometryTest, TransformsComposeInOrderAndInvert)
{
    const AffineTransform move = AffineTransform::translation(10, 0);
    const AffineTransform turn = AffineTransform::rotation(std::numbers::pi / 2);
    // Moving first takes (1, 0) to (11, 0), which the quarter turn carries to (0, 11). Turning
    // first gives (0, 1) and then (10, 1).
    const Point moveThenTurn = move.then(turn).apply(Point { 1, 0 });
    EXPECT_NEAR(moveThenTurn.x, 0, 1e-12);
    EXPECT_NEAR(moveThenTurn.y, 11, 1e-12);
    const Point turnThenMove = turn.then(move).apply(Point { 1, 0 });
    EXPECT_NEAR(turnThenMove.x, 10, 1e-12);
    EXPECT_NEAR(turnThenMove.y, 1, 1e-12);
    const AffineTransform both = move.then(turn).then(AffineTransform::scaling(2, 3));
    const Point back = both.inverted().apply(both.apply(Point { 3, 4 }));
    EXPECT_NEAR(back.x, 3, 1e-12);
    EXPECT_NEAR(back.y, 4, 1e-12);
    // A scale of zero flattens the plane and has no inverse; the identity is returned in its
    // place.
    EXPECT_TRUE(AffineTransform::scaling(0, 1).inverted().isIdentity());
    EXPECT_EQ((Rect { 0, 0, 1, 1 }.united(Rect { 2, 3, 1, 1 })), (Rect { 0, 0, 3, 4 }));
    EXPECT_EQ(formatNumber(-0.0), "0");
    // The float 0.1f isn't exactly 0.1, and widening it to double must not bring extra digits into
    // the text.
    EXPECT_EQ(toString(Color { 0.1f, 0.5f, 1, 1 }), "rgba(0.1, 0.5, 1, 1)");
}

} // namespace
} // namespace tessarel
