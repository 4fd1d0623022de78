// What the Lumora symbols hand the drawing service: each object's trace on a
// recording canvas is compared with the trace of the drawer calls its kind
// stands for, so positions, sizes and gaps are checked as the drawer takes them.
#include <gtest/gtest.h>

#include <functional>
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/lumora/LMLumoraAcc.h"
#include "model/lumora/LMLumoraBarline.h"
#include "model/lumora/LMLumoraClef.h"
#include "model/lumora/LMLumoraCurve.h"
#include "model/lumora/LMLumoraDynamics.h"
#include "model/lumora/LMLumoraGraphics.h"
#include "model/lumora/LMLumoraOrnament.h"
#include "model/lumora/LMLumoraSlur.h"
#include "model/lumora/LMLumoraTimeSig.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

// Spans -10000 to 10000 on both axes, so the coordinates used in these tests lie well inside both
// the image bounds and the area handed to drawImage.
const Rect everywhere {-10000, -10000, 20000, 20000};

// The drawer is built from the font finder, so fonts must stay declared before it: members are
// initialised in order of declaration. GoogleTest makes a new fixture for each test, which keeps a
// font chosen in one test from reaching the next.
struct LumoraSymbolsDrawing : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer {fonts};

    // Draws the object on a canvas of its own, so that two traces can be compared line by line
    // without calls left over from an earlier drawing.
    std::vector<std::string> traceOf(LMImage& image)
    {
        RecordingCanvas canvas;
        image.setImageBounds(everywhere);
        image.drawImage({canvas, drawer, everywhere, 0});
        return test::lines(canvas);
    }
    // The trace of the drawer calls given, after the object's colour is set as
    // drawImage sets it.
    std::vector<std::string> traceOf(const LMImage& colourOf, const std::function<void(Canvas&)>& calls)
    {
        RecordingCanvas canvas;
        colourOf.setColor(canvas);
        calls(canvas);
        return test::lines(canvas);
    }
    // Changes only the default font and hands the other preferences back as they were. It affects
    // expected and actual traces alike, since both go through the same drawer.
    void useMusicFont(int index)
    {
        DrawingPreferences preferences = drawer.preferences();
        preferences.defaultFont = index;
        drawer.setPreferences(preferences);
    }
};

std::shared_ptr<LMLumoraGraphics> graphicAt(int32_t code, float x1, float y1, float x2, float y2)
{
    auto graphic = std::make_shared<LMLumoraGraphics>();
    graphic->setRoutineCode(code);
    graphic->setCoords(x1, y1, x2, y2);
    return graphic;
}

// The gap depends on the number's width: 12 has two digits and gets 0.3 of the size, 7.2 points,
// while 3 and 5 get 0.17, or 4.08. The number stands at the middle of the bracket, (130, 405).
// Code 615 turns the bracket to the other side through the sign -1.
TEST_F(LumoraSymbolsDrawing, TupletBracketsLeaveRoomForTheirNumber)
{
    struct Case {
        int32_t code;
        int32_t number;
        float gap;
        float side;
    };
    for (const Case& c : {Case {614, 12, 0.3f * 24, 1.0f}, Case {614, 3, 0.17f * 24, 1.0f}, Case {615, 5, 0.17f * 24, -1.0f}}) {
        SCOPED_TRACE(c.number);
        auto bracket = graphicAt(c.code, 100, 400, 160, 410);
        bracket->setTupletValue(c.number);
        const auto expected = traceOf(*bracket, [&](Canvas& canvas) {
            drawer.PSTupletBracket(canvas, c.side, 100, 400, 160, 410, 24, c.gap);
            drawer.PSDrawTuplet(canvas, c.number, 130, 405, 24);
        });
        EXPECT_EQ(traceOf(*bracket), expected);
    }
    // Without a tuplet value there is no number to leave room for, so one call draws the whole
    // bracket.
    auto plain = graphicAt(614, 100, 400, 160, 410);
    EXPECT_EQ(traceOf(*plain), traceOf(*plain, [&](Canvas& canvas) { drawer.PSMTupletAbove(canvas, 100, 400, 160, 410, 24); }));
}

// The corners are given with the higher y first, yet the rectangle starts at the lower one, 400,
// and is 20 high. Horizontally it runs from 99.1 to 160.85, a little past 100 and 160 on either
// side.
TEST_F(LumoraSymbolsDrawing, FilledBoxesReachPastTheirCorners)
{
    auto box = graphicAt(625, 100, 420, 160, 400);
    box->setLineWidthLM(9);
    // The expected trace holds only for a filled box, so the test stops here if line width 9 no
    // longer selects fill method 1.
    ASSERT_EQ(box->fillMethod(), 1);
    const auto expected = traceOf(*box, [&](Canvas& canvas) {
        canvas.setFillColor(Color {0, 0, 0, 1});
        drawer.PSFillRect(canvas, {100 - 0.9, 400, 60 + 1.75, 20});
    });
    EXPECT_EQ(traceOf(*box), expected);
}

// Style 0 makes this oval dashed. Counting strokes and fills first shows that the dashes belong to
// one path, which a comparison with the drawer's own trace would not reveal if both changed
// together.
TEST_F(LumoraSymbolsDrawing, ADashedOvalIsOneDashedFrame)
{
    auto oval = graphicAt(626, 100, 400, 160, 430);
    oval->setLineWidthLM(0);
    ASSERT_TRUE(oval->isDashed());
    RecordingCanvas canvas;
    oval->setImageBounds(everywhere);
    oval->drawImage({canvas, drawer, everywhere, 0});
    EXPECT_EQ(test::countOf(canvas, CanvasCall::Kind::StrokePath), 1);
    EXPECT_EQ(test::countOf(canvas, CanvasCall::Kind::FillPath), 0);
    const auto expected = traceOf(*oval, [&](Canvas& canvas) {
        // The line colour is set on top of the object's colour, and it has to appear in the trace
        // before the frame.
        oval->setLineColor(canvas);
        drawer.PSFrameDashedOvalWithWidth(canvas, 100, 400, 60, 30, 1.0f);
    });
    EXPECT_EQ(traceOf(*oval), expected);
}

// The size of 18 is set before the style, so the check shows style 12 replacing it with 24. The
// glissando is then drawn at 24 in the current music font, and the style still reads back as 12.
TEST_F(LumoraSymbolsDrawing, StyleTwelveMakesAGlissandoAtTwentyFourPoints)
{
    auto line = graphicAt(627, 100, 400, 200, 430);
    line->setPointSize(18.0f);
    line->setLineWidthLM(12);
    EXPECT_EQ(line->lineType(), LMLumoraGraphics::glissandoLine);
    EXPECT_FLOAT_EQ(line->pointSize(), 24.0f);
    EXPECT_EQ(line->lumoraStyleWord(), 12);
    const auto expected = traceOf(*line, [&](Canvas& canvas) {
        line->setLineColor(canvas);
        drawer.PSGliss(canvas, 100, 400, 200, 430, 24, drawer.musicFont());
    });
    EXPECT_EQ(traceOf(*line), expected);
}

// At size 24 the thick line stands at 100 + 2.064 with width 4.32, the thin one at 100 - 3.36, and
// the dots start at 100 - 8.4 and y2. The calls are compared in order, so the thick line has to be
// drawn first and the dots last.
TEST_F(LumoraSymbolsDrawing, AnEndRepeatPutsItsDotsAndLinesLeftOfItsPoint)
{
    LMLumoraBarline repeat;
    repeat.setRoutineCode(LMLumoraBarline::repeatEndCode);
    repeat.setx1(100);
    repeat.sety1(500);
    repeat.sety2(476);
    const auto expected = traceOf(repeat, [&](Canvas& canvas) {
        drawer.drawLineWithWidth(canvas, 102.064f, 500, 102.064f, 476, 4.32f);
        drawer.drawLineWithWidth(canvas, 96.64f, 500, 96.64f, 476, 0.5f);
        drawer.setVeyrand(24);
        drawer.placeVeyrandCharCodeAt(canvas, 16, 1, 91.6f, 476, 24);
    });
    EXPECT_EQ(traceOf(repeat), expected);
}

// The offsets are fractions of the size: 0.25 of 24 moves x to 94 and 0.14 of 24 moves y to
// 396.64.
TEST_F(LumoraSymbolsDrawing, AnFStandsLeftOfAndBelowItsPoint)
{
    LMLumoraDynamics forte;
    forte.setRoutineCode(LMLumoraDynamics::fCode);
    forte.setx1(100);
    forte.sety1(400);
    const auto expected = traceOf(forte, [&](Canvas& canvas) {
        drawer.setMusicFont(24);
        drawer.placeMusicCharCodeAt(canvas, 20, 1, 94, 396.64f, 24);
    });
    EXPECT_EQ(traceOf(forte), expected);
    // With font 7 the sign goes out as the letter f through another drawer call, but its position
    // must not change.
    useMusicFont(7);
    const auto opus = traceOf(forte, [&](Canvas& canvas) { drawer.placeOpusStringAt(canvas, "f", 94, 396.64f, 24); });
    EXPECT_EQ(traceOf(forte), opus);
}

// In font 1 mf drops by 0.16 of the size to 396.16, slightly lower than the 396.64 used for f and
// pppp. The second pp follows the first by 0.65 of the size: 94 + 15.6 = 109.6.
TEST_F(LumoraSymbolsDrawing, MfStandsLowerAndPpppIsTwoPpInFontOne)
{
    LMLumoraDynamics mf;
    mf.setRoutineCode(LMLumoraDynamics::mfCode);
    mf.setx1(100);
    mf.sety1(400);
    useMusicFont(1);
    EXPECT_EQ(traceOf(mf), traceOf(mf, [&](Canvas& canvas) {
        drawer.setMusicFont(24);
        drawer.placeMusicCharCodeAt(canvas, 21, 1, 94, 400 - 0.16f * 24, 24);
    }));
    LMLumoraDynamics pppp;
    pppp.setRoutineCode(LMLumoraDynamics::ppppCode);
    pppp.setx1(100);
    pppp.sety1(400);
    EXPECT_EQ(traceOf(pppp), traceOf(pppp, [&](Canvas& canvas) {
        drawer.setMusicFont(24);
        drawer.placeMusicCharCodeAt(canvas, 24, 1, 94, 396.64f, 24);
        drawer.placeMusicCharCodeAt(canvas, 24, 1, 109.6f, 396.64f, 24);
    }));
}

// Leaves the point size at its default; the traces expected from these signs are worked out for
// 24.
std::shared_ptr<LMLumoraOrnament> signAt(int32_t code, float x, float y)
{
    auto sign = std::make_shared<LMLumoraOrnament>();
    sign->setRoutineCode(code);
    sign->setx1(x);
    sign->sety1(y);
    return sign;
}

// The accent moves left by 0.16 of the size, 3.84 points. Three dots start one point left of the
// sign's x and follow each other by 0.2 of the size, or 4.8: 99, 103.8, 108.6.
TEST_F(LumoraSymbolsDrawing, AnAccentAndDotsStandByFractionsOfTheSize)
{
    auto accent = signAt(LMLumoraOrnament::accentCode, 100, 400);
    EXPECT_EQ(traceOf(*accent), traceOf(*accent, [&](Canvas& canvas) {
        drawer.setMusicFont(24);
        drawer.placeMusicCharCodeAt(canvas, 3, 1, 96.16f, 397.28f, 24);
    }));
    auto dots = signAt(LMLumoraOrnament::dotsCode, 100, 400);
    dots->setNumDots(3);
    EXPECT_EQ(traceOf(*dots), traceOf(*dots, [&](Canvas& canvas) {
        drawer.setMusicFont(24);
        for (const float x : {99.0f, 103.8f, 108.6f})
            drawer.placeMusicCharCodeAt(canvas, 4, 1, x, 401, 24);
    }));
    // With no dots the font is still set but no character is placed, so the trace is not quite
    // empty.
    dots->setNumDots(0);
    EXPECT_EQ(traceOf(*dots), traceOf(*dots, [&](Canvas&) { drawer.setMusicFont(24); }));
}

// The dot count serves as the number of spacings here, so a value of 2 gives three lines, the last
// at 400 + 2 * 6 = 412. Comparing with the drawer call alone would not show how many lines result,
// so the painted paths are counted as well.
TEST_F(LumoraSymbolsDrawing, LedgerLinesCountSpacingsFromTheFirstLine)
{
    auto ledgers = signAt(LMLumoraOrnament::ledgersUpCode, 100, 400);
    ledgers->setNumDots(2);
    const auto expected = traceOf(*ledgers, [&](Canvas& canvas) {
        drawer.setMusicFont(24);
        drawer.PSDrawLedgersUp(canvas, 96.4f, 400, 6, 412, 24, 24, drawer.musicFont());
    });
    const auto drawn = traceOf(*ledgers);
    EXPECT_EQ(drawn, expected);
    // Three lines, at y1, y1 + 6 and y1 + 12.
    RecordingCanvas canvas;
    ledgers->setImageBounds(everywhere);
    ledgers->drawImage({canvas, drawer, everywhere, 0});
    // Each line is one stroke or one filled bar around its height.
    std::set<long> heights;
    for (const auto& painted : test::painted(canvas))
        for (const Point& start : test::subpathStarts(painted.path))
            heights.insert(std::lround(start.y));
    // The lowest height is read from the set next, which needs at least one entry.
    ASSERT_FALSE(heights.empty());
    const long first = *heights.begin();
    std::set<long> lines;
    // Integer division snaps each height to the nearest multiple of 6 above the first, so the
    // edges of one bar count as one line. With first 400, both 405 and 407 become 406, while 402
    // falls back to 400.
    for (const long y : heights)
        lines.insert(first + (y - first + 3) / 6 * 6);
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_NEAR(*lines.begin(), 400, 1);
    EXPECT_NEAR(*lines.rbegin(), 412, 1);
}

TEST_F(LumoraSymbolsDrawing, AMovedSignDrawsWhereItWasDropped)
{
    // After a re-layout y1 holds the remainder already: the sign is drawn at
    // y1, not one remainder further off.
    auto accent = signAt(LMLumoraOrnament::accentCode, 100, 401);
    // The offset of 1 must show in neither coordinate: x stays 100 - 3.84 = 96.16 and y is 401 -
    // 2.72 = 398.28. Adding it again to the height would give 399.28.
    accent->setXOffset(1.0f);
    EXPECT_EQ(traceOf(*accent), traceOf(*accent, [&](Canvas& canvas) {
        drawer.setMusicFont(24);
        drawer.placeMusicCharCodeAt(canvas, 3, 1, 96.16f, 398.28f, 24);
    }));
}

// Only the left and right edges are checked against the erase rectangle; anything painted past
// them would stay behind when that rectangle is cleared.
TEST_F(LumoraSymbolsDrawing, TheLaissezVibrerArcStaysInsideItsBounds)
{
    auto arc = signAt(LMLumoraOrnament::laissezVibrerCode, 100, 400);
    RecordingCanvas canvas;
    arc->setImageBounds(everywhere);
    arc->drawImage({canvas, drawer, everywhere, 0});
    const Rect bounds = arc->getEraseRect();
    // Without this check the loop would pass for an arc that paints nothing.
    ASSERT_FALSE(test::painted(canvas).empty());
    for (const auto& painted : test::painted(canvas)) {
        const Rect box = painted.path.boundingBox();
        EXPECT_LE(box.x + box.width, bounds.x + bounds.width);
        EXPECT_GE(box.x, bounds.x);
    }
}

// The letter takes its colour as an argument of the drawer call, so the red must arrive there as
// well. It is shifted left by 0.14 of the size to 96.64 and set at 0.6 of it, 14.4 points.
TEST_F(LumoraSymbolsDrawing, ALuteLetterIsDrawnInItsOwnColourInTheTablatureStandIn)
{
    auto lute = signAt(LMLumoraOrnament::luteCode, 100, 400);
    lute->setChar('a');
    lute->setImageColor(Colour::calibratedRGB(1, 0, 0, 1));
    EXPECT_EQ(traceOf(*lute), traceOf(*lute, [&](Canvas& canvas) {
        drawer.setMusicFont(24);
        drawer.placeColouredStringAt(canvas, "a", 100 - 0.14f * 24, 400, drawer.makeFont("Times", 0.6f * 24),
            Color {1, 0, 0, 1});
    }));
}

// One meter is reused, so number and type are both set again before each new trace. The width is
// 0.65 of the size, 15.6; the erase rectangle is 6 points wider, starts 9 left of x and reaches 12
// above and below y.
TEST_F(LumoraSymbolsDrawing, TimeSignaturesOfOneTwoAndAddedParts)
{
    LMLumoraTimeSig meter;
    meter.setx1(200);
    meter.sety1(500);
    meter.setNum(3);
    meter.setTSType(4);
    EXPECT_FLOAT_EQ(meter.width(), 15.6f);
    const Rect bounds = meter.getEraseRect();
    EXPECT_FLOAT_EQ(static_cast<float>(bounds.x), 191.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(bounds.y), 488.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(bounds.width), 21.6f);
    EXPECT_FLOAT_EQ(static_cast<float>(bounds.height), 24.0f);
    EXPECT_EQ(traceOf(meter), traceOf(meter, [&](Canvas& canvas) {
        drawer.PSDrawTS(canvas, 3, 4, drawer.musicFont(), 200, 500, 24);
    }));
    // Number 83 with type 328 is drawn as 3 and 8, a plus sign, then 2 and 8. The second part
    // starts 20.4 points to the right, which leaves room for the plus at 205.76.
    meter.setNum(83);
    meter.setTSType(328);
    EXPECT_EQ(traceOf(meter), traceOf(meter, [&](Canvas& canvas) {
        drawer.PSDrawTS(canvas, 3, 8, drawer.musicFont(), 200, 500, 24);
        drawer.placeCharAt(canvas, "+", 207.2f - 1.44f, 496, drawer.makeFont("Helvetica-Bold", 0.6f * 24.0f));
        drawer.PSDrawTS(canvas, 2, 8, drawer.musicFont(), 220.4f, 500, 24);
    }));
    // The pair 33 and 4 is not drawn as two numbers but as one character, placed 4 points left of
    // x.
    meter.setNum(33);
    meter.setTSType(4);
    EXPECT_EQ(traceOf(meter), traceOf(meter, [&](Canvas& canvas) {
        drawer.setMusicFont(24);
        drawer.placeMusicCharCodeAt(canvas, 49, 1, 196, 500, 24);
    }));
}

TEST_F(LumoraSymbolsDrawing, AccidentalsAndClefsStandByTheirCode)
{
    LMLumoraAcc grace;
    grace.setRoutineCode(LMLumoraAcc::graceDoubleFlatCode);
    grace.setPointSize(14.4f);
    grace.setx1(100);
    grace.sety1(400);
    EXPECT_EQ(traceOf(grace), traceOf(grace, [&](Canvas& canvas) {
        drawer.setMusicFont(14.4f);
        drawer.placeMusicCharCodeAt(canvas, 45, 1, 100 - 0.15f * 14.4f, 400, 14.4f);
    }));
    LMLumoraClef clef;
    clef.setRoutineCode(LMLumoraClef::smallTenorCode);
    clef.setx1(100);
    clef.sety1(400);
    EXPECT_EQ(traceOf(clef), traceOf(clef, [&](Canvas& canvas) {
        drawer.setMusicFont(18);
        drawer.placeMusicCharCodeAt(canvas, 1, 1, 100, 400 - 0.13f * 24, 18);
    }));
}

// The third point shares x 100 with the first and differs only in height, and in that position
// neither the dashed slur nor the curve may paint a path.
TEST_F(LumoraSymbolsDrawing, DashedSlursAndCurvesWithTheirEndAboveTheirStartDrawNothing)
{
    LMLumoraSlur slur;
    slur.setCoords(100, 400, 120, 420);
    slur.setx3(100);
    slur.sety3(380);
    slur.setIsDashed(true);
    RecordingCanvas canvas;
    slur.setImageBounds(everywhere);
    slur.drawImage({canvas, drawer, everywhere, 0});
    EXPECT_EQ(test::paintedPaths(canvas), 0);
    LMLumoraCurve curve;
    curve.setCoords(100, 400, 120, 420);
    curve.setx3(100);
    curve.sety3(380);
    RecordingCanvas curveCanvas;
    curve.setImageBounds(everywhere);
    curve.drawImage({curveCanvas, drawer, everywhere, 0});
    EXPECT_EQ(test::paintedPaths(curveCanvas), 0);
    // Moving the third point to 160 gives the slur a width, and the same object now paints its
    // dashes as a single stroke. This shows that the empty result came from the position and not
    // from the dashing.
    slur.setx3(160);
    RecordingCanvas drawn;
    slur.drawImage({drawn, drawer, everywhere, 0});
    EXPECT_EQ(test::countOf(drawn, CanvasCall::Kind::StrokePath), 1);
}

}  // namespace
}  // namespace tessarel
