/*
 * Checks how a measure's layout buttons move and how that carries over to neighbouring measures,
 * when buttons are dragged, shifted, undone or hidden. The fixture's three measures share one
 * system, so a barline that moves is the end of one measure and the start of the next. A measure
 * with a successor trades room with it, while the last one takes room from the earlier measures
 * and leaves the system's end in place. The final tests cover whole-rest meters and compressed
 * measures.
 */
#include "model/pages/MSpine.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/pages/LMSystemBarline.h"
#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

struct SpineButtons : ::testing::Test, ScoreWithPage {
    System* system = nullptr;

    void SetUp() override
    {
        addMeasureInfos(score, 3);
        system = &addLaidOutSystem(*page, score, SystemShape {});
    }
    MSpine& spine(std::size_t index) { return *system->systemSpine()[index]; }
};

TEST_F(SpineButtons, ButtonsStandAtTheirBeatsAndTheBarline)
{
    const MSpine& first = spine(0);
    ASSERT_EQ(first.spineButtons().size(), 5u);
    EXPECT_EQ(first.spineButtons()[4]->kind(), LayoutButton::Kind::Barline);
    EXPECT_EQ(first.spineButtons()[0]->kind(), LayoutButton::Kind::Spine);
    // Runs through 4, where getBeatPos gives the end of the measure, so the barline's button obeys
    // the same rule as the beats'. It differs in height, 16 against 12.
    for (int32_t i = 0; i <= 4; ++i) {
        SCOPED_TRACE(i);
        const LayoutButton& button = *first.spineButtons()[static_cast<std::size_t>(i)];
        EXPECT_FLOAT_EQ(button.xPos(), 50.0f + first.getBeatPos(static_cast<float>(i)));
        EXPECT_EQ(button.width(), 5.0f);
        EXPECT_EQ(button.height(), i == 4 ? 16.0f : 12.0f);
        EXPECT_EQ(button.y(), 600.0f + 16.0f + 10.0f);
        EXPECT_EQ(button.origSpine(), &first);
    }
    EXPECT_FLOAT_EQ(first.spineButtons()[4]->xPos(), first.barline()->x1());
}

TEST_F(SpineButtons, LocalShiftSharesTheRoomAndKeepsTheBarline)
{
    MSpine& measure = spine(1);
    const std::vector<float> before = buttonXs(measure);
    const float nextStart = spine(2).xStart();
    measure.shiftLocalButtonsFrom(2, 12.0f);
    const std::vector<float> after = buttonXs(measure);
    // Buttons 2, 3 and 4 first move by 12. To bring the barline back, each of the four beats then
    // gives up 3, so button i loses 3 * i: 0, -3, 12 - 6, 12 - 9 and 12 - 12.
    const std::vector<float> moves {0.0f, -3.0f, 6.0f, 3.0f, 0.0f};
    for (std::size_t i = 0; i < moves.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(after[i] - before[i], moves[i], 1e-3);
    }
    // The barline did not move, so the following measure keeps its start.
    EXPECT_FLOAT_EQ(spine(2).xStart(), nextStart);
}

TEST_F(SpineButtons, DraggedButtonsKeepTheirDistances)
{
    MSpine& middle = spine(1);
    const auto& buttons = middle.spineButtons();
    const float previousBarline = spine(0).barlineButton()->xPos();
    const float nextBarline = spine(2).barlineButton()->xPos();
    // The wanted x is held between two limits, and 5000 and 0 lie beyond them on either side. A
    // barline keeps 8 points from the neighbouring barlines, whatever beat buttons lie between; a
    // beat button keeps 2 points from the buttons beside it.
    EXPECT_EQ(middle.checkNextAndPrevButton(5000.0f, buttons[4].get()), nextBarline - 8.0f);
    EXPECT_EQ(middle.checkNextAndPrevButton(0.0f, buttons[4].get()), previousBarline + 8.0f);
    EXPECT_EQ(middle.checkNextAndPrevButton(5000.0f, buttons[1].get()), buttons[2]->xPos() - 2.0f);
    EXPECT_EQ(middle.checkNextAndPrevButton(0.0f, buttons[1].get()), buttons[0]->xPos() + 2.0f);
    // The first button has none before it in its measure, so the measure's start is its left
    // limit.
    EXPECT_EQ(middle.checkNextAndPrevButton(0.0f, buttons[0].get()), middle.startMeasure() + 2.0f);
    // Halfway between two buttons is within the limits, so the x comes back unchanged.
    const float inside = 0.5f * (buttons[1]->xPos() + buttons[2]->xPos());
    EXPECT_EQ(middle.checkNextAndPrevButton(inside, buttons[1].get()), inside);

    // The system's last barline may go right without limit.
    MSpine& last = spine(2);
    EXPECT_EQ(last.checkNextAndPrevButton(5000.0f, last.barlineButton()), 5000.0f);
    EXPECT_EQ(last.checkNextAndPrevButton(0.0f, last.barlineButton()), spine(1).barlineButton()->xPos() + 8.0f);
    // The first measure's barline stops 8 points after the measure start.
    EXPECT_EQ(spine(0).checkNextAndPrevButton(0.0f, spine(0).barlineButton()), spine(0).startMeasure() + 8.0f);
}

TEST_F(SpineButtons, DraggingABarlineMovesTheBoundaryOfTwoMeasures)
{
    MSpine& first = spine(0);
    MSpine& second = spine(1);
    const float secondEnd = second.endMeasure();
    // Moves the boundary 20 points left: the first measure loses what the second gains, and the
    // second's own end must not move.
    const float x = first.barlineButton()->xPos() - 20.0f;
    first.setBarlineTo(x);
    EXPECT_FLOAT_EQ(first.endMeasure(), x);
    EXPECT_FLOAT_EQ(first.barline()->x1(), x);
    EXPECT_FLOAT_EQ(second.startMeasure(), x);
    EXPECT_FLOAT_EQ(second.endMeasure(), secondEnd);
}

TEST_F(SpineButtons, ALastMeasureWideningTakesRoomFromTheEarlierOnes)
{
    MSpine& last = spine(2);
    const float end = system->lastBarline();
    const float first = spine(0).barlineButton()->xPos();
    const float second = spine(1).barlineButton()->xPos();
    last.shiftButtonsFrom(1, 12.0f);
    // The earlier barlines give 6 and 12 points; the system keeps its end.
    EXPECT_NEAR(spine(0).barlineButton()->xPos(), first - 6.0f, 1e-3);
    EXPECT_NEAR(spine(1).barlineButton()->xPos(), second - 12.0f, 1e-3);
    EXPECT_FLOAT_EQ(system->lastBarline(), end);
    EXPECT_NEAR(last.startMeasure(), spine(1).endMeasure(), 1e-3);

    // A measure with a next one pushes only into it.
    const float nextEnd = spine(1).endMeasure();
    spine(0).shiftButtonsFrom(4, 5.0f);
    // Button 4 is the barline's, which the call above had left at first - 6, and 5 to the right of
    // that is first - 1.
    EXPECT_NEAR(spine(0).endMeasure(), first - 1.0f, 1e-3);
    EXPECT_FLOAT_EQ(spine(1).endMeasure(), nextEnd);
}

TEST_F(SpineButtons, StealingSharesTheShiftOverTheEarlierBarlines)
{
    const float end = system->lastBarline();
    const float first = spine(0).barlineButton()->xPos();
    const float second = spine(1).barlineButton()->xPos();
    // The 10 points are spread in the same way, 5 at the first barline and 10 at the second, so
    // the last measure starts 10 points earlier and widens by that much.
    spine(2).stealFromPrevious(10.0f);
    EXPECT_NEAR(spine(0).barlineButton()->xPos(), first - 5.0f, 1e-3);
    EXPECT_NEAR(spine(1).barlineButton()->xPos(), second - 10.0f, 1e-3);
    EXPECT_FLOAT_EQ(system->lastBarline(), end);
    // Neighbours must still meet at the moved barlines, with no gap or overlap.
    EXPECT_NEAR(spine(1).startMeasure(), spine(0).endMeasure(), 1e-3);
    EXPECT_NEAR(spine(2).startMeasure(), spine(1).endMeasure(), 1e-3);
}

TEST_F(SpineButtons, UndoOfABeatButton)
{
    MSpine& measure = spine(0);
    // The barline's button has index numBeats(), so one more is past the end; -1000 reports that
    // there was no button to move.
    EXPECT_EQ(measure.undoBeatButton(measure.numBeats() + 1, 100.0f), -1000.0f);
    const float old = measure.spineButtons()[2]->xPos();
    // The return value is the x from before the move. Passing it back in, as below, reverses the
    // step and yields the x to redo it.
    EXPECT_EQ(measure.undoBeatButton(2, old + 10.0f), old);
    EXPECT_NEAR(measure.spineButtons()[2]->xPos(), old + 10.0f, 0.05f);
    EXPECT_NEAR(measure.undoBeatButton(2, old), old + 10.0f, 0.05f);
}

TEST_F(SpineButtons, DoubleWholeRestMeters)
{
    struct Row {
        int32_t beats;
        int32_t type;
        bool doubleWhole;
    };
    // A meter's length in whole notes is beats / type: 4/2 and 2/1 come to two, 4/4 and 2/2 to
    // one.
    for (const Row& row : {Row {4, 4, false}, Row {4, 2, true}, Row {2, 1, true}, Row {2, 2, false}}) {
        SCOPED_TRACE(std::to_string(row.beats) + "/" + std::to_string(row.type));
        // Set up by hand with a staff and system, so each meter is tried without altering the
        // fixture's measures.
        MSpine measure;
        ASSERT_TRUE(measure.setValues(system->topStaff(), 0.0f, 100.0f, MSpine::unitsPerBeat, row.beats, row.type,
            system, 0));
        EXPECT_EQ(measure.checkDoubleWholeRest(), row.doubleWhole);
    }
}

TEST_F(SpineButtons, CompressedMeasuresShowOnlyTheirBarlineButton)
{
    MSpine& measure = spine(0);
    // The order matters: the factor has to be in place when the buttons are added to the view,
    // since that step leaves the beat buttons of a compressed measure out.
    measure.removeButtons();
    measure.setCompressionFactor(3);
    measure.addButtonsToView();
    for (std::size_t i = 0; i + 1 < measure.spineButtons().size(); ++i) {
        EXPECT_FALSE(measure.spineButtons()[i]->isInView());
    }
    EXPECT_TRUE(measure.barlineButton()->isInView());
    // Brings the beat buttons back although the factor is still 3.
    measure.reinstateSpineButtonsOnly();
    EXPECT_TRUE(measure.spineButtons()[0]->isInView());
}

TEST_F(SpineButtons, MoveableMeasuresCountACompressedRunOnce)
{
    SystemShape shape;
    shape.measures = 5;
    // Continues after measures 0 to 2 of the fixture's own system.
    shape.firstMeasure = 3;
    System& five = addLaidOutSystem(*page, score, shape);
    // The factor 3 on the second measure covers it and the two after it, whose own factors are 0.
    // The count is then 1 for the first, 1 for the run and 1 for the last.
    const std::vector<int32_t> factors {0, 3, 0, 0, 0};
    for (std::size_t i = 0; i < factors.size(); ++i) {
        five.systemSpine()[i]->setCompressionFactor(factors[i]);
    }
    EXPECT_EQ(five.moveableMeasuresInSystem(), 3);
}

}  // namespace
}  // namespace tessarel
