// How the two-point graphics draw: the bounds test, every line type, dashes that
// never outlive one object, frames and fills, braces, free beams and tuplets, and
// which handles a split hairpin shows and answers on which page.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/graphics/LMImportGraphic.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMMoveableBeam.h"
#include "model/lines/LMMoveableTuplet.h"
#include "platform/graphics/RecordingCanvas.h"
#include "settings/Preferences.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/SplitScore.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

// Large enough that no graphic in these tests is skipped by the bounds test, and that a hit test
// with it takes in every point.
const Rect kEverywhere {-10000, -10000, 20000, 20000};

struct GraphicsDrawing : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer {fonts};

    template <class Graphic>
    RecordingCanvas draw(Graphic& graphic, const Rect& update = kEverywhere)
    {
        // Each call records on a new canvas, so a test sees only what this one graphic drew.
        RecordingCanvas canvas;
        graphic.drawImage({canvas, drawer, update, 0});
        return canvas;
    }

    static std::shared_ptr<LMGraphics> make(int32_t code, float x1, float y1, float x2, float y2)
    {
        auto graphic = std::make_shared<LMGraphics>(code);
        graphic->setPointSize(20.0f);
        graphic->setLineWidth(1.5f);
        graphic->setCoords(x1, y1, x2, y2);
        // The returned rectangle is not needed here. The call has to follow the size, line width
        // and coordinates, because the bounds depend on them; tests that build their own graphic
        // make it before drawing too.
        graphic->getExtendedEraseRect();
        return graphic;
    }

    // The result points into the canvas's own list of calls, so the canvas must be kept in a
    // variable for as long as the result is used.
    static std::vector<const CanvasCall*> dashes(const RecordingCanvas& canvas)
    {
        return test::callsOf(canvas, {CanvasCall::Kind::SetLineDash});
    }
};

TEST_F(GraphicsDrawing, BoundsMissingTheUpdateDrawNothing)
{
    const auto line = make(LMGraphics::lineCode, 10, 20, 90, 20);
    // The line ends at x 90 and the update starts at 500. The list of calls must be empty
    // altogether, so not even a colour or line width is set.
    EXPECT_TRUE(draw(*line, {500, 500, 10, 10}).calls().empty());
}

TEST_F(GraphicsDrawing, EveryLineTypeDrawsAndTheRestDrawNothing)
{
    // The loop runs one step past the valid types at each end: -1 and the count itself must draw
    // nothing. Either a painted path or a glyph counts as drawing.
    for (int32_t type = -1; type <= LMGraphics::lineTypeCount; ++type) {
        const auto line = make(LMGraphics::lineCode, 10, 100, 150, 100);
        line->setTheLineType(type);
        const RecordingCanvas canvas = draw(*line);
        const bool drew = !test::painted(canvas).empty() || !test::drawnGlyphs(canvas).empty();
        EXPECT_EQ(drew, type >= 0 && type < LMGraphics::lineTypeCount) << "line type " << type;
    }
}

TEST_F(GraphicsDrawing, DashPatternNeverOutlivesTheObject)
{
    // Type -1 paints nothing, but the pattern must still be set and then cleared, which is why two
    // calls are expected for it as well.
    for (const int32_t type : {0, 12, 32, -1}) {
        for (const int32_t dash : {1, 2, 3}) {
            const auto line = make(LMGraphics::lineCode, 10, 100, 150, 100);
            line->setTheLineType(type);
            line->setIsDottedLine(dash);
            const RecordingCanvas canvas = draw(*line);
            const auto set = dashes(canvas);
            ASSERT_EQ(set.size(), 2u) << "type " << type << " dash " << dash;
            // A dash call holding at most one number counts as solid. The first call must
            // therefore carry a pattern and the last must not, or the next object drawn would be
            // dashed too.
            EXPECT_FALSE(set.front()->numbers.size() <= 1) << "a pattern before the stroke";
            EXPECT_TRUE(set.back()->numbers.size() <= 1) << "solid again after it";
        }
    }
    const auto trill = make(LMGraphics::trillCode, 10, 100, 150, 100);
    // Any value other than zero would do: read as a dash setting, it would leave a dash call in
    // the recording.
    trill->setTrillAccidental(101);
    const RecordingCanvas canvas = draw(*trill);
    EXPECT_TRUE(dashes(canvas).empty()) << "a trill's field is its accidental, never a dash";
}

TEST_F(GraphicsDrawing, SelectedBoxesAreFramedInTheSelectionColourOnlyWhenFilled)
{
    const Colour selection = Preferences().selectionColour();
    for (const int32_t method : {0, 2}) {
        const auto box = make(LMGraphics::rectangleCode, 10, 20, 90, 60);
        box->setFillMethod(method);
        box->setLineColor(Colour::calibratedRGB(0.0f, 0.0f, 1.0f, 1.0f));
        box->forceSelected(true);
        const RecordingCanvas canvas = draw(*box);
        std::vector<double> stroke;
        // This keeps the latest stroke colour up to the first stroke and stops there, so colours
        // set afterwards cannot hide the one the frame was drawn with.
        for (const CanvasCall& call : canvas.calls()) {
            if (call.kind == CanvasCall::Kind::SetStrokeColor)
                stroke = call.numbers;
            if (call.kind == CanvasCall::Kind::StrokePath)
                break;
        }
        ASSERT_GE(stroke.size(), 3u);
        // Method 2 fills and frames, so its frame is compared with the selection colour. Method 0
        // only frames and must keep the full blue set above.
        if (method == 2)
            EXPECT_FLOAT_EQ(static_cast<float>(stroke[0]), selection.red());
        else
            EXPECT_EQ(stroke[2], 1.0) << "a frame alone keeps its line colour";
    }
}

TEST_F(GraphicsDrawing, FillOnlyRectangleReachesPastItsBox)
{
    const auto box = make(LMGraphics::rectangleCode, 10, 20, 90, 60);
    box->setFillMethod(1);
    const auto fills = test::painted(draw(*box));
    ASSERT_EQ(fills.size(), 1u);
    const auto points = test::pathPoints(fills[0].path);
    // The box runs from x 10 to 90, but the fill runs from 9.1 to 90.85. It reaches 0.9 past the
    // left side and 0.85 past the right, so the two margins are not equal.
    const auto [left, right] = std::minmax_element(
        points.begin(), points.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
    EXPECT_NEAR(left->x, 9.1, 1e-4);
    EXPECT_NEAR(right->x, 90.85, 1e-4);
}

TEST_F(GraphicsDrawing, SystemBracketsDrawTheSameWithEndsSwapped)
{
    // The two graphics differ only in which end is the upper one. Comparing the complete
    // recordings shows that the order of the ends has no effect on any call.
    for (const int32_t code : {LMGraphics::braceCode, LMGraphics::braceEndCode}) {
        const auto up = make(code, 30, 20, 30, 90);
        const auto down = make(code, 30, 90, 30, 20);
        EXPECT_EQ(test::lines(draw(*up)), test::lines(draw(*down))) << "code " << code;
    }
}

TEST_F(GraphicsDrawing, FreeBeamStacksItsBeamsDownwards)
{
    LMMoveableBeam beam;
    beam.setPointSize(20.0f);
    beam.setNumBeams(3);
    beam.setCoords(10, 100, 90, 104);
    beam.getExtendedEraseRect();
    const auto fills = test::painted(draw(beam));
    ASSERT_EQ(fills.size(), 3u);
    // The first corner of each beam lies at 101.25, 97.25 and 93.25: 1.25 above the left end for
    // the first, then 4 lower for each further beam.
    for (std::size_t i = 0; i < fills.size(); ++i)
        EXPECT_NEAR(test::pathPoints(fills[i].path).front().y, 100.0 + 1.25 - 4.0 * static_cast<double>(i), 1e-4);
}

TEST_F(GraphicsDrawing, FreeTupletLeavesOutABracketTooShortForItsNumber)
{
    // At a width of 3 the number leaves no room for a bracket, and at 40 there is room. The number
    // is drawn in both cases.
    for (const auto& [width, bracket] : {std::pair {3.0f, false}, {40.0f, true}}) {
        LMMoveableTuplet tuplet;
        tuplet.setPointSize(20.0f);
        tuplet.setTupletValue(3);
        tuplet.setCoords(10, 100, 10 + width, 100);
        tuplet.getExtendedEraseRect();
        const RecordingCanvas canvas = draw(tuplet);
        EXPECT_EQ(!test::strokedLines(canvas).empty(), bracket) << width;
        EXPECT_FALSE(test::drawnGlyphs(canvas).empty()) << "the number always";
    }
    // This tuplet is 50 wide, enough for a bracket, so an empty result can only come from its
    // being hidden.
    LMMoveableTuplet hidden;
    hidden.setPointSize(20.0f);
    hidden.setTupletValue(3);
    hidden.setIsHidden(true);
    hidden.setCoords(10, 100, 60, 100);
    hidden.getExtendedEraseRect();
    EXPECT_TRUE(test::painted(draw(hidden)).empty());
}

TEST_F(GraphicsDrawing, SplitHairpinAnswersEachPointOnlyOnItsOwnPage)
{
    test::SplitScore s;
    // Measures 4 and 7 are on different pages, and placing the hairpin is enough to mark it as
    // split.
    const auto hairpin = s.place(LMGraphics::hairpinCode, 4, 1.0f, 4, 7, 2.0f, 6);
    ASSERT_EQ(hairpin->isSplit(), LMGraphics::SplitCresc);
    const Rect everyPoint = kEverywhere;
    hairpin->setHitPage(0);
    EXPECT_EQ(hairpin->checkCPAgainstRect(everyPoint), hairpin.get());
    // Bit n - 1 stands for point n, so 1 is point 1 alone and 6 is points 2 and 3.
    EXPECT_EQ(hairpin->selectedCP(), 1u) << "the first half's page: point 1 only";
    hairpin->setHitPage(1);
    EXPECT_EQ(hairpin->checkCPAgainstRect(everyPoint), hairpin.get());
    EXPECT_EQ(hairpin->selectedCP(), 6u) << "the second half's page: points 2 and 3";
    // The position is exactly that of point 1, but that point belongs to the other page, so its
    // coordinates must not match here.
    EXPECT_EQ(hairpin->checkCPAgainstPt({hairpin->x1(), hairpin->y1()}), nullptr);
    EXPECT_EQ(hairpin->checkCPAgainstPt({hairpin->x2(), hairpin->y2()}), hairpin.get());
    EXPECT_EQ(hairpin->selectedCP(), 2u);
}

TEST_F(GraphicsDrawing, GraphicsSentToTheBackDrawBeforeTheRestOfTheirMeasure)
{
    test::SplitScore s;
    const auto line = s.place(LMGraphics::lineCode, 1, 0.5f, 4, 1, 3.5f, 4);
    // The box is placed after the line, so being drawn first can only come from its being sent to
    // the back.
    const auto box = s.place(LMGraphics::rectangleCode, 1, 1.0f, 2, 1, 3.0f, 6);
    box->setFillMethod(1);
    for (const bool front : {true, false}) {
        box->setAtFront(front);
        RecordingCanvas canvas;
        s.score.measureMaster().measureAt(0, 1)->drawMeasure({canvas, drawer, kEverywhere, 0});
        const auto paths = test::painted(canvas);
        ASSERT_EQ(paths.size(), 2u);
        // Only the box is filled, which is how the two paths are told apart.
        EXPECT_EQ(paths.front().filled, !front) << (front ? "in front: after the line" : "behind: before the line");
    }
}

// A picture that notes how much its measure had drawn when its turn came.
struct OrderedPicture : LMImportGraphic {
    // It must be set before the measure is drawn, because drawing reads through it without a
    // check.
    const RecordingCanvas* canvas = nullptr;
    std::size_t drawnBefore = 0;
    void drawImage(const DrawContext&) override { drawnBefore = canvas->calls().size(); }
};

TEST_F(GraphicsDrawing, PicturesSentToTheBackDrawBeforeTheRestOfTheirMeasure)
{
    test::SplitScore s;
    s.place(LMGraphics::lineCode, 1, 0.5f, 4, 1, 3.5f, 4);
    auto picture = std::make_shared<OrderedPicture>();
    picture->setBeatPos(3.0f);
    s.score.measureMaster().measureAt(0, 1)->addImage(picture);
    for (const bool front : { true, false }) {
        picture->setAtFront(front);
        RecordingCanvas canvas;
        // The canvas lives for one pass of the loop, so the picture is given the new one each
        // time.
        picture->canvas = &canvas;
        s.score.measureMaster().measureAt(0, 1)->drawMeasure({ canvas, drawer, kEverywhere, 0 });
        EXPECT_EQ(picture->drawnBefore == 0, !front) << (front ? "in front: after the line" : "behind: first");
    }
}

TEST_F(GraphicsDrawing, PastedSplitHairpinJoinsTheScoreListWhenLinked)
{
    test::SplitScore s;
    const auto hairpin = s.place(LMGraphics::hairpinCode, 4, 1.0f, 4, 7, 2.0f, 6);
    // The original leaves the list first, so whatever is listed afterwards was put there by
    // linking the copy.
    s.score.removeSplitGraphic(*hairpin);
    const auto pasted = std::dynamic_pointer_cast<LMGraphics>(hairpin->copyWithZone());
    ASSERT_NE(pasted, nullptr);
    pasted->linkObjects(&s.score);
    EXPECT_EQ(s.score.splitGraphics(), std::vector<LMImage*> {pasted.get()});
    // Linking the same graphic again must find it already listed and not add it a second time.
    pasted->linkObjects(&s.score);
    EXPECT_EQ(s.score.splitGraphics().size(), 1u) << "listed once";
}

}  // namespace
}  // namespace tessarel
