// Bracket lines, volta endings, system brackets, dividers and guides.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "drawing/Drawer.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using test::expectPoints;
using test::painted;
using test::pathPoints;

struct DrawerBrackets : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer { fonts };
};

using Line = void (Drawer::*)(Canvas&, float, float, float, float, float, float);

TEST_F(DrawerBrackets, EveryLineKindStrokesOnePathOfItsWidth)
{
    struct Row {
        const char* name;
        Line draw;
        // Passed on in this order, followed by a line width of 1.5 that is the same for every row.
        float x1, y1, x2, y2, size;
        // All points of the path in order. They don't say where a new stroke begins, so for
        // PSOmbrelAbove the step from (6, 0) to (100, -3) is simply the next pair in the list, as
        // it is between the two ends of PSPianoDownUp.
        std::vector<Point> points;
    };
    // Bracket hooks are 0.4 of the size and stand square to the line: drawn leftwards, the hook of
    // PSBracketSingle goes to 208 instead of 192. In the row at 45 degrees the hook is 0.4 *
    // 14.142 = 5.657 long, which is 4 along each axis. Tuplet hooks stay vertical on a sloping
    // line, so PSTupletAbove ends at (10, 6), not (14, 6). A line of length 0 has no direction,
    // and its hooks point as on a horizontal line.
    const Row rows[] = {
        { "PSBracketSingle", &Drawer::PSBracketSingle, 100, 200, 200, 200, 20, { { 100, 200 }, { 200, 200 }, { 200, 192 } } },
        { "PSBracketSingle leftwards", &Drawer::PSBracketSingle, 200, 200, 100, 200, 20,
            { { 200, 200 }, { 100, 200 }, { 100, 208 } } },
        { "PSBracketSingleUp", &Drawer::PSBracketSingleUp, 0, 0, 100, 0, 10, { { 0, 0 }, { 100, 0 }, { 100, 4 } } },
        { "PSBracketSingleLeft", &Drawer::PSBracketSingleLeft, 0, 0, 100, 0, 10, { { 0, 4 }, { 0, 0 }, { 100, 0 } } },
        { "PSBracketAbove", &Drawer::PSBracketAbove, 0, 0, 100, 0, 10, { { 0, -4 }, { 0, 0 }, { 100, 0 }, { 100, -4 } } },
        { "PSBracketAbove length 0", &Drawer::PSBracketAbove, 5, 5, 5, 5, 10, { { 5, 1 }, { 5, 5 }, { 5, 5 }, { 5, 1 } } },
        { "PSBracketAbove at 45", &Drawer::PSBracketAbove, 0, 0, 10, 10, 10 * 1.4142135F,
            { { 4, -4 }, { 0, 0 }, { 10, 10 }, { 14, 6 } } },
        { "PSBracketAboveStart", &Drawer::PSBracketAboveStart, 0, 0, 100, 0, 10, { { 0, -4 }, { 0, 0 }, { 100, 0 } } },
        { "PSBracketAboveEnd", &Drawer::PSBracketAboveEnd, 0, 0, 100, 0, 10, { { 0, 0 }, { 100, 0 }, { 100, -4 } } },
        { "PSBracketBelow", &Drawer::PSBracketBelow, 0, 0, 100, 0, 10, { { 0, 4 }, { 0, 0 }, { 100, 0 }, { 100, 4 } } },
        { "PSBracketBelowStart", &Drawer::PSBracketBelowStart, 0, 0, 100, 0, 10, { { 0, 4 }, { 0, 0 }, { 100, 0 } } },
        { "PSBracketBelowEnd", &Drawer::PSBracketBelowEnd, 0, 0, 100, 0, 10, { { 0, 0 }, { 100, 0 }, { 100, 4 } } },
        { "PSOmbrelAbove", &Drawer::PSOmbrelAbove, 0, 0, 100, 0, 10,
            { { 0, -3 }, { 0, 0 }, { 6, 0 }, { 100, -3 }, { 100, 0 }, { 94, 0 } } },
        { "PSOmbrelAboveStart", &Drawer::PSOmbrelAboveStart, 0, 0, 100, 0, 10, { { 0, -3 }, { 0, 0 }, { 6, 0 } } },
        { "PSOmbrelAboveEnd", &Drawer::PSOmbrelAboveEnd, 0, 0, 100, 0, 10, { { 100, -3 }, { 100, 0 }, { 94, 0 } } },
        { "PSOmbrelBelow", &Drawer::PSOmbrelBelow, 0, 0, 100, 0, 10,
            { { 0, 3 }, { 0, 0 }, { 6, 0 }, { 100, 3 }, { 100, 0 }, { 94, 0 } } },
        { "PSOmbrelBelowStart", &Drawer::PSOmbrelBelowStart, 0, 0, 100, 0, 10, { { 0, 3 }, { 0, 0 }, { 6, 0 } } },
        { "PSOmbrelBelowEnd", &Drawer::PSOmbrelBelowEnd, 0, 0, 100, 0, 10, { { 100, 3 }, { 100, 0 }, { 94, 0 } } },
        { "PSTupletAbove at 45", &Drawer::PSTupletAbove, 0, 0, 10, 10, 10, { { 0, -4 }, { 0, 0 }, { 10, 10 }, { 10, 6 } } },
        { "PSTupletAboveStart", &Drawer::PSTupletAboveStart, 0, 0, 100, 0, 10, { { 0, -4 }, { 0, 0 }, { 100, 0 } } },
        { "PSTupletAboveEnd", &Drawer::PSTupletAboveEnd, 0, 0, 100, 0, 10, { { 0, 0 }, { 100, 0 }, { 100, -4 } } },
        { "PSTupletBelow", &Drawer::PSTupletBelow, 0, 0, 100, 0, 10, { { 0, 4 }, { 0, 0 }, { 100, 0 }, { 100, 4 } } },
        { "PSTupletBelowStart", &Drawer::PSTupletBelowStart, 0, 0, 100, 0, 10, { { 0, 4 }, { 0, 0 }, { 100, 0 } } },
        { "PSTupletBelowEnd", &Drawer::PSTupletBelowEnd, 0, 0, 100, 0, 10, { { 0, 0 }, { 100, 0 }, { 100, 4 } } },
        { "PSPianoStart", &Drawer::PSPianoStart, 0, 0, 100, 0, 20, { { 0, 0 }, { 5, 10 }, { 10, 0 }, { 100, 0 } } },
        { "PSPianoEnd", &Drawer::PSPianoEnd, 0, 0, 100, 0, 20, { { 0, 0 }, { 90, 0 }, { 95, 10 }, { 100, 0 } } },
        { "PSPianoMidEnd", &Drawer::PSPianoMidEnd, 0, 0, 100, 0, 20,
            { { 0, 0 }, { 5, 10 }, { 10, 0 }, { 100, 0 }, { 100, 8 } } },
        { "PSPianoDownUp", &Drawer::PSPianoDownUp, 0, 0, 100, 0, 20, { { 0, 5 }, { 0, -5 }, { 100, 5 }, { 100, -5 } } },
        { "PSPianoDownUpStart", &Drawer::PSPianoDownUpStart, 0, 0, 100, 0, 20, { { 0, 5 }, { 0, -5 }, { 100, 0 } } },
        { "PSPianoDownUpEnd", &Drawer::PSPianoDownUpEnd, 0, 0, 100, 0, 20, { { 0, 0 }, { 100, 5 }, { 100, -5 } } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        (drawer.*row.draw)(canvas, row.x1, row.y1, row.x2, row.y2, row.size, 1.5F);
        const auto paths = painted(canvas);
        // Shapes made of two separate ends must be gathered into one path too, so that they are
        // painted by a single stroke.
        ASSERT_EQ(paths.size(), 1U);
        EXPECT_FALSE(paths[0].filled);
        // Hooks do not depend on the line width.
        EXPECT_DOUBLE_EQ(paths[0].width, 1.5);
        // The tolerance leaves room for float rounding, as in the 45 degree row, whose size comes
        // from a rounded square root of 2.
        expectPoints(pathPoints(paths[0].path), row.points, 1e-4);
    }
}

TEST_F(DrawerBrackets, SmallTupletBracketsTakeTheirOwnWidth)
{
    struct Row {
        const char* name;
        void (Drawer::*draw)(Canvas&, float, float, float, float, float);
        // Signed, since the two brackets differ only in the side their hooks are on. 4.8 is 0.15
        // of the size 32, much shorter than the 0.4 that PSTupletAbove uses.
        float hook;
    };
    for (const Row& row : { Row { "above", &Drawer::PSMTupletAbove, -4.8F }, Row { "below", &Drawer::PSMTupletBelow, 4.8F } }) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        (drawer.*row.draw)(canvas, 0, 0, 50, 0, 32);
        const auto paths = painted(canvas);
        ASSERT_EQ(paths.size(), 1U);
        // These methods take no line width from the caller, unlike the ones above, so the width
        // they choose is part of what is tested.
        EXPECT_DOUBLE_EQ(paths[0].width, 1.0);
        expectPoints(pathPoints(paths[0].path), { { 0, row.hook }, { 0, 0 }, { 50, 0 }, { 50, row.hook } });
    }
}

using Ending = void (Drawer::*)(Canvas&, float, float, float, float, float);

TEST_F(DrawerBrackets, VoltaEndings)
{
    struct Row {
        const char* name;
        Ending draw;
        // The ends hang 13 below the line at 500, which is 0.65 of the size 20. An ending without
        // its second 487 is left open on the right.
        std::vector<Point> points;
        // Null means that no text at all may be drawn.
        const char* label;
    };
    // PSSecondEnding is open on the right, unlike PSFirstEnding. PSNoEnding has the same shape as
    // PSSecondEnding and PSOtherEnding the same as PSFirstEnding, both without a label.
    // PSFirstEndingStart and PSFirstEndingEnd split the first ending in two, and only the start
    // carries the number, so it isn't shown twice.
    const Row rows[] = {
        { "PSFirstEnding", &Drawer::PSFirstEnding, { { 100, 487 }, { 100, 500 }, { 300, 500 }, { 300, 487 } }, "1." },
        { "PSFirstEndingStart", &Drawer::PSFirstEndingStart, { { 100, 487 }, { 100, 500 }, { 300, 500 } }, "1." },
        { "PSFirstEndingEnd", &Drawer::PSFirstEndingEnd, { { 100, 500 }, { 300, 500 }, { 300, 487 } }, nullptr },
        { "PSSecondEnding", &Drawer::PSSecondEnding, { { 100, 487 }, { 100, 500 }, { 300, 500 } }, "2." },
        { "PSNoEnding", &Drawer::PSNoEnding, { { 100, 487 }, { 100, 500 }, { 300, 500 } }, nullptr },
        { "PSOtherEnding", &Drawer::PSOtherEnding, { { 100, 487 }, { 100, 500 }, { 300, 500 }, { 300, 487 } }, nullptr },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        canvas.setStrokeColor({ 1, 0, 0, 1 });
        (drawer.*row.draw)(canvas, 100, 500, 300, 20, 1);
        const auto paths = painted(canvas);
        ASSERT_EQ(paths.size(), 1U);
        EXPECT_DOUBLE_EQ(paths[0].width, 1.0);
        expectPoints(pathPoints(paths[0].path), row.points);
        const auto texts = test::drawnTexts(canvas);
        if (row.label == nullptr) {
            EXPECT_TRUE(texts.empty());
            // The rest of the round deals with the label, which this row doesn't have.
            continue;
        }
        // The label goes through the text placer at (102, 490), which lowers it to 488.5, in black.
        RecordingCanvas expected;
        drawer.placeCharAt(expected, row.label, 102, 490, drawer.makeFont("TimesNewRomanPSMT", 10));
        // Comes before the reads of texts[0], which would be out of range if the label were
        // missing.
        ASSERT_EQ(texts.size(), 1U);
        EXPECT_EQ(texts[0].text, row.label);
        EXPECT_EQ(texts[0].at, test::drawnTexts(expected).at(0).at);
        const std::vector<std::string> drawn = test::lines(canvas);
        EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), "setFillColor " + toString(Color::black())));
    }
}

TEST_F(DrawerBrackets, SystemMarks)
{
    struct Row {
        const char* name;
        std::function<void(Drawer&, Canvas&)> draw;
        bool filled;
        // Compared only for stroked marks. The 1 in the filled rows has no effect.
        double width;
        std::vector<Point> starts; // first points of the first path's outline
    };
    // PSBrace gives the same outline with its ends swapped, so callers may pass them in either
    // order. PSBraceEnd is that outline mirrored about x = -2: the tip at 1 becomes -5.
    // PSThinBrace2 differs from PSThinBrace only in its stroke, a twelfth of the size instead of a
    // twenty-fourth. The guides drop the fraction of their position and add a half: 10.7 gives
    // 10.5 and 40.2 gives 40.5. Dropping goes towards zero, so -3.7 becomes -3 and then -2.5,
    // where rounding down would give -3.5.
    const Row rows[] = {
        { "PSThinBrace", [](Drawer& d, Canvas& c) { d.PSThinBrace(c, 50, 100, 200, 20); }, false, 20.0 / 24,
            { { 48, 100 }, { 44, 100 }, { 44, 200 }, { 48, 200 } } },
        { "PSThinBrace2", [](Drawer& d, Canvas& c) { d.PSThinBrace2(c, 50, 100, 200, 20); }, false, 20.0 / 12,
            { { 48, 100 }, { 44, 100 }, { 44, 200 }, { 48, 200 } } },
        { "PSBrace", [](Drawer& d, Canvas& c) { d.PSBrace(c, 0, 0, 100, 8); }, true, 1,
            { { -2, -1 }, { -2, 101 }, { -1, 101 }, { 0, 102 }, { 1, 103 }, { -1, 100 }, { -1, 0 }, { 1, -3 },
                { 0, -2 }, { -1, -1 }, { -2, -1 } } },
        { "PSBrace reversed ends", [](Drawer& d, Canvas& c) { d.PSBrace(c, 0, 100, 0, 8); }, true, 1,
            { { -2, -1 }, { -2, 101 }, { -1, 101 }, { 0, 102 }, { 1, 103 }, { -1, 100 }, { -1, 0 }, { 1, -3 },
                { 0, -2 }, { -1, -1 }, { -2, -1 } } },
        { "PSBraceEnd", [](Drawer& d, Canvas& c) { d.PSBraceEnd(c, 0, 0, 100, 8); }, true, 1,
            { { -2, -1 }, { -2, 101 }, { -3, 101 }, { -4, 102 }, { -5, 103 }, { -3, 100 }, { -3, 0 }, { -5, -3 },
                { -4, -2 }, { -3, -1 }, { -2, -1 } } },
        { "PSSystemDivider", [](Drawer& d, Canvas& c) { d.PSSystemDivider(c, 0, 0, 20, 10); }, true, 1,
            { { 0, -6.7 }, { 0, -5.7 }, { 20, 4.3 }, { 20, 2.3 }, { 0, -7.7 } } },
        { "PSConductor", [](Drawer& d, Canvas& c) { d.PSConductor(c, 10, 20, 60); }, false, 0.5,
            { { 10, 20 }, { 10, 122 }, { 10, 110 }, { 60, 110 } } },
        { "PSDrawHGuide", [](Drawer& d, Canvas& c) { d.PSDrawHGuide(c, 10.7F, 300); }, false, 0.1,
            { { 10.5, 0 }, { 10.5, 300 } } },
        { "PSDrawHGuide left of 0", [](Drawer& d, Canvas& c) { d.PSDrawHGuide(c, -3.7F, 300); }, false, 0.1,
            { { -2.5, 0 }, { -2.5, 300 } } },
        { "PSDrawVGuide", [](Drawer& d, Canvas& c) { d.PSDrawVGuide(c, 40.2F, 200); }, false, 0.1,
            { { 0, 40.5 }, { 200, 40.5 } } },
        { "PSSimpleLine", [](Drawer& d, Canvas& c) { d.PSSimpleLine(c, 1, 2, 30, 40); }, false, 1,
            { { 1, 2 }, { 30, 40 } } },
        { "PSStartDot", [](Drawer& d, Canvas& c) { d.PSStartDot(c, 10, 10); }, true, 1, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        row.draw(drawer, canvas);
        const auto paths = painted(canvas);
        // Only the first path is examined here. The divider paints a second one, which has a test
        // of its own below.
        ASSERT_FALSE(paths.empty());
        EXPECT_EQ(paths[0].filled, row.filled);
        if (!row.filled) {
            EXPECT_NEAR(paths[0].width, row.width, 1e-6);
        }
        // An empty list marks the dot, which is checked by its bounds instead: 4 wide and high,
        // centred on (10, 10).
        if (!row.starts.empty())
            expectPoints(pathPoints(paths[0].path), row.starts, 1e-4);
        else
            EXPECT_EQ(paths[0].path.boundingBox(), (Rect { 8, 8, 4, 4 }));
    }
}

TEST_F(DrawerBrackets, GuidesSwitchAntialiasingOffAndOnAgainInPrint)
{
    RecordingCanvas canvas(false);
    // PSDrawVGuide draws a horizontal line at the given y, and PSDrawHGuide a vertical one at the
    // given x, as their rows above show.
    drawer.PSDrawVGuide(canvas, 5, 100);
    const auto lines = test::lines(canvas);
    // Switching off has to be the very first call and switching on the very last. That way the
    // whole guide is drawn without antialiasing and whatever is drawn next gets it back.
    EXPECT_EQ(lines.front(), "setAntialiasing 0");
    EXPECT_EQ(lines.back(), "setAntialiasing 1");
}

TEST_F(DrawerBrackets, DividerHasTwoParallelStrokes)
{
    RecordingCanvas canvas;
    drawer.PSSystemDivider(canvas, 0, 0, 20, 10);
    const auto paths = painted(canvas);
    ASSERT_EQ(paths.size(), 2U);
    // The second stroke is the first one moved by 3.4: -6.7 becomes -3.3 and 4.3 becomes 7.7. Each
    // is 2 thick, from -7.7 to -5.7 at the left end of the first, which leaves a gap of 1.4 up to
    // the second at -4.3. The outline starts halfway up that left end, which is why five points
    // are listed for a shape with four corners.
    expectPoints(pathPoints(paths[1].path), { { 0, -3.3 }, { 0, -2.3 }, { 20, 7.7 }, { 20, 5.7 }, { 0, -4.3 } }, 1e-4);
}

} // namespace
} // namespace tessarel
