// Graphics whose two points lie on different systems: which pieces they draw on
// which system and page, how the score lists them, and the split hairpin's cuts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/lines/LMGraphics.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/SplitScore.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using test::SplitScore;

// A width no staff or barline uses, so the graphic's own strokes can be picked out.
constexpr float kWidth = 1.7f;

// Draws one graphic into a recording canvas and picks its strokes out by their width, so the tests
// can compare single pieces. In the scores used here each system has three measures: 0 to 2, 3 to
// 5 and 6 to 8. A graphic from measure 1 to 4 therefore crosses one break, and one from 1 to 7
// crosses two and has a middle piece.
struct SplitGraphics : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer {fonts};

    // The strokes of the given width that drawing the object on a page leaves.
    std::vector<test::StrokedLine> strokes(LMGraphics& graphic, int32_t page = 0)
    {
        RecordingCanvas canvas;
        // The rectangle reaches far past every system in all directions, so a piece can be absent
        // only because of its page or its kind, not because it lies outside the area to draw.
        graphic.drawImage({canvas, drawer, {-10000, -10000, 20000, 20000}, page});
        std::vector<test::StrokedLine> found;
        for (const auto& line : test::strokedLines(canvas))
            if (std::fabs(line.width - kWidth) < 1e-4)
                found.push_back(line);
        return found;
    }

    // Both ends are at step 4, so each piece is level. The width is the marker that strokes()
    // looks for; a graphic without it would seem to draw nothing.
    static std::shared_ptr<LMGraphics> line(SplitScore& s, int32_t type, int32_t m1, int32_t m2)
    {
        auto graphic = s.place(LMGraphics::horizontalLineCode, m1, 1.0f, 4, m2, 2.0f, 4);
        graphic->setTheLineType(type);
        graphic->setLineWidth(kWidth);
        return graphic;
    }
};

TEST_F(SplitGraphics, HorizontalLineOverThreeSystemsDrawsStartMiddleAndEnd)
{
    SplitScore s({{600.0f, 420.0f, 240.0f}});
    const auto graphic = line(s, 0, 1, 7);
    ASSERT_EQ(graphic->isSplit(), LMGraphics::SplitLine);
    const auto drawn = strokes(*graphic);
    // The pieces are checked by index below, so a wrong count has to stop the test here.
    ASSERT_EQ(drawn.size(), 3u);
    const System& first = *s.systems[0];
    const System& middle = *s.systems[1];
    const System& last = *s.systems[2];
    EXPECT_EQ(drawn[0].from, (Point {graphic->x1(), graphic->y1()}));
    EXPECT_EQ(drawn[0].to, (Point {LMGraphics::systemRightX(first), graphic->y1()}));
    // Measure 4 belongs to the middle system, and step 4 is the step of both points. The middle
    // piece has no point of its own, so its height comes from that step on its own staff.
    const float midY = s.yAt(4, 4);
    EXPECT_EQ(drawn[1].from, (Point {LMGraphics::systemLeftX(middle), midY}));
    EXPECT_EQ(drawn[1].to, (Point {LMGraphics::systemRightX(middle), midY}));
    EXPECT_EQ(drawn[2].from, (Point {LMGraphics::systemLeftX(last), graphic->y2()}));
    EXPECT_EQ(drawn[2].to, (Point {graphic->x2(), graphic->y2()}));
}

TEST_F(SplitGraphics, TickEndedLinesDrawNothingOnTheMiddleSystem)
{
    for (const int32_t type : {16, 18}) {
        SplitScore s({{600.0f, 420.0f, 240.0f}});
        const auto graphic = line(s, type, 1, 7);
        const double middleY = s.yAt(4, 4);
        int32_t onMiddle = 0;
        int32_t elsewhere = 0;
        // Each stroke is counted by the height of its starting point. The systems are 180 apart,
        // so a band of 20 around the middle line cannot take in a stroke of the first or last
        // system.
        for (const auto& stroke : strokes(*graphic))
            (std::fabs(stroke.from.y - middleY) < 20.0 ? onMiddle : elsewhere) += 1;
        EXPECT_EQ(onMiddle, 0) << "line type " << type;
        // Without this check a line that drew nothing at all would pass.
        EXPECT_GT(elsewhere, 0) << "line type " << type;
    }
}

TEST_F(SplitGraphics, ArrowheadsStandOnlyAtTheOuterEnds)
{
    struct Case {
        int32_t type;
        bool atStart;
        bool atEnd;
    };
    // Type 1 has a head at its end only and type 2 at both ends. Measures 1 and 4 are on
    // neighbouring systems of page 0, so a single drawing holds both pieces.
    for (const Case c : {Case {1, false, true}, {2, true, true}}) {
        SplitScore s;
        const auto graphic = line(s, c.type, 1, 4);
        RecordingCanvas canvas;
        graphic->drawImage({canvas, drawer, {-10000, -10000, 20000, 20000}, 0});
        bool start = false;
        bool end = false;
        int32_t heads = 0;
        for (const auto& path : test::painted(canvas)) {
            // Heads are the filled paths; the shaft is stroked and is passed over.
            if (!path.filled)
                continue;
            ++heads;
            // The first point of a head's path is taken as its tip, and it may lie up to 6 units
            // from the graphic's own end.
            const Point tip = test::pathPoints(path.path).front();
            start = start || std::fabs(tip.x - graphic->x1()) < 6.0;
            end = end || std::fabs(tip.x - graphic->x2()) < 6.0;
        }
        // The count catches a head at the system break, which the two position checks alone would
        // not notice.
        EXPECT_EQ(heads, (c.atStart ? 1 : 0) + (c.atEnd ? 1 : 0)) << "line type " << c.type;
        EXPECT_EQ(start, c.atStart) << "line type " << c.type;
        EXPECT_EQ(end, c.atEnd) << "line type " << c.type;
    }
}

TEST_F(SplitGraphics, SplitNienteHairpinShowsItsCircleOnce)
{
    SplitScore s({{600.0f, 420.0f, 240.0f}});
    const auto hairpin = s.place(LMGraphics::hairpinCode, 1, 0.0f, 4, 7, 2.0f, 8);
    hairpin->setHasNiente(true);
    RecordingCanvas canvas;
    hairpin->drawImage({canvas, drawer, {-10000, -10000, 20000, 20000}, 0});
    int32_t wedges = 0;
    int32_t circles = 0;
    for (const auto& path : test::painted(canvas)) {
        bool curved = false;
        // A single curved element makes the path a circle, since a wedge consists of straight
        // lines only.
        for (const PathElement& element : path.path.elements())
            curved = curved || element.kind == PathElement::Kind::Cubic || element.kind == PathElement::Kind::Quad;
        (curved ? circles : wedges) += 1;
    }
    EXPECT_EQ(circles, 1);
    EXPECT_EQ(wedges, 3) << "a start, a middle and an end piece, each stroked once";
}

TEST_F(SplitGraphics, EachPieceDrawsOnlyOnThePageOfItsMeasure)
{
    SplitScore s;  // systems 0-2 and 3-5 on page 0, 6-8 on page 1
    const auto graphic = line(s, 0, 1, 7);
    // Measures 1 and 4 are on page 0 and measure 7 is on page 1, so the three pieces divide into
    // two and one.
    EXPECT_EQ(strokes(*graphic, 0).size(), 2u) << "start and middle piece";
    const auto onSecondPage = strokes(*graphic, 1);
    ASSERT_EQ(onSecondPage.size(), 1u);
    EXPECT_EQ(onSecondPage[0].to.x, graphic->x2());
}

TEST_F(SplitGraphics, PageDrawingPassDrawsGraphicsCrossingIntoIt)
{
    SplitScore s;
    const auto graphic = line(s, 0, 1, 7);
    RecordingCanvas canvas;
    // The whole page is drawn here instead of the one graphic, so staves and barlines are recorded
    // as well and the width has to single out the line.
    s.pages[1]->drawPage({canvas, drawer, {0, 0, 1000, 1000}, 1});
    int32_t pieces = 0;
    for (const auto& stroke : test::strokedLines(canvas))
        pieces += std::fabs(stroke.width - kWidth) < 1e-4 ? 1 : 0;
    EXPECT_EQ(pieces, 1) << "the end piece, though the line is filed on page 0";
}

TEST_F(SplitGraphics, ScoreListsSplitGraphicsOnceAndDropsThemWhenJoined)
{
    SplitScore s;
    const auto graphic = line(s, 0, 1, 4);
    // The line already has its split kind from being placed, so this is a repeated check, and the
    // list must still hold it just once.
    graphic->checkSecondSystemTrillLine();
    EXPECT_EQ(s.score.splitGraphics(), std::vector<LMImage*> {graphic.get()});
    // Measure 2 is the last one of the first system, so both points are now on one system. The
    // check that follows takes the line off the list and sets its second staff back to the first.
    graphic->setMeasureNum2(2);
    graphic->checkSecondSystemTrillLine();
    EXPECT_EQ(graphic->isSplit(), LMGraphics::NotSplit);
    EXPECT_TRUE(s.score.splitGraphics().empty());
    EXPECT_EQ(graphic->staffAssoc2(), graphic->staffAssoc());
}

TEST_F(SplitGraphics, SplitKindFollowsTheCodeAndTheDirection)
{
    struct Case {
        int32_t code;
        int32_t m1, m2;
        int32_t kind;
    };
    // For hairpins the order of the measures decides the kind: from 1 to 4 is a crescendo, from 4
    // to 1 a decrescendo. The last case stays inside the first system and so is not split.
    const Case cases[] = {
        {LMGraphics::hairpinCode, 1, 4, LMGraphics::SplitCresc},
        {LMGraphics::hairpinCode, 4, 1, LMGraphics::SplitDecresc},
        {LMGraphics::octavaCode, 1, 4, LMGraphics::SplitOctava},
        {LMGraphics::octavaBassoCode, 1, 4, LMGraphics::SplitOctavaBasso},
        {LMGraphics::trillCode, 1, 4, LMGraphics::SplitTrill},
        {LMGraphics::horizontalLineCode, 1, 4, LMGraphics::SplitLine},
        {LMGraphics::hairpinCode, 1, 2, LMGraphics::NotSplit},
    };
    for (const Case& c : cases) {
        SplitScore s;
        const auto graphic = s.place(c.code, c.m1, 1.0f, 4, c.m2, 1.0f, 6);
        EXPECT_EQ(graphic->isSplit(), c.kind) << "code " << c.code << " from " << c.m1 << " to " << c.m2;
        if (c.kind != LMGraphics::NotSplit) {
            EXPECT_EQ(graphic->staffAssoc2(), &s.staffOf(c.m2));
            EXPECT_FLOAT_EQ(graphic->y2(), s.yAt(c.m2, 6)) << "the end stands at its step on the other system";
        }
    }
}

TEST_F(SplitGraphics, SecondMeasurePastTheEndIsPinnedToTheLastMeasure)
{
    SplitScore s;
    auto hairpin = s.place(LMGraphics::hairpinCode, 1, 1.0f, 4, 2, 1.0f, 6);
    // The score has measures 0 to 8, so 40 is far outside it and the check has to bring it back to
    // 8.
    hairpin->setMeasureNum2(40);
    hairpin->checkSecondSystem();
    EXPECT_EQ(hairpin->measureNum2(), 8);
    EXPECT_EQ(hairpin->isSplit(), LMGraphics::SplitCresc) << "drawn forwards, not backwards over every system";
    EXPECT_EQ(hairpin->staffAssoc2(), &s.staffOf(8));

    auto trill = s.place(LMGraphics::trillCode, 1, 1.0f, 4, 2, 1.0f, 4);
    // 9 is the first number past the end. The trill goes through the other check method, which
    // must pin in the same way.
    trill->setMeasureNum2(9);
    trill->checkSecondSystemTrillLine();
    EXPECT_EQ(trill->measureNum2(), 8);
    EXPECT_EQ(trill->isSplit(), LMGraphics::SplitTrill);
}

TEST_F(SplitGraphics, SplitHairpinOpeningContinuesAcrossTheBreak)
{
    SplitScore s({{600.0f, 420.0f, 240.0f}});
    const auto hairpin = s.place(LMGraphics::hairpinCode, 1, 0.0f, 4, 7, 2.0f, 8);
    ASSERT_EQ(hairpin->isSplit(), LMGraphics::SplitCresc);
    RecordingCanvas canvas;
    hairpin->drawImage({canvas, drawer, {-10000, -10000, 20000, 20000}, 0});
    const auto paths = test::painted(canvas);
    ASSERT_EQ(paths.size(), 3u);
    // The start piece has three points, with the tip between the two arm ends. The other pieces
    // have four: 0 and 3 are the right ends, 1 and 2 the left ends. The openings below are
    // measured between these pairs.
    const auto start = test::pathPoints(paths[0].path);
    const auto middle = test::pathPoints(paths[1].path);
    const auto end = test::pathPoints(paths[2].path);
    ASSERT_EQ(start.size(), 3u);
    ASSERT_EQ(middle.size(), 4u);
    ASSERT_EQ(end.size(), 4u);
    const double startOpening = std::fabs(start[0].y - start[2].y);
    const double middleLeft = std::fabs(middle[1].y - middle[2].y);
    const double middleRight = std::fabs(middle[0].y - middle[3].y);
    const double endLeft = std::fabs(end[1].y - end[2].y);
    // What one system ends with the next must begin with, or the arms would jump at the break.
    EXPECT_NEAR(middleLeft, startOpening, 1e-3);
    EXPECT_NEAR(endLeft, middleRight, 1e-3);
    EXPECT_GT(middleRight, middleLeft) << "a crescendo opens further on every system";
    // The opening grows with time: at each cut it stands at its share of the whole.
    const double f = s.score.calcDurFromToInScore(1, 0.0f, 7, 2.0f);
    // The first cut is at the end of measure 2 and the second at the end of measure 5. From the
    // start of measure 1 that is two measures against five, or 8 beats to 20, so the first opening
    // is 0.4 of the second.
    const double j = s.score.calcDurFromToInScore(1, 0.0f, 2, 4.0f);
    const double h = s.score.calcDurFromToInScore(1, 0.0f, 5, 4.0f);
    EXPECT_NEAR(middleLeft / middleRight, j / h, 1e-3);
    // The arms lie evenly about the middle line, so the full opening is twice the distance from
    // that line to y2.
    EXPECT_NEAR(std::fabs(end[3].y - end[0].y), 2.0 * std::fabs(hairpin->y2() - hairpin->crescMidY()), 1e-3);
    (void)f;
}

TEST_F(SplitGraphics, MiddleSystemWithoutTheStaffDrawsNoPieceButTimeGoesOn)
{
    SplitScore s({{600.0f, 420.0f, 240.0f}}, 3, 20.0f, 2);
    const auto hairpin = s.place(LMGraphics::hairpinCode, 1, 0.0f, 4, 7, 2.0f, 8, 1);
    // The hairpin is on staff 1, and that staff is hidden on the middle system only, so the first
    // and last systems can still draw their pieces.
    s.systems[1]->hideStaffWithGNum(1);
    RecordingCanvas canvas;
    hairpin->drawImage({canvas, drawer, {-10000, -10000, 20000, 20000}, 0});
    const auto paths = test::painted(canvas);
    ASSERT_EQ(paths.size(), 2u) << "the start and the end piece";
    const auto end = test::pathPoints(paths[1].path);
    ASSERT_EQ(end.size(), 4u);
    // The end piece opens as it would after a drawn middle piece: at the middle
    // system's end, in proportion to the time from the point.
    const auto start = test::pathPoints(paths[0].path);
    const double f = s.score.calcDurFromToInScore(1, 0.0f, 7, 2.0f);
    const double j = s.score.calcDurFromToInScore(1, 0.0f, 2, 4.0f);
    const double h = s.score.calcDurFromToInScore(1, 0.0f, 5, 4.0f);
    (void)f;
    // The expected ratio is 20 beats to 8, which is 2.5. If the hidden system's time were left
    // out, the end piece would begin at the opening the start piece ended with, and the ratio
    // would be 1.
    EXPECT_NEAR(std::fabs(end[1].y - end[2].y) / std::fabs(start[0].y - start[2].y), h / j, 1e-3);
}

TEST_F(SplitGraphics, SplitHairpinWithoutLengthInTimeDrawsNoNaN)
{
    SplitScore s;
    const auto hairpin = s.place(LMGraphics::hairpinCode, 4, 1.0f, 4, 1, 1.0f, 6);
    ASSERT_EQ(hairpin->isSplit(), LMGraphics::SplitDecresc);
    // A second point outside the score has no duration to it.
    hairpin->setMeasureNum2(-1);
    // A whole duration of zero gives a share of zero instead of a division by it, which would
    // spread into the coordinates.
    EXPECT_EQ(LMGraphics::timeRatio(3.0, 0.0), 0.0);
    RecordingCanvas canvas;
    hairpin->drawImage({canvas, drawer, {-10000, -10000, 20000, 20000}, 0});
    const auto paths = test::painted(canvas);
    // With no paths the loop below would have nothing to test and would pass.
    ASSERT_FALSE(paths.empty());
    for (const auto& path : paths)
        for (const Point& point : test::pathPoints(path.path))
            EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
}

TEST_F(SplitGraphics, FirstCutAtTheWholeDurationStopsOneStepShort)
{
    // The cut at the end of the first system falls exactly on the second point.
    SplitScore s;
    // The first point is at step 4. An end at step 8 leaves the arm at 7 and an end at step 0
    // leaves it at 1, one step nearer to 4 in both cases. Step 5 is only one step away, so the arm
    // stays at 5.
    for (const auto& [steps2, expectedArm] : {std::pair {8, 7}, {0, 1}, {5, 5}}) {
        const auto hairpin = s.place(LMGraphics::hairpinCode, 1, 0.0f, 4, 3, 0.0f, steps2);
        // Beat 0 of measure 3 is the same moment as the end of measure 2, where the first system
        // is cut, so the cut's share of the duration is exactly 1.
        hairpin->setBeatPos2(0.0f);
        RecordingCanvas canvas;
        hairpin->drawImage({canvas, drawer, {-10000, -10000, 20000, 20000}, 0});
        const auto start = test::pathPoints(test::painted(canvas).front().path);
        EXPECT_NEAR(start[0].y, s.yAt(1, expectedArm), 1e-3) << "steps2 " << steps2;
    }
}

TEST_F(SplitGraphics, SplitTrillEndPieceStaysAtTheFirstPointsStep)
{
    SplitScore s;
    const auto trill = s.place(LMGraphics::trillCode, 1, 1.0f, 6, 4, 2.0f, 6);
    // Only y2 is moved, by 30 units. A piece that followed it would land outside the band of 15
    // allowed below.
    trill->setCoords(trill->x1(), trill->y1(), trill->x2(), trill->y2() + 30.0f);
    RecordingCanvas whole;
    trill->drawImage({whole, drawer, {-10000, -10000, 20000, 20000}, 0});
    EXPECT_FALSE(test::drawnGlyphs(whole).empty());
    for (const auto& glyph : test::drawnGlyphs(whole))
        EXPECT_TRUE(std::fabs(glyph.position.y - s.yAt(1, 6)) < 15.0 || std::fabs(glyph.position.y - s.yAt(4, 6)) < 15.0)
            << "the end piece stays at the first point's step, not at y2";
}

TEST_F(SplitGraphics, SplitEraseRectangleCoversEveryPiece)
{
    SplitScore s({{600.0f, 420.0f, 240.0f}});
    const auto graphic = line(s, 0, 1, 7);
    // All three systems are on page 0, so the strokes compared with this one rectangle include the
    // start, the middle and the end piece.
    const Rect bounds = graphic->getExtendedEraseRect();
    for (const auto& stroke : strokes(*graphic)) {
        EXPECT_TRUE(bounds.contains(stroke.from)) << stroke.from.x << "," << stroke.from.y;
        EXPECT_TRUE(bounds.contains(stroke.to)) << stroke.to.x << "," << stroke.to.y;
    }
}

TEST_F(SplitGraphics, ReadGraphicsFindTheirSecondStaffAgain)
{
    SplitScore s;
    const auto hairpin = s.place(LMGraphics::hairpinCode, 1, 1.0f, 4, 4, 1.0f, 6);
    const auto bracket = line(s, 0, 1, 7);
    // As read from a file: the split kind is kept, the second staff is not.
    for (const auto& graphic : {hairpin, bracket})
        graphic->setStaffAssoc2(nullptr);
    // The staves are found again from the measure numbers, and both graphics must also be on the
    // score's list afterwards.
    s.score.checkSplitGraphics();
    EXPECT_EQ(hairpin->staffAssoc2(), &s.staffOf(4));
    EXPECT_EQ(bracket->staffAssoc2(), &s.staffOf(7));
    EXPECT_EQ(s.score.splitGraphics().size(), 2u);
}

TEST_F(SplitGraphics, SystemCutsItsSplitGraphicsAtItsEdges)
{
    SplitScore s;
    const auto cresc = s.place(LMGraphics::hairpinCode, 1, 1.0f, 4, 4, 1.0f, 6);
    const auto trill = s.place(LMGraphics::trillCode, 2, 1.0f, 10, 7, 1.0f, 10);
    const auto dim = s.place(LMGraphics::hairpinCode, 4, 2.0f, 4, 1, 1.0f, 6);
    // This cuts the graphics that begin on the first system and run on to a later one. Their end
    // moves to beat 3.75 of measure 2, a quarter beat before the end of that system, and x2 moves
    // with it.
    s.systems[0]->truncateSplitCresc();
    for (const auto& graphic : {cresc, trill}) {
        EXPECT_EQ(graphic->isSplit(), LMGraphics::NotSplit);
        EXPECT_EQ(graphic->measureNum2(), 2);
        EXPECT_EQ(graphic->beatPos2(), 3.75f);
        EXPECT_FLOAT_EQ(graphic->x2(), s.xAt(2, 3.75f));
    }
    EXPECT_EQ(dim->isSplit(), LMGraphics::SplitDecresc) << "filed on the next system";
    // The decrescendo begins in measure 4 and is cut at the left edge of its own system. Its end
    // becomes beat -0.5 of measure 3, half a beat before that system's first measure.
    s.systems[1]->truncateSplitDecresc();
    EXPECT_EQ(dim->isSplit(), LMGraphics::NotSplit);
    EXPECT_EQ(dim->measureNum2(), 3);
    EXPECT_EQ(dim->beatPos2(), -0.5f);
}

TEST_F(SplitGraphics, CrossesMeasureCountsFromTheEarlierToTheLaterMeasure)
{
    SplitScore s;
    const auto cresc = s.place(LMGraphics::hairpinCode, 1, 1.0f, 4, 4, 1.0f, 6);
    const auto dim = s.place(LMGraphics::hairpinCode, 4, 2.0f, 4, 1, 1.0f, 6);
    for (const auto& graphic : {cresc, dim}) {
        // The earlier measure does not count as crossed but the later one does, so for 1 and 4 the
        // answer is yes from 2 to 4. The decrescendo, whose points are the other way round, must
        // give the same answers.
        EXPECT_FALSE(System::crossesMeasure(*graphic, 1));
        EXPECT_TRUE(System::crossesMeasure(*graphic, 2));
        EXPECT_TRUE(System::crossesMeasure(*graphic, 4));
        EXPECT_FALSE(System::crossesMeasure(*graphic, 5));
    }
}

}  // namespace
}  // namespace tessarel
