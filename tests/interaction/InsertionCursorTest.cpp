/*
 * Checks that the insertion cursor's bar follows the score position, and that clicks on a staff or
 * on the bar's buttons change that position. The tests act through the cursor or the navigation
 * and then compare the bar's geometry with the score's own fields, so the two must agree after a
 * move.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "interaction/keys/KeyboardEntry.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

struct CursorScore {
    // Declared before entry, which is built on doc.score.
    test::DocumentScore doc;
    KeyboardEntry entry { doc.score };
    InsertionCursor& cursor() { return entry.insertionCursor(); }
    const VABar& bar() { return entry.insertionCursor().vABar(); }
    float middleOf(int32_t measure, int32_t gStaff)
    {
        const LMStaff& staff = doc.staffOf(measure, gStaff);
        // Two line distances above the bottom line is the middle of five lines.
        return staff.bottom() + 2.0f * staff.staffLine();
    }
};

TEST(InsertionCursorTest, TheBarStandsAtTheBeatOnTheCursorStaff)
{
    CursorScore s;
    ASSERT_TRUE(s.cursor().placed());
    const LMStaff& staff = s.doc.staffOf(0, 0);
    EXPECT_FLOAT_EQ(s.bar().vAPosX(), s.doc.xAt(0, 0.0f));
    EXPECT_FLOAT_EQ(s.bar().bottom(), staff.bottom() - 2.5f * staff.pointSize());
    // Its middle is the staff's middle line.
    EXPECT_NEAR((s.bar().top() + s.bar().bottom()) / 2.0f, s.middleOf(0, 0), 0.01f);

    s.entry.navigation().scoreNextBeat(-1);
    // The test places the bar again after the navigation has changed the beat, before reading its
    // x.
    s.cursor().setCursor();
    EXPECT_FLOAT_EQ(s.bar().vAPosX(), s.doc.xAt(0, 1.0f));
    EXPECT_FLOAT_EQ(s.doc.score.fields().scoreCursorPos, s.doc.xAt(0, 1.0f));
}

TEST(InsertionCursorTest, AClickPlacesTheCursorOnTheStaffAndBeatUnderIt)
{
    CursorScore s;
    // The small offsets put the click beside the beat and the middle line, so the cursor has to
    // snap to them.
    s.cursor().positionCursor({ s.doc.xAt(1, 2.0f) + 1.0, s.middleOf(1, 1) + 3.0 });
    EXPECT_EQ(s.doc.score.cMeasure(), 1);
    EXPECT_EQ(s.doc.score.gStaffNumber(), 1);
    EXPECT_FLOAT_EQ(s.doc.score.fields().beatCounter, 2.0f);
    EXPECT_FLOAT_EQ(s.bar().vAPosX(), s.doc.xAt(1, 2.0f));
    // Voices are numbered on through the staves, so staff 1 begins at voicesPerStaff.
    EXPECT_EQ(s.doc.score.fields().cVoice, ScoreView::voicesPerStaff);
}

TEST(InsertionCursorTest, TheBarsButtonsActOnlyWhileItIsShown)
{
    CursorScore s;
    const Point down = s.bar().getVABoxDown().center();
    EXPECT_TRUE(s.cursor().checkVABox(down));
    EXPECT_EQ(s.doc.score.gStaffNumber(), 1);
    // The up box is read afresh because the bar has moved to staff 1.
    EXPECT_TRUE(s.cursor().checkVABox(s.bar().getVABoxUp().center()));
    EXPECT_EQ(s.doc.score.gStaffNumber(), 0);

    s.entry.chooser().setCommand("q");
    EXPECT_TRUE(s.cursor().checkVABox(s.bar().getRestBox().center()));
    const auto& notes = s.doc.score.measureMaster().measureAt(0, 0)->noteList();
    EXPECT_TRUE(std::ranges::any_of(notes, [](const auto& image) { return isARest(image->routineCode()); }));
    EXPECT_FLOAT_EQ(s.doc.score.fields().beatCounter, 1.0f) << "the cursor moved past the rest";

    EXPECT_FALSE(s.cursor().checkVABox({ s.bar().getVABox().x + 20.0, s.bar().getVABox().center().y }));
    s.entry.controls().setAlignmentOn(false);
    // The same button that worked above is now refused, and the staff stays 0.
    EXPECT_FALSE(s.cursor().checkVABox(s.bar().getVABoxDown().center()));
    EXPECT_EQ(s.doc.score.gStaffNumber(), 0);
}

}  // namespace
}  // namespace tessarel
