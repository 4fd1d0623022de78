// The bow shape every slur shares and the apex search of note-bound slurs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "drawing/Drawer.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/graphics/SlurGeometry.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using SG = SlurGeometry;

// Fixes the numbers behind the slur shape, first by calling the geometry functions directly and
// then by reading the paths that Drawer records. The apex search may move the heights of the start
// and end points passed to it, so several tests look at those points again afterwards. A positive
// direction means growing y. The drawing tests reuse the same rules for inner points and narrow
// chords, so a change in the geometry can show up in both halves.
TEST(SlurGeometry, InnerPointsOfASymmetricSlur)
{
    Point p4;
    Point p5;
    // The controls stand 0.8 of the half chord from the middle: 50 - 40 = 10 and 50 + 40 = 90.
    // Their height is 4/3 of the apex height, since a cubic with level controls reaches three
    // quarters of their height: 26.6667 * 0.75 = 20.
    SG::innerPoints(0, 0, 50, 20, 100, 0, 0.8f, p4, p5);
    test::expectPoint(p4, 10.0, 26.6667, 1e-3);
    test::expectPoint(p5, 90.0, 26.6667, 1e-3);
}

TEST(SlurGeometry, NarrowOrBackwardChordsWidenToThreePointsAboutTheirMiddle)
{
    struct Case {
        float x1, x3, start, end;
    };
    const Case cases[] = {
        {100, 50, 73.5f, 76.5f},
        {10, 10, 8.5f, 11.5f},
        {10, 12.9f, 9.95f, 12.95f},
        {10, 13, 10, 13},
    };
    // A chord narrower than 3 is replaced by 1.5 to each side of its middle. From 100 back to 50
    // the middle is 75, giving 73.5 and 76.5; a width of exactly 3 stays as it is. The heights are
    // kept, and the angle stays finite because the width cannot be zero.
    for (const Case& c : cases) {
        const SG::Chord chord = SG::chord(c.x1, 5, c.x3, 9);
        EXPECT_FLOAT_EQ(chord.startX, c.start) << c.x1 << " to " << c.x3;
        EXPECT_FLOAT_EQ(chord.endX, c.end) << c.x1 << " to " << c.x3;
        EXPECT_EQ(chord.y1, 5.0f);
        EXPECT_EQ(chord.y3, 9.0f);
        EXPECT_TRUE(std::isfinite(chord.angle));
    }
}

TEST(SlurGeometry, WithoutObstacleTheApexStandsAnEighthOfTheChordOutPlusFour)
{
    struct Case {
        float length;
        int direction;
        double apexY;
    };
    const Case cases[] = {
        {40, 1, 9.0}, {200, 1, 18.0}, {8, 1, 5.5}, {40, -1, -9.0}, {200, -1, -18.0},
        // Any other direction searches upwards but starts and ends below.
        {40, 0, -9.0},
    };
    // Length 40 gives 40 / 8 + 4 = 9. The eighth is bounded at both extremes: length 200 gives 14
    // + 4 rather than 25 + 4, and length 8 gives 1.5 + 4 rather than 1 + 4. The obstacle at x 0
    // lies left of the start at 100, so it moves neither end.
    for (const Case& c : cases) {
        Point start {100, 0};
        Point end {100 + c.length, 0};
        const Point apex = SG::calculateMidPointCheck(start, end, c.direction, {0, 0});
        EXPECT_NEAR(apex.x, 100 + c.length / 2, 1e-4) << c.length << " dir " << c.direction;
        EXPECT_NEAR(apex.y, c.apexY, 1e-4) << c.length << " dir " << c.direction;
        EXPECT_EQ(start.y, 0.0);
        EXPECT_EQ(end.y, 0.0);
    }
}

TEST(SlurGeometry, AnObstacleUnderTheArcEndsInsideIt)
{
    Point start {0, 0};
    Point end {100, 0};
    const Point obstacle {40, 30};
    const Point apex = SG::calculateMidPointCheck(start, end, 1, obstacle);
    // The final offset is added after the search, so it has to come off again before asking
    // whether the arc that was searched holds the obstacle.
    const Point chordApex {apex.x, apex.y - SG::finalOffset};
    EXPECT_TRUE(SG::checkContainsPoint(start, chordApex, end, obstacle));
    EXPECT_GT(apex.y, 30.0);
}

TEST(SlurGeometry, AnObstacleNeverInsideGivesTheFiftiethRaise)
{
    // An obstacle at an infinite height is above the chord and never inside it.
    for (const int direction : {1, -1}) {
        const double far = direction * std::numeric_limits<double>::infinity();
        Point start {0, 0};
        Point end {40, 0};
        const Point apex = SG::calculateMidPointCheck(start, end, direction, {20, far});
        EXPECT_NEAR(apex.x, 20.0, 1e-4);
        // The chord of 40 starts at 5, fifty raises of 6 add 300 and the final offset adds 4,
        // which makes 309. The limit on raises is what ends a search that cannot succeed.
        EXPECT_NEAR(apex.y, direction * (5.0 + 50 * 6.0 + 4.0), 1e-3);
        // The infinite height must not pull the ends along with it.
        EXPECT_EQ(start.y, 0.0);
        EXPECT_EQ(end.y, 0.0);
    }
}

TEST(SlurGeometry, FromTheEleventhRaiseTheApexStandsOverTheObstacle)
{
    Point start {0, 0};
    Point end {400, 0};
    const Point obstacle {300, std::numeric_limits<double>::infinity()};
    const Point apex = SG::calculateMidPointCheck(start, end, 1, obstacle);
    // The middle of the chord is x 200. Once the search passes its tenth raise without success,
    // the apex moves across to the obstacle's own x.
    EXPECT_EQ(apex.x, 300.0);
}

// An end may lie at most 1.5 points in height from the obstacle per point of horizontal distance.
// At distance 10 that allows 15, so an obstacle at height 30 pulls the end up to 15.
TEST(SlurGeometry, SteepnessLimitPullsEndsTowardsTheObstacle)
{
    struct Case {
        float qx, qy;
        float y1, y3;
    };
    // Ends at x 0 and 100, both at height 0.
    const Case cases[] = {
        {10, 30, 15, 0},     // 30 over 10 at the start: pulled to 30 - 15; the end is far enough
        {10, 5, 0, 0},       // gentle on both sides
        {90, -30, 0, -15},   // below the end
        {-10, 30, 0, 0},     // beyond the start: that end is left alone, the far one too
        {0, 30, 30, 0},      // straight over the start: no division, the start goes to the obstacle
        {100, -8, 0, -8},    // straight under the end
        {0, 0, 0, 0},        // on the start itself
    };
    for (const Case& c : cases) {
        // Both heights are changed in place, so they start from 0 again for each case.
        float y1 = 0.0f;
        float y3 = 0.0f;
        SG::checkDeltaRatio(0, c.qx, 100, y1, c.qy, y3);
        EXPECT_TRUE(std::isfinite(y1) && std::isfinite(y3));
        EXPECT_FLOAT_EQ(y1, c.y1) << c.qx << ", " << c.qy;
        EXPECT_FLOAT_EQ(y3, c.y3) << c.qx << ", " << c.qy;
    }
}

TEST(SlurGeometry, AnObstacleOverTheStartGivesAFiniteApex)
{
    Point start {50, 0};
    Point end {150, 0};
    const Point apex = SG::calculateMidPointCheck(start, end, 1, {50, 40});
    // The start has no horizontal distance to the obstacle, so it takes over its height of 40
    // instead of dividing by zero.
    EXPECT_EQ(start.y, 40.0);
    EXPECT_TRUE(std::isfinite(apex.x) && std::isfinite(apex.y));
}

TEST(SlurGeometry, SideTestsUseTheEndsNotTheWidenedChord)
{
    const Point s {0, 0};
    const Point e {100, 50};
    // The chord is 25 high at x 50, so 30 counts as above it and 20 as below.
    EXPECT_TRUE(SG::isAboveIntersect(s, e, {50, 30}));
    EXPECT_FALSE(SG::isBelowIntersect(s, e, {50, 30}));
    EXPECT_TRUE(SG::isBelowIntersect(s, e, {50, 20}));
    // An obstacle at the x of either end is not between them, so the answer is no however high it
    // stands.
    EXPECT_FALSE(SG::isAboveIntersect(s, e, {0, 30}));
    EXPECT_FALSE(SG::isAboveIntersect(s, e, {100, 90}));
    // Ends one point apart: nothing lies strictly between them but their middle region.
    EXPECT_FALSE(SG::isAboveIntersect({10, 0}, {10, 0}, {10, 5}));
}

TEST(SlurGeometry, DefaultApexIsAFifthOfTheChordOut)
{
    // The default apex is 100 / 5 = 20 out from the chord, without the extra 4 that the obstacle
    // search adds.
    test::expectPoint(SG::calculateMidPoint({0, 0}, {100, 0}, 1), 50, 20, 1e-4);
    test::expectPoint(SG::calculateMidPoint({0, 0}, {100, 0}, -1), 50, -20, 1e-4);
}

// ---- Drawer's slur forms ---------------------------------------------------------------------------

struct SlurForms : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer {fonts};
    RecordingCanvas canvas;
};

TEST_F(SlurForms, ThreePointSlurIsACrescentThroughTheApexHeight)
{
    drawer.PSNewSlurCurve(canvas, 0, 0, 50, 20, 100, 0, 24, 2, 0.8f);
    // The list holds the control points too: one start, then three points for each cubic, ending
    // back at the start.
    const auto points = test::pathPoints(test::firstPath(canvas));
    // Move, outer cubic (controls at 4/3 of the apex height), inner cubic 2 lower.
    ASSERT_GE(points.size(), 7u);
    test::expectPoints({points.begin(), points.begin() + 7},
        {{0, 0}, {10, 26.6667}, {90, 26.6667}, {100, 0}, {90, 24.6667}, {10, 24.6667}, {0, 0}}, 1e-3);
}

TEST_F(SlurForms, FivePointSlurMatchesTheThreePointSlurThroughItsInnerPoints)
{
    Point p4;
    Point p5;
    SG::innerPoints(10, 5, 60, 30, 130, -5, 0.8f, p4, p5);
    drawer.PSNewSlurCurve(canvas, 10, 5, 60, 30, 130, -5, 24, 2.4f, 0.8f);
    RecordingCanvas other;
    // The second point is passed as 0, 0 and the outlines still have to agree, so the five-point
    // form takes its shape from the two inner points.
    drawer.PSNewSlur5Point(other, 10, 5, 0, 0, 130, -5, p4, p5, 24, 2.4f);
    test::expectPoints(test::pathPoints(test::firstPath(other)), test::pathPoints(test::firstPath(canvas)), 1e-3);
}

TEST_F(SlurForms, EndsLeftOfTheStartDrawOverAThreePointChord)
{
    // The end lies left of the start, so the chord becomes 3 wide around the middle at 75. Entry 3
    // of the path is the end of the outer curve.
    drawer.PSNewSlur5Point(canvas, 100, 0, 0, 0, 50, 0, {74, 6}, {76, 6}, 24, 2);
    const auto points = test::pathPoints(test::firstPath(canvas));
    test::expectPoint(points.front(), 73.5, 0);
    test::expectPoint(points[3], 76.5, 0);
}

TEST_F(SlurForms, SShapedControlsMoveTheirInnerEdgesTowardsTheChordOnEachSide)
{
    drawer.PSNewSlur5Point(canvas, 0, 0, 0, 0, 100, 0, {30, 20}, {70, -20}, 24, 3);
    const auto points = test::pathPoints(test::firstPath(canvas));
    ASSERT_GE(points.size(), 7u);
    // The inner edge runs back from the end, so entry 4 belongs to the second control. The
    // thickness of 3 is taken off towards the chord: -20 becomes -17 here, and 20 becomes 17 for
    // the first control.
    test::expectPoint(points[4], 70, -17);
    test::expectPoint(points[5], 30, 17);
}

TEST_F(SlurForms, OutletLeavesItsBlueGrey)
{
    drawer.PSSlurOutlet(canvas, {0, 0}, {50, 10}, {100, 0}, {10, 12}, {90, 12}, 24);
    const auto lines = test::pathPoints(test::firstPath(canvas));
    // The outlet joins the start, the two inner points and the end with straight lines; the apex
    // at (50, 10) is not on it.
    test::expectPoints(lines, {{0, 0}, {10, 12}, {90, 12}, {100, 0}});
    const auto colours = test::callsOf(canvas, {CanvasCall::Kind::SetStrokeColor});
    ASSERT_FALSE(colours.empty());
    // The last stroke colour set is the one that stays on the canvas for whatever is drawn next.
    EXPECT_NEAR(colours.back()->numbers.at(0), 0.4, 1e-6);
    EXPECT_NEAR(colours.back()->numbers.at(2), 0.8, 1e-6);
}

}  // namespace
}  // namespace tessarel
