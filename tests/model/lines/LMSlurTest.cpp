// Free slurs and curves: inner points, drags, anchoring, GMN tags and the typed
// archive read from bytes written by hand at each version gate.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/core/ArchiveContext.h"
#include "model/lines/LMCurve.h"
#include "model/lines/LMSlur.h"
#include "model/lines/LMSlur5.h"
#include "platform/graphics/RecordingCanvas.h"
#include "settings/Preferences.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/HandStream.h"
#include "tests/support/LumoraSymbolRecorder.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/SplitScore.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// Gives points 1 to 3 and leaves the inner points 4 and 5 unset, so the slur still counts as new.
std::shared_ptr<LMSlur> threePointSlur(float x1, float y1, float x2, float y2, float x3, float y3)
{
    auto slur = std::make_shared<LMSlur>();
    slur->setPointSize(20.0f);
    slur->setCoords(x1, y1, x2, y2);
    slur->setx3(x3);
    slur->sety3(y3);
    return slur;
}

TEST(LMSlur, NewSlurDerivesItsInnerPointsAndCentresPointTwo)
{
    const auto slur = threePointSlur(0, 0, 50, 20, 100, 0);
    EXPECT_TRUE(slur->isNewSlur());
    EXPECT_EQ(slur->numCP(), 5);
    // The inner points get 4/3 of the apex height, 20 * 4/3 = 26.6667. A cubic with these control
    // points reaches three quarters of that in the middle, which is the 20 first asked for. Point
    // 2 then moves to the midpoint of points 4 and 5.
    slur->calcExtraPointsOnNew();
    EXPECT_FALSE(slur->isNewSlur());
    EXPECT_NEAR(slur->x4(), 10.0f, 1e-3);
    EXPECT_NEAR(slur->y4(), 26.6667f, 1e-3);
    EXPECT_NEAR(slur->x5(), 90.0f, 1e-3);
    EXPECT_NEAR(slur->y5(), 26.6667f, 1e-3);
    EXPECT_NEAR(slur->x2(), 50.0f, 1e-3);
    EXPECT_NEAR(slur->y2(), 26.6667f, 1e-3);
}

TEST(LMSlur, DraggingPointsMovesTheInnerPointsTheyCarry)
{
    // One drag and where it must leave the inner points. The selection is a bit mask in which
    // point n has the bit 1 << (n - 1), so 8 is point 4 and 16 is point 5.
    struct Case {
        const char* what;
        int point;
        uint64_t alsoSelected;
        Point p4, p5;
    };
    // Inner points start at (10, 30) and (90, 30); every drag is by (0, 5).
    const Case cases[] = {
        {"apex", 2, 0, {10, 35}, {90, 35}},
        {"apex with point 4 selected", 2, 8, {10, 30}, {90, 35}},
        {"start", 1, 0, {10, 35}, {90, 30}},
        {"start with point 4 selected", 1, 8, {10, 30}, {90, 30}},
        {"end", 3, 0, {10, 30}, {90, 35}},
        {"end with point 5 selected", 3, 16, {10, 30}, {90, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto slur = threePointSlur(0, 0, 50, 30, 100, 0);
        // A new slur for each case keeps one drag from shifting the start of the next.
        slur->adjustExtraCPTo(4, {10, 30});
        slur->adjustExtraCPTo(5, {90, 30});
        slur->setSelectedCP(c.alsoSelected);
        const Point from {slur->getXPosAt(c.point), slur->getYPosAt(c.point)};
        const Point to {from.x, from.y + 5};
        if (c.point == 1)
            slur->adjustToNewPoint(to);
        else if (c.point == 2)
            slur->adjustToNewPoint2(to);
        else
            slur->adjustToNewPoint3(to);
        expectPoint({slur->x4(), slur->y4()}, c.p4.x, c.p4.y);
        expectPoint({slur->x5(), slur->y5()}, c.p5.x, c.p5.y);
        // Point 2 is set back to the middle of points 4 and 5 after every drag, so it need not
        // stay where it was dropped. With point 4 selected, the apex is dragged to y = 35 but ends
        // at (30 + 35) / 2 = 32.5.
        expectPoint({slur->x2(), slur->y2()}, (c.p4.x + c.p5.x) / 2, (c.p4.y + c.p5.y) / 2);
    }
}

TEST(LMSlur, WhileDrawingThePointsAreSetDirectly)
{
    const auto slur = threePointSlur(0, 0, 0, 0, 0, 0);
    // The flag turns off carrying and centring: points 2 and 3 land exactly where they are put,
    // and the slur still counts as new because no inner points have been derived.
    slur->setDrawing(true);
    slur->adjustToNewPoint2({40, 25});
    slur->adjustToNewPoint3({80, 0});
    expectPoint({slur->x2(), slur->y2()}, 40, 25);
    expectPoint({slur->x3(), slur->y3()}, 80, 0);
    EXPECT_TRUE(slur->isNewSlur());
}

TEST(LMSlur, ShiftKeepsTheShape)
{
    const auto slur = threePointSlur(0, 0, 50, 20, 100, 0);
    slur->calcExtraPointsOnNew();
    // The argument is the new place of point 1. As that point starts at the origin, it equals the
    // offset the other points get: point 4 goes from 26.6667 to 21.6667.
    slur->shiftToNewPoint({10, -5});
    expectPoint({slur->x3(), slur->y3()}, 110, -5);
    expectPoint({slur->x4(), slur->y4()}, 20, 21.6667, 1e-3);
    expectPoint({slur->x2(), slur->y2()}, 60, 21.6667, 1e-3);
}

TEST(LMSlur, TransposeMovesAllFivePointsWithoutRecentring)
{
    SplitScore split;
    auto slur = std::make_shared<LMSlur>();
    slur->setQVScore(&split.score);
    slur->setStaffAssoc(&split.staffOf(0));
    slur->setPointSize(split.pointSize);
    slur->setSteps(0);
    // Point 2 is deliberately off the middle of points 4 and 5. After the transposition it must
    // stand at 10 + 2 = 12 steps, while centring would give (8 + 6) / 2 = 7.
    slur->setSteps2(10);
    slur->setSteps3(1);
    slur->setSteps4(6);
    slur->setSteps5(4);
    slur->transposeSteps(2);
    const float y = split.yAt(0, 0);
    // A step is an eighth of the point size, and more steps mean a larger y.
    const float step = split.pointSize / 8.0f;
    EXPECT_FLOAT_EQ(slur->y1(), y + 2 * step);
    EXPECT_FLOAT_EQ(slur->y2(), y + 12 * step);
    EXPECT_FLOAT_EQ(slur->y3(), y + 3 * step);
    EXPECT_FLOAT_EQ(slur->y4(), y + 8 * step);
    EXPECT_FLOAT_EQ(slur->y5(), y + 6 * step);
}

TEST(LMSlur, AnchoringFollowsTheSpineAndKeepsPointThreeOnTheStartSystem)
{
    SplitScore split;
    // The arguments give measure, beat and steps for the start and then for the end. The helper
    // sets no anchors for points 3 to 5, so the test does.
    auto slur = split.place<LMSlur>(LMSlur::slurCode, 0, 0.0f, 2, 1, 1.0f, 6);
    slur->setMeasureNum3(1);
    slur->setBeatPos3(2.0f);
    slur->setMeasureNum4(0);
    slur->setBeatPos4(1.0f);
    slur->setMeasureNum5(1);
    slur->setBeatPos5(1.0f);
    // The x positions are worked out again from measure and beat, which is why the anchors must be
    // set first.
    slur->adjustToSpine();
    EXPECT_FLOAT_EQ(slur->x3(), split.xAt(1, 2.0f));
    EXPECT_FLOAT_EQ(slur->x4(), split.xAt(0, 1.0f));
    // Measure 3 lies on the second system: point 3 comes back to the end of the first.
    slur->setMeasureNum3(split.measuresPerSystem);
    slur->setX3FromBeatPos();
    // Measures count from 0, so the last one on the first system is one less than the number per
    // system.
    EXPECT_EQ(slur->measureNum3(), split.measuresPerSystem - 1);
}

TEST(LMSlur, GuidoTagsCarryTheShapeWhenAsked)
{
    SplitScore split;
    // The x values are chosen for the ratio below: point 2 is 50 along a width of 200, which gives
    // r3 = 0.25.
    const auto slur = threePointSlur(100, 0, 150, 20, 300, 0);
    slur->setQVScore(&split.score);
    slur->setSteps(3);
    slur->setSteps2(7);
    slur->setSteps3(-2);
    std::string plain;
    // A number above 0 is added after a colon, and 0 leaves it out. These tags are built before
    // the options change, so they show the default export.
    slur->buildGuidoStart(plain, 2);
    slur->buildGuidoEnd(plain, 2);
    slur->buildGuidoStart(plain, 0);
    slur->buildGuidoEnd(plain, 0);
    EXPECT_EQ(plain, "\\slurBegin:2 \\slurEnd:2 \\slurBegin \\slurEnd ");
    // The shape is written once the Guido level is 2 and the slur row is switched on.
    split.controller.getPreferences().gmnOptions().setGuidoLevel(2);
    split.controller.getPreferences().gmnOptions().setExportRow(GmnOptions::ExportRow::slurData, true);
    std::string shaped;
    slur->buildGuidoStart(shaped, 1);
    slur->buildGuidoEnd(shaped, 1);
    slur->buildGuidoEnd(shaped, 0);
    // Guido's point 2 is the end and its point 3 the apex, so dy2 comes from steps3 and dy3 from
    // steps2.
    EXPECT_EQ(shaped, "\\slurBegin:1<dx1=0.0,dy1=3hs> \\slurEnd:1<dx2=0.0,dy2=-2hs,r3=0.25,dy3=7hs> "
                      "\\slurEnd<dx2=0.0,dy2=-2hs,r3=0.25,dy3=7hs> ");
    std::string none;
    // The begin and end calls write the tags, so the general call must add nothing.
    slur->buildGuido(none);
    EXPECT_TRUE(none.empty());
}

// Points 1 to 3 in Lumora units (x by 4/3, y from the top of a 792-point page);
// a curve adds its line width, a slur none.
TEST(LMSlur, LumoraRecordsCarryTheThreePoints)
{
    test::LumoraSymbolRecorder out;
    threePointSlur(72, 700, 100, 720, 144, 700)->writeLMImage(out);
    LMCurve curve;
    curve.setx1(72);
    curve.sety1(700);
    curve.setx2(100);
    curve.sety2(720);
    curve.setx3(144);
    curve.sety3(700);
    curve.setLineWidth(2.6f);
    curve.writeLMImage(out);
    ASSERT_EQ(out.curves.size(), 2u);
    // Results are cut to whole numbers: (792 - 700) * 4/3 = 122.67 gives 122, and 100 * 4/3 =
    // 133.33 gives 133.
    EXPECT_EQ(out.curves[0], (LumoraCurveRecord {lumoraSlurType, 96, 122, 133, 96, 192, 122, 0}));
    // The line width is cut as well but not scaled: 2.6 gives 2.
    EXPECT_EQ(out.curves[1], (LumoraCurveRecord {lumoraCurveType, 96, 122, 133, 96, 192, 122, 2}));
}

TEST(LMSlur, GuidoRatioOfASlurWithoutWidthIsFinite)
{
    SplitScore split;
    split.controller.getPreferences().gmnOptions().setGuidoLevel(2);
    split.controller.getPreferences().gmnOptions().setExportRow(GmnOptions::ExportRow::slurData, true);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float x1, x2, x3;
        const char* r3;
    };
    // The first four have no usable ratio, because the width is 0 or a coordinate is not finite,
    // and fall back to 0.50. The last two truly lie halfway; in the reversed one both differences
    // are negative, -100 / -200, and the signs cancel.
    const Case cases[] = {{100, 150, 100, "r3=0.50"}, {100, 100, 100, "r3=0.50"}, {nan, 150, 300, "r3=0.50"},
        {100, inf, 300, "r3=0.50"}, {100, 200, 300, "r3=0.50"}, {300, 200, 100, "r3=0.50"}};
    for (const Case& c : cases) {
        const auto slur = threePointSlur(c.x1, 0, c.x2, 10, c.x3, 0);
        slur->setQVScore(&split.score);
        std::string text;
        slur->buildGuidoEnd(text, 1);
        EXPECT_NE(text.find(c.r3), std::string::npos) << text;
        // The whole tag is searched, so a value that is not finite would show in any of its
        // parameters.
        EXPECT_EQ(text.find("inf"), std::string::npos) << text;
        EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    }
}

// ---- Drawing -------------------------------------------------------------------------------------------

struct SlurDrawing : ::testing::Test {
    // The font finder stands before the drawer because members are built in the order of their
    // declaration and the drawer is built from it.
    TestFontFinder fonts;
    Drawer drawer {fonts};
    RecordingCanvas draw(LMImage& image)
    {
        RecordingCanvas canvas;
        // The area reaches from -10000 to 10000 both ways, so every slur in these tests lies well
        // inside it.
        image.drawImage({canvas, drawer, {-10000, -10000, 20000, 20000}, 0});
        return canvas;
    }
};

TEST_F(SlurDrawing, SolidFilledDottedStrokedAndAWidthlessDottedSlurNothing)
{
    const auto solid = threePointSlur(0, 0, 50, 20, 100, 0);
    // The erase rectangle is asked for before the drawing. By the end of the two calls the inner
    // points have been derived, as the check on isNewSlur shows.
    solid->getExtendedEraseRect();
    const RecordingCanvas a = draw(*solid);
    EXPECT_EQ(countOf(a, CanvasCall::Kind::FillPath), 1);
    EXPECT_FALSE(solid->isNewSlur());

    const auto dotted = threePointSlur(0, 0, 50, 20, 100, 0);
    dotted->setIsDottedLine(1);
    dotted->getExtendedEraseRect();
    const RecordingCanvas b = draw(*dotted);
    EXPECT_EQ(countOf(b, CanvasCall::Kind::FillPath), 0);
    EXPECT_EQ(countOf(b, CanvasCall::Kind::StrokePath), 1);
    EXPECT_EQ(callsOf(b, {CanvasCall::Kind::SetLineDash}).size(), 2u);

    // With the three points at x = 50 the slur has no width, and the dotted form then paints
    // neither a stroke nor a fill.
    const auto upright = threePointSlur(50, 0, 50, 20, 50, 40);
    upright->setIsDottedLine(1);
    upright->getExtendedEraseRect();
    const RecordingCanvas c = draw(*upright);
    EXPECT_EQ(countOf(c, CanvasCall::Kind::StrokePath) + countOf(c, CanvasCall::Kind::FillPath), 0);
}

TEST_F(SlurDrawing, CurveStrokesAtItsWidthWithItsDashScale)
{
    auto curve = std::make_shared<LMCurve>();
    curve->setPointSize(20.0f);
    curve->setLineWidth(1.5f);
    curve->setCoords(0, 0, 50, 20);
    curve->setx3(100);
    curve->sety3(0);
    curve->setIsDottedLine(2);
    curve->getExtendedEraseRect();
    const RecordingCanvas canvas = draw(*curve);
    const auto strokes = painted(canvas);
    // Unlike a solid slur, which is a filled shape, a curve is a single open stroke at its own
    // line width.
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_FALSE(strokes[0].filled);
    EXPECT_DOUBLE_EQ(strokes[0].width, 1.5);
    EXPECT_EQ(callsOf(canvas, {CanvasCall::Kind::SetLineDash}).size(), 2u);

    // The arrow head is the one filled path, added to the same curve.
    curve->setHasArrow(true);
    const RecordingCanvas arrow = draw(*curve);
    EXPECT_EQ(countOf(arrow, CanvasCall::Kind::FillPath), 1);
}

// ---- Archive from hand-written bytes ---------------------------------------------------------------------

struct SlurPart {
    // The slur's part of the archive, with its fields in the order they are written. The sample
    // below fills them by position, so moving a field changes what the sample means. Points 4 and
    // 5 belong to the second group.
    float x3, y3, beatPos3, deltaBeat3;
    int32_t measureNum3, steps3;
    float x4, y4, x5, y5, beatPos4, deltaBeat4;
    int32_t measureNum4, steps4;
    float beatPos5, deltaBeat5;
    int32_t measureNum5, steps5;
};

// The numbers differ from one another, so two fields read in the wrong order cannot pass. Their
// fractions are halves and quarters, which a float holds exactly.
const SlurPart slurSample {300.5f, 120.25f, 2.5f, 6.0f, 3, -4, 110.5f, 140.25f, 280.5f, 141.75f, 1.5f, 0.5f, 1, 7,
    3.5f, 5.5f, 2, 8};

HandImagePart slurImage(int32_t code)
{
    // The routine code is the one value that varies: 150 for a slur, 153 for a curve, 162 for a
    // five-point slur.
    return {code, 1, 0, 4, 0, 5, 17, 100.0f, 200.5f, 110.0f, 130.0f, 20.0f, 0.5f, 0.0f, 0.0f, {90, 90, 220, 60}};
}

void writeSlurColour(HandStream& out, float red)
{
    // Writes a whole nested object: its classes, a byte for the colour space, then red, green,
    // blue and alpha. Red alone varies, which lets a test tell a curve's two colours apart.
    out.group("@");
    out.beginObject({{"NSColor", 0}, {"NSObject", 0}});
    out.group("c");
    out.append({1});  // calibrated RGB
    out.group("ffff");
    for (float value : {red, 0.0f, 0.0f, 1.0f})
        out.real(value);
    out.endObject();
}

// The line-graphics part with the groups of its version: a curve is freely drawn
// and carries its two colours; the copies of a paste carry their width.
void writeSlurGraphicsPart(HandStream& out, int32_t version, bool curve, bool savedWidth)
{
    // The type string announces twelve values, and what follows must match it in number and order:
    // five floats, five integers and two single bytes.
    out.group("fffffiiiiicc");
    for (float value : {1.0f, 0.0f, 0.0f, 1.5f, 4.0f})
        out.real(value);
    for (int32_t value : {0, 1, 6, 0, 0})
        out.integer(value);
    out.append({0, 1});
    if (curve) {
        writeSlurColour(out, 1.0f);
        writeSlurColour(out, 0.0f);
    }
    // Each pair gives the version from which a group exists and its type. Version 258, for
    // instance, gets the groups of 204, 206 and 238 and none of the later two. The order is the
    // order in the stream.
    const std::pair<int32_t, std::string> gated[] = {{204, "i"}, {206, "c"}, {238, "i"}, {290, "f"}, {294, "c"}};
    for (const auto& [since, type] : gated) {
        if (version < since)
            continue;
        // The value written is 0, except for the byte of version 294, which is 1.
        out.group(type);
        if (type == "f")
            out.real(0.0f);
        else if (type == "c")
            out.append({static_cast<uint8_t>(since == 294)});
        else
            out.integer(0);
    }
    // The extra width is the last thing in this part, after the version groups.
    if (savedWidth) {
        out.group("f");
        out.real(200.5f);
    }
}

void writeSlurPart(HandStream& out, const SlurPart& s, int32_t version)
{
    out.group("ffffii");
    for (float value : {s.x3, s.y3, s.beatPos3, s.deltaBeat3})
        out.real(value);
    out.integer(s.measureNum3);
    out.integer(s.steps3);
    // Before version 316 the record ends with point 3.
    if (version < 316)
        return;
    // The coordinates of both inner points come first, then the anchor of point 4 and that of
    // point 5.
    out.group("ffffffiiffii");
    for (float value : {s.x4, s.y4, s.x5, s.y5, s.beatPos4, s.deltaBeat4})
        out.real(value);
    out.integer(s.measureNum4);
    out.integer(s.steps4);
    out.real(s.beatPos5);
    out.real(s.deltaBeat5);
    out.integer(s.measureNum5);
    out.integer(s.steps5);
}

// Builds a complete archive of one object. The class list runs from the most derived class to the
// root, while the data run the other way: image, graphics, slur, and last the curve's own byte.
std::vector<uint8_t> handSlur(int32_t version, bool curve = false, bool arrow = true, bool savedWidth = false)
{
    HandStream out;
    out.group("@");
    if (curve)
        out.beginObject({{"LMCurve", 0}, {"LMSlur", 0}, {"LMGraphics", 0}, {"LMImage", 0}, {"NSObject", 0}});
    else
        out.beginObject({{"LMSlur", 0}, {"LMGraphics", 0}, {"LMImage", 0}, {"NSObject", 0}});
    writeHandImage(out, slurImage(curve ? 153 : 150), version);
    writeSlurGraphicsPart(out, version, curve, savedWidth);
    writeSlurPart(out, slurSample, version);
    // A plain slur never has this byte, and a curve has it from version 259.
    if (curve && version >= 259) {
        out.group("c");
        out.append({static_cast<uint8_t>(arrow)});
    }
    out.endObject();
    return out.bytes();
}

TEST(LMSlurArchive, EveryFieldReadFromTheCurrentLayout)
{
    // The score's version must agree with the one the bytes were written for, since it decides
    // which groups the reader expects.
    const auto read = std::dynamic_pointer_cast<LMSlur>(readTypedArchive(handSlur(353), readingScore(353)));
    ASSERT_NE(read, nullptr);
    EXPECT_FLOAT_EQ(read->x3(), 300.5f);
    EXPECT_FLOAT_EQ(read->y3(), 120.25f);
    EXPECT_FLOAT_EQ(read->beatPos3(), 2.5f);
    EXPECT_FLOAT_EQ(read->getDeltaBeat3(), 6.0f);
    EXPECT_EQ(read->measureNum3(), 3);
    EXPECT_EQ(read->steps3(), -4);
    EXPECT_FLOAT_EQ(read->x4(), 110.5f);
    EXPECT_FLOAT_EQ(read->y4(), 140.25f);
    EXPECT_FLOAT_EQ(read->x5(), 280.5f);
    EXPECT_FLOAT_EQ(read->y5(), 141.75f);
    EXPECT_FLOAT_EQ(read->beatPos4(), 1.5f);
    EXPECT_FLOAT_EQ(read->deltaBeat4(), 0.5f);
    EXPECT_EQ(read->measureNum4(), 1);
    EXPECT_EQ(read->steps4(), 7);
    EXPECT_FLOAT_EQ(read->beatPos5(), 3.5f);
    EXPECT_FLOAT_EQ(read->deltaBeat5(), 5.5f);
    EXPECT_EQ(read->measureNum5(), 2);
    EXPECT_EQ(read->steps5(), 8);
    EXPECT_EQ(read->numCP(), 5);
    EXPECT_FALSE(read->drawing());
    // And the writer puts down the same bytes.
    EXPECT_EQ(typedArchive(read, saving), handSlur(353));
}

TEST(LMSlurArchive, VersionsUpTo315LackTheInnerPoints)
{
    // 315 is the last version without the inner points, and 316 below is the first with them.
    for (const int32_t version : {300, 315}) {
        const auto read = std::dynamic_pointer_cast<LMSlur>(readTypedArchive(handSlur(version), readingScore(version)));
        ASSERT_NE(read, nullptr) << version;
        // The inner points stay at 0, so the slur counts as new and can have them derived as one
        // just drawn does.
        EXPECT_TRUE(read->isNewSlur());
        EXPECT_EQ(read->y4(), 0.0f);
        EXPECT_EQ(read->steps5(), 0);
        EXPECT_EQ(read->numCP(), 5);
        EXPECT_FLOAT_EQ(read->x3(), 300.5f);
    }
    const auto at316 = std::dynamic_pointer_cast<LMSlur>(readTypedArchive(handSlur(316), readingScore(316)));
    ASSERT_NE(at316, nullptr);
    EXPECT_FLOAT_EQ(at316->x4(), 110.5f);
    // Pasted data is always in the current layout, whatever version the score has.
    const auto pasted =
        std::dynamic_pointer_cast<LMSlur>(readTypedArchive(handSlur(353, false, false, true), ArchiveContext {2, 300, false}));
    ASSERT_NE(pasted, nullptr);
    // A value from the second group shows that the score's version 300 did not keep the reader
    // from that group.
    EXPECT_FLOAT_EQ(pasted->x5(), 280.5f);
}

TEST(LMSlurArchive, CurveArrowFromVersion259)
{
    // The arrow is asked for here too, but version 258 has no byte for it, so the curve falls back
    // to none. It also predates the inner points and therefore counts as new.
    const auto old = std::dynamic_pointer_cast<LMCurve>(readTypedArchive(handSlur(258, true), readingScore(258)));
    ASSERT_NE(old, nullptr);
    EXPECT_FALSE(old->hasArrow());
    EXPECT_TRUE(old->isNewSlur());
    const auto later = std::dynamic_pointer_cast<LMCurve>(readTypedArchive(handSlur(259, true), readingScore(259)));
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(later->hasArrow());
    const auto current = std::dynamic_pointer_cast<LMCurve>(readTypedArchive(handSlur(353, true), readingScore(353)));
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->hasArrow());
    // Writing the curve again must give the same bytes, the two colours and the arrow included.
    EXPECT_EQ(typedArchive(current, saving), handSlur(353, true));
}

TEST(LMSlurArchive, KeyedFormAndCopyKeepEveryPoint)
{
    const auto read = std::dynamic_pointer_cast<LMCurve>(readTypedArchive(handSlur(353, true), readingScore(353)));
    ASSERT_NE(read, nullptr);
    // Set on the source so that the check below means something: the drawing flag belongs to a
    // drag in progress and must not reach a copy or an archive.
    read->setDrawing(true);
    for (const auto& other : {keyedRoundTrip(read), std::dynamic_pointer_cast<LMCurve>(read->copyWithZone())}) {
        ASSERT_NE(other, nullptr);
        EXPECT_FLOAT_EQ(other->x5(), 280.5f);
        EXPECT_EQ(other->steps4(), 7);
        EXPECT_FLOAT_EQ(other->deltaBeat5(), 5.5f);
        EXPECT_TRUE(other->hasArrow());
        EXPECT_FALSE(other->drawing());
    }
}

// ---- Five-point slur ------------------------------------------------------------------------------------

// P1 (100, 110), P2 (200.5, 130), P3 (300.5, 120.25), E1 (350, 90.5), E2 (420.25, 125).
std::shared_ptr<LMSlur5> fivePointSample()
{
    // The points E1 and E2 are kept apart from the inner points of the ordinary slur and are
    // placed through setters of their own.
    auto slur = std::make_shared<LMSlur5>();
    slur->setPointSize(20.0f);
    slur->setCoords(100.0f, 110.0f, 200.5f, 130.0f);
    slur->setx3(300.5f);
    slur->sety3(120.25f);
    slur->adjustToNewPointE1(Point {350.0, 90.5});
    slur->adjustToNewPointE2(Point {420.25, 125.0});
    return slur;
}

TEST(LMSlur5, StartsWithFivePointsAndItsExtraPointsAtTheOrigin)
{
    const LMSlur5 slur;
    EXPECT_EQ(slur.routineCode(), 162);
    EXPECT_EQ(slur.numCP(), 5);
    EXPECT_EQ(slur.eX1(), 0.0f);
    EXPECT_EQ(slur.eY2(), 0.0f);
}

// Without a score every point counts as on the page.
TEST(LMSlur5, HitTestsGiveEachPointItsBit)
{
    const auto slur = fivePointSample();
    // The click is 1 to the right of E1 and 0.5 below it, which is near enough. E1 has the bit 8.
    EXPECT_EQ(slur->checkCPAgainstPt(Point {351.0, 91.0}), slur.get());
    EXPECT_EQ(slur->selectedCP(), 8u);
    // A miss returns null and also clears what was selected before.
    EXPECT_EQ(slur->checkCPAgainstPt(Point {250.0, 91.0}), nullptr);
    EXPECT_EQ(slur->selectedCP(), 0u);

    // Spans x from 290 to 430 and y from 115 to 130, so it takes in P3 and E2 but not P2 at x =
    // 200.5. Their bits are 4 and 16, together 20.
    const Rect p3AndE2 {290.0f, 115.0f, 140.0f, 15.0f};
    EXPECT_EQ(slur->checkCPAgainstRects(std::span<const Rect>(&p3AndE2, 1)), slur.get());
    EXPECT_EQ(slur->selectedCP(), 20u);

    // The next rectangle adds to what is selected; P1 starts over.
    const Rect e1 {345.0f, 85.0f, 10.0f, 10.0f};
    EXPECT_EQ(slur->checkCPAgainstNextRect(e1), slur.get());
    // E1 joins the two points already selected: 20 + 8 = 28.
    EXPECT_EQ(slur->selectedCP(), 28u);
    const Rect p1 {95.0f, 105.0f, 10.0f, 10.0f};
    EXPECT_EQ(slur->checkCPAgainstNextRect(p1), slur.get());
    // A hit on P1 drops the other bits, so 1 remains and not 29.
    EXPECT_EQ(slur->selectedCP(), 1u);
}

TEST(LMSlur5, BoundsCoverAllFivePoints)
{
    const auto slur = fivePointSample();
    // The margins are 10 at the sides and 20 above and below: x from 100 - 10 to 420.25 + 10, y
    // from 90.5 - 20 to 130 + 20. E1 sets the smallest y and E2 the largest x, so leaving out
    // either would change the result.
    const Rect bounds = slur->getEraseRect();
    EXPECT_FLOAT_EQ(bounds.x, 90.0f);
    EXPECT_FLOAT_EQ(bounds.y, 70.5f);
    EXPECT_FLOAT_EQ(bounds.x + bounds.width, 430.25f);
    EXPECT_FLOAT_EQ(bounds.y + bounds.height, 150.0f);
}

TEST(LMSlur5, TransposeRaisesAllFivePoints)
{
    SplitScore s;
    // Points 1 and 2 start at steps 1 and 3, so raising by 2 puts them at 3 and 5.
    const auto slur = s.place<LMSlur5>(162, 0, 0.0f, 1, 1, 0.0f, 3);
    slur->setStepsE1(5);
    slur->setStepsE2(-2);
    slur->setSteps3(4);
    slur->transposeSteps(2);
    const LMStaff& staff = s.staffOf(0);
    EXPECT_FLOAT_EQ(slur->y1(), s.yAt(0, 3));
    EXPECT_FLOAT_EQ(slur->y2(), s.yAt(0, 5));
    EXPECT_FLOAT_EQ(slur->y3(), s.yAt(0, 6));
    EXPECT_FLOAT_EQ(slur->eY1(), staff.y1() + 7.0f * staff.staffSpace());
    // E2 goes from step -2 to 0, which is the staff's own y. The stored step changes along with
    // the position.
    EXPECT_FLOAT_EQ(slur->eY2(), staff.y1());
    EXPECT_EQ(slur->stepsE2(), 0);
}

TEST(LMSlur5, CopiesKeepTheExtraPointsAndTheirAnchors)
{
    const auto slur = fivePointSample();
    slur->setMeasureNumE1(2);
    slur->setBeatPosE1(1.5f);
    slur->setStepsE1(-3);
    slur->setDeltaBeatE1(5.5f);
    slur->setMeasureNumE2(3);
    slur->setBeatPosE2(0.5f);
    slur->setStepsE2(6);
    slur->setDeltaBeatE2(8.5f);
    // The direct copy and the keyed archive are separate routes, so both are checked against the
    // same values.
    for (const auto& copy : {std::dynamic_pointer_cast<LMSlur5>(slur->copyWithZone()), keyedRoundTrip(slur)}) {
        ASSERT_NE(copy, nullptr);
        EXPECT_FLOAT_EQ(copy->eX1(), 350.0f);
        EXPECT_FLOAT_EQ(copy->eY2(), 125.0f);
        EXPECT_EQ(copy->measureNumE1(), 2);
        EXPECT_FLOAT_EQ(copy->beatPosE1(), 1.5f);
        EXPECT_EQ(copy->stepsE1(), -3);
        EXPECT_FLOAT_EQ(copy->getDeltaBeatE1(), 5.5f);
        EXPECT_EQ(copy->measureNumE2(), 3);
        // The end beat is that of E2, not of point 2 or 3.
        EXPECT_FLOAT_EQ(copy->endBeatPos(), 0.5f);
        EXPECT_EQ(copy->stepsE2(), 6);
        EXPECT_FLOAT_EQ(copy->getDeltaBeatE2(), 8.5f);
        EXPECT_FLOAT_EQ(copy->x3(), 300.5f);
    }
}

// The slur's record, then E1 and E2 as two groups that every version carries.
std::vector<uint8_t> handSlur5(int32_t version)
{
    HandStream out;
    out.group("@");
    // LMSlur stands in the class list, so its record comes first, with or without the inner points
    // according to the version.
    out.beginObject({{"LMSlur5", 0}, {"LMSlur", 0}, {"LMGraphics", 0}, {"LMImage", 0}, {"NSObject", 0}});
    writeHandImage(out, slurImage(162), version);
    writeSlurGraphicsPart(out, version, false, false);
    writeSlurPart(out, slurSample, version);
    // Position, beat and delta, then measure and steps: E1 and E2 share this layout, and no
    // version check stands before either group.
    out.group("ffffii");
    for (float value : {350.0f, 90.5f, 1.5f, 5.5f})
        out.real(value);
    out.integer(2);
    out.integer(-3);
    out.group("ffffii");
    for (float value : {420.25f, 125.0f, 0.5f, 8.5f})
        out.real(value);
    out.integer(3);
    out.integer(6);
    out.endObject();
    return out.bytes();
}

TEST(LMSlur5Archive, ExtraPointsReadInEveryVersion)
{
    // 200 lies before all the gated graphics groups, 315 has those but not the inner points, and
    // 353 has everything. A reader that took a wrong number of groups before E1 would give shifted
    // values here.
    for (const int32_t version : {200, 315, 353}) {
        const auto read = std::dynamic_pointer_cast<LMSlur5>(readTypedArchive(handSlur5(version), readingScore(version)));
        ASSERT_NE(read, nullptr) << version;
        EXPECT_FLOAT_EQ(read->x3(), 300.5f);
        EXPECT_FLOAT_EQ(read->eX1(), 350.0f);
        EXPECT_FLOAT_EQ(read->eY1(), 90.5f);
        EXPECT_FLOAT_EQ(read->beatPosE1(), 1.5f);
        EXPECT_FLOAT_EQ(read->getDeltaBeatE1(), 5.5f);
        EXPECT_EQ(read->measureNumE1(), 2);
        EXPECT_EQ(read->stepsE1(), -3);
        EXPECT_FLOAT_EQ(read->eX2(), 420.25f);
        EXPECT_FLOAT_EQ(read->eY2(), 125.0f);
        EXPECT_FLOAT_EQ(read->beatPosE2(), 0.5f);
        EXPECT_FLOAT_EQ(read->getDeltaBeatE2(), 8.5f);
        EXPECT_EQ(read->measureNumE2(), 3);
        EXPECT_EQ(read->stepsE2(), 6);
    }
    const auto read = std::dynamic_pointer_cast<LMSlur5>(readTypedArchive(handSlur5(353), readingScore(353)));
    ASSERT_NE(read, nullptr);
    // Reading and writing back must reproduce the bytes, which also fixes the order of the E1 and
    // E2 groups for the writer.
    EXPECT_EQ(typedArchive(read, saving), handSlur5(353));
}

}  // namespace
}  // namespace tessarel
