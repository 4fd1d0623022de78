// What a break-point function draws: one box segment per measure with the
// curves of its share of the axis, across system and page breaks, with its
// handles, title, id, duration and markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/RBMarker.h"
#include "model/pages/MiniLockButton.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/document/DocumentScore.h"
#include "tests/support/RecordedCanvas.h"

namespace tessarel {
namespace {

// The drawer is built from the font finder and members are initialised in the order they are
// declared, so fonts has to stay above drawer. The score is declared first and so outlives the
// other members; functions placed on it hold pointers into it.
struct BPFDrawing {
    test::DocumentScore s;
    FontFinder fonts {FontManager::shared()};
    // Exact lines rather than screen hairlines on pixel centres.
    Drawer drawer {fonts, [] {
        DrawingPreferences preferences;
        preferences.antialiasingOn = true;
        return preferences;
    }()};
    // True records as a screen, false as paper. The segment count below works only for a screen,
    // because printing sets no blend mode.
    RecordingCanvas canvas {true};

    explicit BPFDrawing(const test::DocumentShape& shape = {}) : s(shape) {}

    // The page index decides which part of a function is drawn, so a test of a later page must
    // pass that page and not rely on the default of 0.
    DrawContext context(int32_t page = 0)
    {
        return {canvas, drawer, Rect {0, 0, 612, 792}, page};
    }

    // A function on staff 0 from (measure, beat) to (end measure, end beat),
    // rising straight from 0 to 1 along an axis of 100 units a beat.
    std::shared_ptr<LMImportBPF> place(int32_t measure, float beat, int32_t endMeasure, float endBeat)
    {
        auto made = std::make_shared<LMImportBPF>();
        LMStaff& staff = s.staffOf(measure);
        made->setQVScore(&s.score);
        made->setPointSize(staff.pointSize());
        made->setStaffAssoc(&staff);
        made->setMeasureNum(measure);
        made->setBeatPos(beat);
        made->setMeasureNum2(endMeasure);
        made->setBeatPos2(endBeat);
        // The height appears twice, here as y2 - y1 and below in setBPFHeight, and the two must
        // agree. The end's y is taken from the starting staff even when the end lies on another
        // system; drawing corrects it.
        made->setCoords(s.xAt(measure, beat), staff.y1(), s.xAt(endMeasure, endBeat), staff.y1() + 32.0f);
        made->setBPFHeight(32.0f);
        made->setBPFTitle("cc11");
        made->setbpfID(7);
        made->setShouldPlayBPF(false);
        // Duration, axis and points all come from this one number. From measure 1 beat 0 to beat 3
        // it is 3 beats, so the axis is 300 long, the line runs from (0, 0) to (300, 1) and the
        // duration label reads 3.000.
        const float beats = s.score.calcDurFromToInScore(measure, beat, endMeasure, endBeat);
        made->setBPFDuration(beats);
        made->setDomain(beats * 100.0f);
        made->setRange(1.0f);
        made->copyLayerFrom(1, {{0, 0}, {beats * 100.0f, 1}});
        s.score.measureMaster().measureAt(0, measure)->addImage(made);
        // The score, staff, measures and coordinates are all in place before the function is
        // attached, and the lock button is set up last, once the function has its position.
        made->attachToScore(&s.score);
        made->initLockButton();
        return made;
    }

    // On screen the blend mode is set once for each segment, which makes its calls a count of the
    // segments drawn.
    int segments() const { return test::countOf(canvas, CanvasCall::Kind::SetBlendMode); }
    std::vector<std::string> texts() const
    {
        // Texts stay in drawing order and repeats are kept, so a test can count how often a label
        // was drawn.
        std::vector<std::string> result;
        for (const CanvasCall& call : canvas.calls())
            if (call.kind == CanvasCall::Kind::DrawText)
                result.push_back(call.text);
        return result;
    }
    // The bounds of every filled path.
    std::vector<Rect> fills() const
    {
        std::vector<Rect> result;
        for (const test::Painted& painted : test::painted(canvas))
            if (painted.filled)
                result.push_back(painted.path.boundingBox());
        return result;
    }
    // The curve lines (0.5 wide strokes that are not frames).
    std::vector<std::pair<Point, Point>> lines() const
    {
        std::vector<std::pair<Point, Point>> result;
        for (const test::Painted& painted : test::painted(canvas)) {
            // A frame has more than two points, so the number of points is enough to tell a curve
            // line from it. The ends keep their drawing order, which lets a test ask where a line
            // starts.
            const std::vector<Point> points = test::pathPoints(painted.path);
            if (!painted.filled && points.size() == 2)
                result.emplace_back(points[0], points[1]);
        }
        return result;
    }
};

bool hasRect(const std::vector<Rect>& rects, const Rect& wanted)
{
    // The expected values are floats from the layout and the recorded ones have been through a
    // path, so edges are compared to a hundredth of a point.
    return std::any_of(rects.begin(), rects.end(), [&wanted](const Rect& r) {
        return std::abs(r.x - wanted.x) < 0.01 && std::abs(r.y - wanted.y) < 0.01
            && std::abs(r.width - wanted.width) < 0.01 && std::abs(r.height - wanted.height) < 0.01;
    });
}

TEST(LMImportBPFDrawing, OneMeasureDrawsOneSegmentWithItsLabels)
{
    BPFDrawing d;
    auto function = d.place(1, 0.0f, 1, 3.0f);
    function->drawImage(d.context());
    EXPECT_EQ(d.segments(), 1);
    const std::vector<Rect> fills = d.fills();
    const float x1 = function->x1();
    const float x2 = function->x2();
    const float y = function->y1();
    // The handles lie outside the box, 8 points wide on either side, and share its height. The box
    // itself covers just the span from x1 to x2.
    EXPECT_TRUE(hasRect(fills, {x1 - 8.0f, y, 8.0f, 32.0f})) << "the start handle";
    EXPECT_TRUE(hasRect(fills, {x1, y, x2 - x1, 32.0f})) << "the box";
    EXPECT_TRUE(hasRect(fills, {x2, y, 8.0f, 32.0f})) << "the end handle";
    const std::vector<std::string> texts = d.texts();
    for (const char* wanted : {"cc11", "7", "3.000"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), wanted), texts.end()) << wanted;
    // The rising line from the box's lower left to its upper right.
    const auto lines = d.lines();
    // With y growing upwards, value 0 lies on the box's bottom edge and value 1, the whole range,
    // 32 points higher.
    const bool rises = std::any_of(lines.begin(), lines.end(), [&](const auto& line) {
        return std::abs(line.first.x - x1) < 0.01 && std::abs(line.first.y - y) < 0.01
            && std::abs(line.second.x - x2) < 0.01 && std::abs(line.second.y - (y + 32.0f)) < 0.01;
    });
    EXPECT_TRUE(rises);
    EXPECT_TRUE(function->lockButton()->needsDisplay());
}

TEST(LMImportBPFDrawing, TheHandlesAndBoxShowWhetherTheProgramPlaysIt)
{
    BPFDrawing d;
    auto function = d.place(1, 0.0f, 1, 3.0f);
    // The recording is read from its start, so it has to be cleared before the second drawing;
    // otherwise the first drawing's colour would be found again.
    const auto firstFill = [&d]() {
        for (const CanvasCall& call : d.canvas.calls())
            if (call.kind == CanvasCall::Kind::SetFillColor)
                return Color {static_cast<float>(call.numbers[0]), static_cast<float>(call.numbers[1]),
                    static_cast<float>(call.numbers[2]), static_cast<float>(call.numbers[3])};
        return Color {};
    };
    function->drawImage(d.context());
    EXPECT_EQ(firstFill(), (Color {0, 0, 1, 1}));
    d.canvas.clear();
    function->setShouldPlayBPF(true);
    function->drawImage(d.context());
    EXPECT_EQ(firstFill(), d.drawer.tolvekColor());
}

TEST(LMImportBPFDrawing, ASystemBreakFillsTheGapFromTheStaffsLeftEdge)
{
    BPFDrawing d;
    auto function = d.place(2, 0.0f, 5, 2.0f);
    function->drawImage(d.context());
    // Measures 2 to 5 give a segment each. Measure 4 opens the next system, where the strip
    // between the staff's left edge and the first beat is filled as well, so that the box has no
    // hole there.
    EXPECT_EQ(d.segments(), 4);
    const LMStaff& second = d.s.staffOf(4);
    const float firstBeat = d.s.score.spineFromMeasure(4)->realFirstBeatPos();
    const float bottom = second.y1();
    EXPECT_TRUE(hasRect(d.fills(), {second.x1(), bottom, firstBeat - second.x1(), 32.0f}));
    EXPECT_TRUE(hasRect(d.fills(), {function->x2(), bottom, 8.0f, 32.0f})) << "the end handle on the new system";
    // Drawing moves y2 to the system where the function ends; it was placed with the height of the
    // staff it starts on.
    EXPECT_FLOAT_EQ(function->y2(), bottom + 32.0f);
}

TEST(LMImportBPFDrawing, TheNextPageContinuesFromTheFractionReached)
{
    test::DocumentShape shape;
    shape.pages = 2;
    BPFDrawing d(shape);
    const int32_t firstOfSecond = d.s.score.pageList()[1]->firstMeasure();
    // The expected numbers below rest on the second page starting at measure 8, so the test stops
    // here if the layout differs.
    ASSERT_EQ(firstOfSecond, 8);
    // Measures 6 and 7 lie on the first page, 8 and 9 on the second. The length is 4 + 4 + 4 + 2 =
    // 14 beats, 8 of them used up at the page break.
    auto function = d.place(6, 0.0f, 9, 2.0f);
    function->drawImage(d.context(0));
    EXPECT_EQ(d.segments(), 2) << "the start page draws its own measures";
    const auto texts = d.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "cc11"), texts.end());
    d.canvas.clear();
    function->drawPartialBPFFrom(d.context(1), firstOfSecond);
    EXPECT_EQ(d.segments(), 2);
    const auto later = d.texts();
    EXPECT_EQ(std::find(later.begin(), later.end(), "cc11"), later.end()) << "no title on later pages";
    // The curve goes on at 8 of 14 beats.
    const LMStaff& staff = d.s.staffOf(8);
    const auto lines = d.lines();
    ASSERT_FALSE(lines.empty());
    const float left = d.s.score.spineFromMeasure(8)->realFirstBeatPos();
    const bool continues = std::any_of(lines.begin(), lines.end(), [&](const auto& line) {
        // A line rising from 0 to 1 has reached 8/14 there, about 18.3 of the box's 32 points. A
        // page that began its curve afresh would start at the bottom edge instead.
        return std::abs(line.first.x - left) < 0.01 && std::abs(line.first.y - (staff.y1() + 32.0 * 8.0 / 14.0)) < 0.01;
    });
    EXPECT_TRUE(continues);
}

TEST(LMImportBPFDrawing, AMarkerOnASegmentBoundaryIsDrawnTwice)
{
    BPFDrawing d;
    // Two measures of 4 beats make an axis of 800, so the boundary between the segments is at 400.
    // Both segments count it as theirs, one as its end and the other as its start.
    auto function = d.place(1, 0.0f, 2, 4.0f);
    auto marker = std::make_shared<RBMarker>();
    marker->setStartPos(400.0f);  // the end of the first measure's share
    marker->setMarkerName("A");
    function->copyMarkerArrayFrom({marker});
    function->drawImage(d.context());
    const auto fills = d.fills();
    // Marker dots are 4 by 4, while the handles are 8 wide and as high as the box, so size alone
    // picks out the dots.
    const auto dots = std::count_if(fills.begin(), fills.end(), [](const Rect& r) {
        return std::abs(r.width - 4.0) < 0.01 && std::abs(r.height - 4.0) < 0.01;
    });
    EXPECT_EQ(dots, 2);
    const auto texts = d.texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "A"), 2);
    // The marker keeps where it was drawn last: the start of the second segment.
    EXPECT_NEAR(function->markerArray()[0]->coord().x, d.s.score.spineFromMeasure(2)->realFirstBeatPos(), 0.01);
}

TEST(LMImportBPFDrawing, ALostOrUnusableFunctionDrawsNoCurves)
{
    BPFDrawing d;
    auto function = d.place(1, 0.0f, 1, 3.0f);
    // A lost function leaves the canvas untouched: no frame, handle or label.
    function->setLost(true);
    function->drawImage(d.context());
    EXPECT_TRUE(d.canvas.calls().empty());
    function->setLost(false);
    function->setBPFDuration(0.0f);
    function->drawImage(d.context());
    EXPECT_TRUE(d.lines().empty() || std::none_of(d.lines().begin(), d.lines().end(), [&](const auto& line) {
        return line.second.y > line.first.y + 1.0;
    })) << "no rising curve";
}

TEST(LMImportBPFDrawing, PrintingUsesThePlainTranslucentFill)
{
    BPFDrawing d;
    auto function = d.place(1, 0.0f, 1, 3.0f);
    // A separate canvas is needed because the fixture's own one always records as a screen. The
    // function and the drawer are the same as for screen drawing.
    RecordingCanvas paper(false);
    function->drawImage({paper, d.drawer, Rect {0, 0, 612, 792}, 0});
    EXPECT_EQ(test::countOf(paper, CanvasCall::Kind::SetBlendMode), 0);
}

}  // namespace
}  // namespace tessarel
