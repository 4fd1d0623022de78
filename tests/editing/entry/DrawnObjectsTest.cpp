// Objects the drawing tools and the factory make between points: slurs keep
// their left end first, tuplet brackets read the typed numbers, lines that
// stand under a staff belong to the staff above, and braces and the system
// divider come from the factory.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "editing/entry/ObjectFactory.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMMoveableTuplet.h"
#include "model/lines/LMSlur.h"
#include "settings/GraphicsInspector.h"
#include "tests/editing/entry/EntryTestScore.h"

namespace tessarel {
namespace {
namespace drawn_objects_test {

// The line settings take a position in the type table, not the type itself, so this looks the
// position up. The first match wins, and -1 means that the table lacks the type.
int32_t drawnObjectsLinePosition(int32_t lineType)
{
    for (int32_t position = 0; position < static_cast<int32_t>(GraphicsInspector::lineTypeTable.size()); ++position) {
        if (GraphicsInspector::lineTypeAt(position) == lineType)
            return position;
    }
    return -1;
}

// The start point is drawn at y + 3 and the end point at y in both directions. Drawn leftwards,
// the start is the right end, so y + 3 must turn up at x3. Swapping the x values without their
// heights would fail here.
TEST(DrawnObjects, ASlurDrawnLeftwardsStartsAtItsLeftEnd)
{
    test::EntryScore s;
    const LMStaff& staff = s.staff(0);
    const float y = staff.midLine();
    // These positions come from one score and are used in others. That holds because the scores
    // are built alike and so lay out their measures alike.
    const float left = Chooser::getXPosFromBeatPosInMeasure(1.0f, 1, s.score);
    const float right = Chooser::getXPosFromBeatPosInMeasure(1.0f, 2, s.score);
    for (bool leftwards : {false, true}) {
        // A separate score for each direction keeps the first slur out of the second pass.
        test::EntryScore fresh;
        const float startX = leftwards ? right : left;
        const float endX = leftwards ? left : right;
        auto image = fresh.chooser.createSlur(startX, y + 3.0f, (left + right) / 2.0f, y + 12.0f, endX, y, fresh.score);
        ASSERT_TRUE(image);
        // Casting to a reference throws when the object has another type, so a wrong class fails
        // the test instead of giving a null pointer to read through.
        auto& slur = dynamic_cast<LMSlur&>(*image);
        EXPECT_FLOAT_EQ(slur.x1(), left) << (leftwards ? "leftwards" : "rightwards");
        EXPECT_FLOAT_EQ(slur.x3(), right);
        EXPECT_FLOAT_EQ(slur.y1(), leftwards ? y : y + 3.0f) << "each end keeps its own height";
        EXPECT_FLOAT_EQ(slur.y3(), leftwards ? y + 3.0f : y);
        EXPECT_EQ(slur.measureNum(), 1) << "filed at its left end";
        EXPECT_EQ(slur.measureNum3(), 2);
        EXPECT_FLOAT_EQ(slur.y2(), y + 12.0f) << "the apex stays";
    }
}

TEST(DrawnObjects, ATupletBracketTakesTheTypedNumbers)
{
    struct Case {
        const char* command;
        int32_t tuplet;
        int32_t inTimeOf;
        bool ratio;
    };
    // Without typed numbers the window's choice stands (3 in the time of 2
    // while none is chosen).
    const Case cases[] {
        {"3", 3, 2, false},
        {"7:8", 7, 8, true},
        {"7:", 7, 2, false},
        {"5:4:6", 5, 6, true},
        {"", 3, 2, false},
        {"t", 3, 2, false},
    };
    // A first number alone replaces the 3 and leaves the 2. A second number sets what it is in the
    // time of and turns the ratio on; in "5:4:6" the last number wins, giving 5 in the time of 6.
    // A colon with nothing after it, as in "7:", changes neither the 2 nor the ratio.
    for (const Case& c : cases) {
        test::EntryScore s;
        s.chooser.setCommandField(c.command);
        // A new chooser starts with this flag set. It is cleared first so that finding it set
        // afterwards proves that createTuplet did it.
        s.chooser.setClearCommand(false);
        const LMStaff& staff = s.staff(0);
        const float x = Chooser::getXPosFromBeatPosInMeasure(1.0f, 1, s.score);
        auto image = s.chooser.createTuplet(x, staff.topLine(), x + 40.0f, staff.topLine(), 1, s.score);
        ASSERT_TRUE(image) << c.command;
        const auto& tuplet = dynamic_cast<const LMMoveableTuplet&>(*image);
        EXPECT_EQ(tuplet.tupletValue(), c.tuplet) << c.command;
        EXPECT_EQ(tuplet.inTimeOf(), c.inTimeOf) << c.command;
        EXPECT_EQ(tuplet.showRatio(), c.ratio) << c.command;
        EXPECT_TRUE(s.chooser.clearCommand()) << "the bracket ends the command: " << c.command;
    }
    // So does a measure-rest sign, numbered as typed.
    test::EntryScore rest;
    rest.chooser.setCommandField("12");
    rest.chooser.setClearCommand(false);
    const float x = Chooser::getXPosFromBeatPosInMeasure(0.0f, 1, rest.score);
    const float y = rest.staff(0).midLine();
    auto sign = rest.chooser.createMRest(x, y, x + 40.0f, y, false, rest.score);
    ASSERT_TRUE(sign);
    EXPECT_EQ(dynamic_cast<const LMGraphics&>(*sign).drawNumber(), 12);
    EXPECT_TRUE(rest.chooser.clearCommand());
}

TEST(DrawnObjects, LinesUnderAStaffBelongToTheStaffAbove)
{
    // Just above the lower staff's top line: nearer the lower staff's middle
    // line, but under the upper staff.
    struct Case {
        int32_t lineType;
        int32_t staff;
    };
    // Types 0 and 8 stay with the nearest staff, the lower one, and show that the position alone
    // does not move a line. The other types go to the staff above from the very same point.
    const Case cases[] {
        {0, 1},
        {8, 1},
        {9, 0},
        {10, 0},
        {11, 0},
        {15, 0},
        {24, 0},
        {25, 0},
    };
    for (const Case& c : cases) {
        test::EntryScore s;
        const int32_t position = drawnObjectsLinePosition(c.lineType);
        ASSERT_GE(position, 0) << c.lineType;
        s.chooser.lineSettings().setLineTypePosition(position);
        const float y = s.staff(1).topLine() + 4.0f;
        // This must hold for the cases to say anything: if the upper staff were nearest, the types
        // expected on staff 0 would get there without the rule.
        ASSERT_EQ(s.score.closestStaff(y), &s.staff(1));
        const float x = Chooser::getXPosFromBeatPosInMeasure(0.0f, 1, s.score);
        auto line = s.chooser.createLine(x, y, x + 50.0f, y, s.score);
        ASSERT_TRUE(line) << c.lineType;
        EXPECT_EQ(line->staffAssoc(), &s.staff(c.staff)) << "line type " << c.lineType;
        // Voices are numbered staff by staff, so the whole-number division gives the staff's
        // index. Voice and staff have to agree for a line.
        EXPECT_EQ(line->voiceNum() / Score::voicesPerStaff, c.staff);
        EXPECT_EQ(dynamic_cast<const LMGraphics&>(*line).lineType(), c.lineType);
    }
    // A box is no line: its staff is the nearest one, whatever the line type.
    test::EntryScore box;
    // Line type 15 sends a line to the upper staff in the cases above, so a box that took the line
    // rule by mistake would land on staff 0.
    box.chooser.lineSettings().setLineTypePosition(drawnObjectsLinePosition(15));
    const float y = box.staff(1).topLine() + 4.0f;
    const float x = Chooser::getXPosFromBeatPosInMeasure(0.0f, 1, box.score);
    auto rect = box.chooser.createRect(x, y, x + 20.0f, y - 20.0f, box.score);
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->staffAssoc(), &box.staff(1));
}

// The voice and the kept staff come from different points and disagree on purpose. A box takes its
// voice from the lower staff and keeps the upper one; an oval does the reverse. Neither can be
// derived from the other.
TEST(DrawnObjects, ATallBoxOrOvalCountsItsPointsOnTwoStaves)
{
    // From the upper staff's middle line down to just below the lower staff's:
    // the first point is nearest the upper staff, the middle height nearest the
    // lower one.
    struct Case {
        const char* what;
        bool oval;
        int32_t voiceStaff;
        int32_t keptStaff;
    };
    const Case cases[] {
        {"box", false, 1, 0},
        {"oval", true, 0, 1},
    };
    for (const Case& c : cases) {
        test::EntryScore s;
        s.chooser.lineSettings().setRectHasFixedSize(true);
        s.chooser.lineSettings().setFillColor(Colour::deviceRGB(0.0f, 0.0f, 1.0f, 1.0f));
        const float upper = s.staff(0).midLine();
        const float gap = upper - s.staff(1).midLine();
        // With the staves one gap apart, the box ends 1.2 gaps below the upper middle line. Its
        // middle height is then 0.6 gaps down, which is 0.4 from the lower staff and so nearer to
        // it.
        const float y2 = s.staff(1).midLine() - 0.2f * gap;
        ASSERT_EQ(s.score.closestStaff(upper + (y2 - upper) * 0.5f), &s.staff(1));
        const float x = Chooser::getXPosFromBeatPosInMeasure(0.0f, 1, s.score);
        auto made = c.oval ? s.chooser.createOval(x, upper, x + 30.0f, y2, s.score)
                           : s.chooser.createRect(x, upper, x + 30.0f, y2, s.score);
        ASSERT_TRUE(made) << c.what;
        const auto& box = dynamic_cast<const LMGraphics&>(*made);
        EXPECT_EQ(box.staffAssoc(), &s.staff(c.keptStaff)) << c.what;
        EXPECT_EQ(box.voiceNum() / Score::voicesPerStaff, c.voiceStaff) << c.what;
        const LMStaff& kept = s.staff(c.keptStaff);
        // One step is an eighth of the staff's point size, counted from its y1 and rounded to the
        // nearest whole step. The kept staff is the reference, so the same first point gives the
        // oval a count from the lower staff.
        EXPECT_EQ(box.steps(), static_cast<int32_t>(std::lround((upper - kept.y1()) / (kept.pointSize() / 8.0f))))
            << "the first point counts on the kept staff: " << c.what;
        EXPECT_TRUE(box.forceSize()) << c.what;
        EXPECT_EQ(box.fillColor(), Colour::deviceRGB(0.0f, 0.0f, 1.0f, 1.0f)) << c.what;
    }
}

TEST(DrawnObjects, TheFactoryMakesBracesAndTheSystemDivider)
{
    // Width and height are multiples of the score's current image size, not distances: the
    // divider's 1.5 puts x2 at x + 1.5 * size.
    struct Case {
        int32_t code;
        const char* kind;
        float width;
        float height;
    };
    const Case cases[] {
        {6, "Brace", 0.0f, 1.0f},
        {9, "Piano Brace", 0.0f, 1.0f},
        {155, "Piano Brace End", 0.0f, 1.0f},
        {156, "Straight Brace End", 0.0f, 1.0f},
        {154, "System Divider", 1.5f, 0.0f},
    };
    for (const Case& c : cases) {
        test::EntryScore s;
        const ObjectFactory::Row* row = ObjectFactory::rowFor(c.code);
        ASSERT_NE(row, nullptr) << c.code;
        EXPECT_EQ(row->kind, c.kind);
        const LMStaff& staff = s.staff(0);
        const float x = Chooser::getXPosFromBeatPosInMeasure(2.0f, 1, s.score);
        const float y = staff.bottomLine();
        // Both mouse points are the same, so the distance between the object's two ends comes from
        // the factory and not from a drag.
        s.chooser.setMouseLocs({x, y}, {x, y});
        const float size = s.score.currentImageSize();
        const int32_t records = s.score.undoer().recordCount();
        auto made = s.chooser.createImage(c.code, s.score);
        ASSERT_TRUE(made) << c.kind;
        EXPECT_EQ(made->routineCode(), c.code);
        EXPECT_FLOAT_EQ(made->x1(), x) << c.kind;
        EXPECT_FLOAT_EQ(made->y1(), y);
        EXPECT_FLOAT_EQ(made->x2(), x + c.width * size) << c.kind;
        EXPECT_FLOAT_EQ(made->y2(), y + c.height * size) << c.kind;
        const auto& graphic = dynamic_cast<const LMGraphics&>(*made);
        EXPECT_EQ(graphic.measureNum(), 1);
        EXPECT_EQ(graphic.measureNum2(), 1);
        // The beat is worked back from the x position, so it is compared with a tolerance.
        EXPECT_NEAR(graphic.beatPos(), 2.0f, 1e-3);
        if (c.width == 0.0f)
            EXPECT_FLOAT_EQ(graphic.beatPos2(), graphic.beatPos()) << "an upright brace has one beat";
        else
            EXPECT_GT(graphic.beatPos2(), graphic.beatPos());
        EXPECT_EQ(made->staffAssoc(), &staff);
        const Measure& home = s.measure(made->voiceNum(), 1);
        EXPECT_TRUE(home.holds(*made)) << c.kind;
        // Creating the object must add exactly one undo record. With two, the single undo below
        // would take back just one of them; with none, it would undo something else or nothing.
        ASSERT_EQ(s.score.undoer().recordCount(), records + 1) << "the factory's caller records it once";
        EXPECT_TRUE(s.score.undoer().recordAt(0).holdsImage(*made));
        // Undoing has to take the object out of the very measure that was seen holding it, so the
        // same reference is asked before and after.
        s.score.undoer().undoLast();
        EXPECT_FALSE(home.holds(*made)) << c.kind;
    }
}

}  // namespace drawn_objects_test
}  // namespace
}  // namespace tessarel
