/*
 * Checks how a measure's spine keeps its beats, layout buttons, width and barline in step when its
 * values, spacing or start change. The fixture lays out one system, and a typical test takes a
 * spine from it, notes its button positions, applies a change and compares. The spine answers beat
 * positions measured from the staff's left edge, while buttons and barlines stand in page
 * coordinates, so the staff's 50 is added wherever the two meet. Spines built without values cover
 * the queries that have no beats to work with.
 */
#include "model/pages/MSpine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "drawing/Drawer.h"
#include "model/core/Utilities.h"
#include "model/pages/LMSystemBarline.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/SystemTestSupport.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// Three 4/4 measures on a staff from 50 to 550 at point size 16, a second staff
// 60 points below.
struct SpineBeats : ::testing::Test, ScoreWithPage {
    // Null until SetUp has run; spine() dereferences it without a check.
    System* system = nullptr;

    void SetUp() override
    {
        addMeasureInfos(score, 3);
        SystemShape shape;
        shape.staves = 2;
        system = &addLaidOutSystem(*page, score, shape);
    }
    // Indices 0 to 2 are valid. Spine 0 starts the staff, and spine 1 has a neighbour on both
    // sides.
    MSpine& spine(std::size_t index) { return *system->systemSpine()[index]; }
};

TEST_F(SpineBeats, NewValuesKeepTheButtonsAndTheFirstBeatDistance)
{
    MSpine& measure = spine(1);
    // The addresses of the first and last button are kept, so the comparison below shows that the
    // same objects survive and not merely equal ones.
    const std::vector<const LayoutButton*> buttons {measure.spineButtons().begin()->get(),
        measure.spineButtons().back().get()};
    // Read before the call, because the new start and width change the unit size from which this
    // distance in points follows.
    const float firstBeat = measure.firstBeatPos();
    const int32_t offset = measure.calcFirstBeatOffset();
    const float start = measure.xStart() + 4.0f;
    ASSERT_TRUE(measure.recalcBeatPositions(start, 150.0f, MSpine::unitsPerBeat, 4, 4));

    // The total is the room before the first beat plus 4 * 4800 = 19200. Dividing the width of 150
    // points by it gives the points per unit.
    EXPECT_EQ(measure.mUnits(), offset + 4 * 4800);
    EXPECT_EQ(measure.unitSize(), 150.0f / static_cast<float>(offset + 4 * 4800));
    // Four beats give five entries: the fifth stands for the barline and starts where the fourth
    // beat ends, at offset + 19200.
    ASSERT_EQ(measure.beats().size(), 5u);
    for (int32_t i = 0; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(measure.beats()[static_cast<std::size_t>(i)]->maxUnits(), 4800);
        EXPECT_EQ(measure.beats()[static_cast<std::size_t>(i)]->startOffset(), offset + i * 4800);
    }
    // Same buttons, each at its beat; the first keeps its distance in points.
    ASSERT_EQ(measure.spineButtons().size(), 5u);
    EXPECT_EQ(measure.spineButtons().front().get(), buttons.front());
    EXPECT_EQ(measure.spineButtons().back().get(), buttons.back());
    // The offset in units is unchanged but a unit now has another size, so getBeatPos(0) would
    // give another x than the kept distance does. That is why the loop below starts at beat 1.
    EXPECT_FLOAT_EQ(measure.spineButtons()[0]->xPos(), 50.0f + start + firstBeat);
    for (int32_t i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(measure.spineButtons()[static_cast<std::size_t>(i)]->xPos(),
            50.0f + measure.getBeatPos(static_cast<float>(i)));
    }
    EXPECT_FLOAT_EQ(measure.spineButtons().back()->xPos(), 50.0f + start + 150.0f);
}

TEST_F(SpineBeats, NewValuesForAnotherMeterOrNone)
{
    MSpine& measure = spine(0);
    // One beat fewer than the measure had, so a beat and its button go while the barline's button
    // must remain the last one.
    ASSERT_TRUE(measure.recalcBeatPositions(measure.xStart(), measure.mWidth(), MSpine::unitsPerBeat, 3, 4));
    EXPECT_EQ(measure.beats().size(), 4u);
    EXPECT_EQ(measure.spineButtons().size(), 4u);
    EXPECT_EQ(measure.spineButtons().back()->kind(), LayoutButton::Kind::Barline);
    EXPECT_TRUE(measure.spineButtons().front()->isInView());

    // No beats, or a measure of no units, is refused and changes nothing.
    const int32_t units = measure.mUnits();
    // A spatial score has no room before the first beat. With 0 units per beat the total then is 0
    // + 4 * 0 = 0, a unit size that would need a division by zero.
    score.setSpatialScore(true);
    struct Case {
        int32_t unitsPerBeat;
        int32_t beats;
    };
    for (const Case& row : {Case {4800, 0}, Case {4800, -2}, Case {0, 4}}) {
        SCOPED_TRACE(row.beats);
        EXPECT_FALSE(measure.recalcBeatPositions(0.0f, 100.0f, row.unitsPerBeat, row.beats, 4));
        EXPECT_EQ(measure.mUnits(), units);
        // Still the three beats of the accepted call above, not the count of the refused one.
        EXPECT_EQ(measure.numBeats(), 3);
    }
}

// A pass over a spine as the last pass left it starts from what that pass
// started from, unless that pass gave the spine another meter: its start then
// had beats and buttons of another count, and the spine keeps the ones it has.
TEST_F(SpineBeats, APassIsReplayedOnlyOverTheBeatsItStartedFrom)
{
    struct Case {
        const char* name;
        int32_t beatsAfterThePass;
        // The count expected once the second beginSpacing has decided whether to go back to the
        // start of the first pass.
        int32_t beatsAtTheNextPass;
    };
    for (const Case& row : {Case {"same meter", 4, 4}, Case {"another meter", 2, 2}}) {
        SCOPED_TRACE(row.name);
        MSpine& measure = spine(1);
        // Both rows use the same spine, so each sets it to four beats again before its first pass.
        ASSERT_TRUE(measure.recalcBeatPositions(measure.xStart(), measure.mWidth(), MSpine::unitsPerBeat, 4, 4));
        const float startedAt = measure.spineButtons()[1]->xPos();
        measure.beginSpacing();
        ASSERT_TRUE(measure.recalcBeatPositions(
            measure.xStart(), measure.mWidth(), MSpine::unitsPerBeat, row.beatsAfterThePass, 4));
        // Makes beat 0 thirty points wide, which moves button 1. That button's x then tells the
        // start of the pass from its end.
        measure.changeBeatSize(0, 30.0f);
        measure.endSpacing();
        const float leftAt = measure.spineButtons()[1]->xPos();
        // If the two places were equal, the last comparison could not tell a restored button from
        // one left alone.
        ASSERT_NE(leftAt, startedAt);

        // With four beats kept, button 1 returns to startedAt. After the change to two beats the
        // spine has three buttons, which the five positions of the start don't fit, so it stays at
        // leftAt.
        measure.beginSpacing();
        EXPECT_EQ(measure.numBeats(), row.beatsAtTheNextPass);
        EXPECT_EQ(measure.beats().size(), static_cast<std::size_t>(row.beatsAtTheNextPass) + 1);
        EXPECT_EQ(measure.spineButtons().size(), static_cast<std::size_t>(row.beatsAtTheNextPass) + 1);
        EXPECT_EQ(measure.spineButtons()[1]->xPos(), row.beatsAfterThePass == 4 ? startedAt : leftAt);
        measure.endSpacing();
    }
}

TEST_F(SpineBeats, ChangingBeatSizes)
{
    MSpine& measure = spine(1);
    const std::vector<float> before = buttonXs(measure);
    const int32_t firstUnits = measure.beats()[1]->maxUnits();
    // An inner beat only moves the next button, to whole points.
    measure.changeBeatSize(1, 30.3f);
    // The sum is rounded, not the distance: a button at 100.5 would send the next one to 130.8,
    // rounded to 131. The beat's units stay as they were, so button and units disagree until the
    // measure is laid out again.
    EXPECT_EQ(measure.spineButtons()[2]->xPos(), rbRound(before[1] + 30.3f));
    EXPECT_EQ(measure.beats()[1]->maxUnits(), firstUnits);
    EXPECT_EQ(measure.spineButtons()[4]->xPos(), before[4]);

    // The last beat moves the barline and lays the measure out again.
    measure.changeBeatSize(3, 40.0f);
    // Beat 3 is the last of four, so the button after it is the barline's. The new width runs from
    // the measure's start to that x.
    const float barline = rbRound(measure.spineButtons()[3]->xPos() + 40.0f);
    EXPECT_EQ(measure.spineButtons()[4]->xPos(), barline);
    EXPECT_FLOAT_EQ(measure.mWidth(), barline - (50.0f + measure.xStart()));
    EXPECT_FLOAT_EQ(measure.barline()->x1(), barline);
    // The new layout has taken the moved button 2 into the beats' units. The tolerance is there
    // because units are whole numbers.
    EXPECT_NEAR(50.0f + measure.getBeatPos(2.0f), measure.spineButtons()[2]->xPos(), 0.02f);

    // Indices outside the beats change nothing.
    const std::vector<float> now = buttonXs(measure);
    // Beats are numbered 0 to 3. Index 4 is a valid entry of beats(), but it stands for the
    // barline and has no beat after it to resize.
    for (const int32_t index : {-1, 4, 9}) {
        SCOPED_TRACE(index);
        measure.changeBeatSize(index, 10.0f);
        EXPECT_EQ(buttonXs(measure), now);
    }
}

TEST_F(SpineBeats, MovingASpacingPointMakesRoomAfterIt)
{
    MSpine& measure = spine(0);
    measure.createBeatPoint(1.5f);
    // The stretch from beat 1 to the point at 1.5, which has to take the full 10 points.
    const float point = measure.getBeatPos(1.5f) - measure.getBeatPos(1.0f);
    const std::vector<float> before = buttonXs(measure);
    measure.changeBeatPoint(1.5f, 10.0f);
    const std::vector<float> after = buttonXs(measure);
    // Beat 1 begins before the point and stays. Beat 2 begins after it and moves by the whole
    // shift, so the measure grows, unlike with changeLocalBeatPoint.
    EXPECT_NEAR(after[1], before[1], 0.02f);
    EXPECT_NEAR(after[2] - before[2], 10.0f, 0.02f);
    EXPECT_NEAR(measure.getBeatPos(1.5f) - measure.getBeatPos(1.0f) - point, 10.0f, 0.05f);

    // A position before the measure changes nothing.
    measure.changeBeatPoint(-0.5f, 10.0f);
    EXPECT_EQ(buttonXs(measure), after);
}

TEST_F(SpineBeats, LocalSpacingChangesKeepTheBarline)
{
    struct Case {
        float position;
        float dx;
        // The beat that grows by the units of dx, -1 for none.
        int32_t grows;
    };
    // Position 1.5 is a point inside beat 1, and 2.0 is the end of that beat, so both make beat 1
    // grow. Before 0.0 there is no beat that could take the room.
    const Case cases[] {{1.5f, 8.0f, 1}, {2.0f, 8.0f, 1}, {0.0f, 8.0f, -1}, {-1.0f, 8.0f, -1}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.position);
        // Each row needs an unchanged measure, since the call moves buttons that the next row
        // would otherwise start from.
        ScoreWithPage fresh;
        addMeasureInfos(fresh.score, 3);
        MSpine& measure = *addLaidOutSystem(*fresh.page, fresh.score, SystemShape {}).systemSpine().back();
        measure.createBeatPoint(1.5f);
        const std::vector<float> before = buttonXs(measure);
        const float width = measure.mWidth();
        measure.changeLocalBeatPoint(row.position, row.dx);
        const std::vector<float> after = buttonXs(measure);
        EXPECT_FLOAT_EQ(after.back(), before.back());
        EXPECT_FLOAT_EQ(measure.mWidth(), width);
        if (row.grows < 0) {
            EXPECT_EQ(after, before);
            continue;
        }
        // The grown beat ends dx later less its share of the room given back.
        const auto end = static_cast<std::size_t>(row.grows) + 1;
        // For beat 1, end is 2: the 8 points arrive in full, then each of the four beats gives
        // back 2, and two of them lie before this button, so 8 - 2 * 8 / 4 = 4.
        EXPECT_NEAR(after[end] - before[end], row.dx - static_cast<float>(end) * row.dx / 4.0f, 0.02f);
    }
}

TEST_F(SpineBeats, ZeroWidthMeasuresAreLeftAlone)
{
    MSpine& measure = spine(0);
    // A width of 0 is accepted, unlike a count of 0 beats. The unit size becomes 0, and dividing
    // by it is what could bring the NaN looked for below.
    ASSERT_TRUE(measure.recalcBeatPositions(measure.xStart(), 0.0f, MSpine::unitsPerBeat, 4, 4));
    const std::vector<float> before = buttonXs(measure);
    measure.changeBeatPoint(1.5f, 5.0f);
    measure.changeLocalBeatPoint(1.5f, 5.0f);
    EXPECT_EQ(buttonXs(measure), before);
    EXPECT_FALSE(std::isnan(measure.getBeatPos(1.5f)));
    EXPECT_FALSE(std::isnan(measure.calBeatPos(100.0f)));
}

TEST_F(SpineBeats, StretchingByARatioKeepsTheUnits)
{
    MSpine& measure = spine(0);
    const float unitSize = measure.unitSize();
    // Offsets are counted in units, so a stretch that changes the points per unit must leave them
    // alone.
    const int32_t start = measure.beats()[2]->startOffset();
    measure.stretchByRatio(1.25f);
    EXPECT_EQ(measure.unitSize(), unitSize * 1.25f);
    EXPECT_EQ(measure.mWidth(), static_cast<float>(measure.mUnits()) * measure.unitSize());
    EXPECT_EQ(measure.beats()[2]->startOffset(), start);
    EXPECT_FLOAT_EQ(measure.spineButtons().back()->xPos(), measure.endMeasure());
}

TEST(SpineWithoutBeats, QueriesAnswerWithoutDividingByZero)
{
    // Has neither staff nor beats. Positions then come out as 0, the closest-beat queries hand
    // back the x they were given, and the spacing-point queries answer -1 for none.
    const MSpine empty;
    EXPECT_EQ(empty.getBeatPos(1.5f), 0.0f);
    EXPECT_EQ(empty.getStaffBeatPos(1.5f), 0.0f);
    EXPECT_EQ(empty.calBeatPos(30.0f), 0.0f);
    EXPECT_EQ(empty.closestBeatTo(30.0f), 30.0f);
    EXPECT_EQ(empty.closestQuarterBeatTo(30.0f), 30.0f);
    EXPECT_EQ(empty.beatPointAfter(1.5f), -1.0f);
    EXPECT_EQ(empty.beatPointBefore(1.0f), -1.0f);
    EXPECT_EQ(empty.calcExistingFirstBeatOffset(), MSpine::unitsBeforeBeats);
    EXPECT_EQ(empty.measureArea(), Rect {});
    EXPECT_EQ(empty.subBeatArea(1.0f), Rect {});
}

TEST_F(SpineBeats, StartShiftMovesTheBeatButtonsAndKeepsTheBarline)
{
    MSpine& measure = spine(1);
    const float firstBeat = measure.firstBeatPos();
    const float barline = measure.spineButtons().back()->xPos();
    const float start = measure.xStart();
    // The end stays at the barline, so the 6 points come out of the measure's width.
    measure.shiftSpineStartBy(6.0f);
    EXPECT_FLOAT_EQ(measure.xStart(), start + 6.0f);
    EXPECT_FLOAT_EQ(measure.endMeasure(), barline);
    // The distance is kept in points, but it is stored as whole units of a new size, so it may be
    // off by up to one unit.
    EXPECT_NEAR(measure.firstBeatPos(), firstBeat, measure.unitSize());
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(measure.spineButtons()[static_cast<std::size_t>(i)]->xPos(),
            50.0f + measure.getBeatPos(static_cast<float>(i)));
    }
}

TEST_F(SpineBeats, LeftOfAMeasureIsTheStaffEdgeOrThePreviousBarline)
{
    EXPECT_EQ(spine(0).leftMeasure(), 50.0f);
    EXPECT_EQ(spine(2).leftMeasure(), spine(1).barline()->x1());
    // Without a system or staff there is no edge to take, and the answer is 0.
    MSpine loose;
    EXPECT_EQ(loose.leftMeasure(), 0.0f);
}

TEST_F(SpineBeats, PlaybackAreas)
{
    MSpine& measure = spine(1);
    const LMStaff& top = *system->topStaff();
    const LMStaff& bottom = *system->bottomStaff();
    // y grows upward: the area starts at the lower staff's y1 and reaches up to the top of the
    // upper staff.
    EXPECT_EQ(measure.measureArea(),
        (Rect {measure.startMeasure(), bottom.y1(), measure.endMeasure() - measure.startMeasure(),
            top.top() - bottom.y1()}));

    const LayoutButton& second = *measure.spineButtons()[2];
    const LayoutButton& first = *measure.spineButtons()[0];
    struct Case {
        int32_t index;
        const LayoutButton* button;
    };
    // The buttons are numbered 0 to 4, so 5 and -1 lie just outside, and both fall back to the
    // first button.
    for (const Case& row : {Case {2, &second}, Case {5, &first}, Case {-1, &first}}) {
        SCOPED_TRACE(row.index);
        // A box of 20 by 30 centred on the button, hence 10 to the left and 15 below.
        EXPECT_EQ(measure.beatArea(row.index),
            (Rect {row.button->xPos() - 10.0f, row.button->yPos() - 15.0f, 20.0, 30.0}));
    }
    EXPECT_EQ(MSpine().beatArea(0), Rect {});

    const float y = bottom.y1() - 20.0f;
    // A strip 3 points wide centred on the position, from 20 below the lower staff to 30 above the
    // upper one.
    EXPECT_EQ(measure.subBeatArea(1.5f), (Rect {50.0f + measure.getBeatPos(1.5f) - 1.5f, y, 3.0, top.top() + 30.0f - y}));
}

// The x of every vertical line drawn.
std::vector<double> lineXs(const RecordingCanvas& canvas)
{
    std::vector<double> xs;
    for (const auto& line : test::strokedLines(canvas))
        xs.push_back(line.from.x);
    return xs;
}

TEST_F(SpineBeats, GridLinesAtBeatsAndTheirParts)
{
    test::TestFontFinder fonts;
    Drawer drawer {fonts};
    const MSpine& measure = spine(0);
    const auto at = [&](float position) { return static_cast<double>(50.0f + measure.getBeatPos(position)); };
    struct Case {
        int32_t kind;
        std::vector<float> positions;
    };
    // Kind 1 adds the middle of each beat, kind 2 its thirds, and 0 and 3 draw nothing. The
    // barline's position 4.0 is in none of the rows.
    const Case cases[] {
        {1, {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f}},
        {2, {0.0f, 0.333f, 0.666f, 1.0f, 1.333f, 1.666f, 2.0f, 2.333f, 2.666f, 3.0f, 3.333f, 3.666f}},
        {0, {}},
        {3, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.kind);
        RecordingCanvas canvas(false);
        measure.drawGridLines(drawer, canvas, row.kind);
        const std::vector<double> xs = lineXs(canvas);
        // Stops here on a wrong count, because the loop indexes the expected positions by the
        // number of lines drawn.
        ASSERT_EQ(xs.size(), row.positions.size());
        // Hairlines stand on the middle of a device pixel.
        for (std::size_t i = 0; i < xs.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(xs[i], at(row.positions[i]), 0.5);
        }
    }
}

}  // namespace
}  // namespace tessarel
