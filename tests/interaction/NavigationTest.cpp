/*
 * Moves the score's cursor by beats, measures, staves, voices and notes through Navigation and
 * checks where it lands. NavigationScore pairs a document with a Navigation over it: at() writes
 * the start place straight into the score, and where() reads the result back through Navigation.
 * Both work on the same cursor fields, so a test can also set or check these directly. In the step
 * calls 1 means back or up and -1 means forward or down. Measures, staves and beats count from 0
 * inside, while the setScore calls for beat and measure take numbers from 1.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "interaction/cursor/Navigation.h"
#include "document/entry/EntryContext.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMGraceNote.h"
#include "platform/RoutineCodes.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

struct Place {
    int32_t measure;
    float beat;
};

struct NavigationScore {
    test::DocumentScore doc;
    Navigation nav { doc.score };

    void at(Place place)
    {
        // Page and measure are set together and the beat last, so the beat given here is the one
        // that stays. The page is looked up from the measure to keep the two in agreement.
        doc.score.setCursor(doc.score.pageIndexOfMeasure(place.measure), place.measure);
        doc.score.fields().beatCounter = place.beat;
    }
    Place where() const { return { nav.cMeasure(), nav.beatCounter() }; }
};

TEST(NavigationTest, WholeBeatStepsWrapAcrossBarlines)
{
    struct Case {
        const char* name;
        Place from;
        int32_t direction;
        Place to;
    };
    // Back from a fraction goes to its own whole beat, 2.5 to 2.0, and from a whole beat to the
    // one before. Bars have four beats, so crossing a barline backwards lands on 3.0. At measure 0
    // the beat still wraps to 3.0 though there is no earlier measure.
    const Case cases[] = {
        { "back from a fraction to its floor", { 2, 2.5f }, 1, { 2, 2.0f } },
        { "back from a whole beat", { 2, 2.0f }, 1, { 2, 1.0f } },
        { "back over the barline", { 5, 0.0f }, 1, { 4, 3.0f } },
        { "back at the first measure stays in it", { 0, 0.0f }, 1, { 0, 3.0f } },
        { "forward from a fraction", { 1, 1.5f }, -1, { 1, 2.0f } },
        { "forward over the barline", { 1, 3.5f }, -1, { 2, 0.0f } },
    };
    for (const Case& c : cases) {
        NavigationScore s;
        s.at(c.from);
        s.nav.scoreNextBeat(c.direction);
        EXPECT_EQ(s.where().measure, c.to.measure) << c.name;
        EXPECT_FLOAT_EQ(s.where().beat, c.to.beat) << c.name;
        // Each step stores the beat it left, here the exact start beat with its fraction.
        EXPECT_FLOAT_EQ(s.doc.score.fields().prevBeatCounter, c.from.beat) << c.name;
        // Entry reads the same cursor the window shows.
        EXPECT_EQ(s.doc.score.entryContext().cMeasure(), c.to.measure) << c.name;
        EXPECT_FLOAT_EQ(s.doc.score.entryContext().beatCounter(), c.to.beat) << c.name;
    }
}

TEST(NavigationTest, ForwardPastTheLastMeasureGrowsTheScore)
{
    NavigationScore s;
    // Read before the step, because the step itself adds measures and the old last index is what
    // the checks count from.
    const int32_t last = s.doc.score.measureMaster().measureCount() - 1;
    s.at({ last, 3.0f });
    s.nav.scoreNextBeat(-1);
    EXPECT_EQ(s.where().measure, last + 1);
    EXPECT_GT(s.doc.score.measureMaster().measureCount(), last + 1);
    // The grown measures wait for a page of their own; the cursor's page
    // stays one the score has.
    EXPECT_EQ(s.doc.score.cPage(), static_cast<int32_t>(s.doc.score.pageList().size()) - 1);
}

TEST(NavigationTest, ClickedBeatsStayInTheMeasureOnQuarterBeats)
{
    struct Case {
        float beat;
        float expected;
    };
    // Beats go to the nearest quarter: 1.3 to 1.25 and 1.4 to 1.5. A click past the four beats,
    // 4.6, gives the last quarter beat, 3.75, but 3.9 rounds up to 4.0 and is left there, so a
    // caller can get the barline itself.
    const Case cases[] = { { 1.3f, 1.25f }, { 1.4f, 1.5f }, { -0.7f, 0.0f }, { 4.6f, 3.75f }, { 3.9f, 4.0f } };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Navigation::beatFromClick(c.beat, 4.0f), c.expected) << c.beat;
}

TEST(NavigationTest, FieldsAndVoicesClampAndWrap)
{
    NavigationScore s;
    s.at({ 1, 0.0f });
    // The field counts from 1, so 0.5 is stored as -0.5. The stored beat is held between -1 and 4:
    // 9 would be 8 and becomes 4, and -2 would be -3 and becomes -1. setBeatCounter() takes the
    // stored beat itself and stops at 0.
    s.nav.setScoreBeat(0.5f);
    EXPECT_FLOAT_EQ(s.nav.beatCounter(), -0.5f);
    s.nav.setScoreBeat(9.0f);
    EXPECT_FLOAT_EQ(s.nav.beatCounter(), 4.0f);
    s.nav.setScoreBeat(5.0f);
    EXPECT_FLOAT_EQ(s.nav.beatCounter(), 4.0f);
    s.nav.setScoreBeat(-2.0f);
    EXPECT_FLOAT_EQ(s.nav.beatCounter(), -1.0f);
    s.nav.setBeatCounter(-3.0f);
    EXPECT_FLOAT_EQ(s.nav.beatCounter(), 0.0f);

    auto& fields = s.doc.score.fields();
    // The last of the three voices of staff 2. The step forward wraps to the first voice of the
    // same staff and must not run on into the next staff.
    fields.cVoice = 2 * ScoreView::voicesPerStaff + 2;
    s.nav.scoreNextVoice(-1);
    EXPECT_EQ(fields.cVoice, 2 * ScoreView::voicesPerStaff);
    fields.cVoice = 0;
    // Back from the first voice wraps to the last one, 2, and the stem direction is set along with
    // it.
    s.nav.scoreNextVoice(1);
    EXPECT_EQ(fields.cVoice, 2);
    EXPECT_EQ(fields.stemDir, 2);
}

TEST(NavigationTest, StepBackReturnsToThePlaceBeforeTheLastStep)
{
    NavigationScore s;
    s.at({ 3, 2.0f });
    s.nav.scoreNextMeasure(-1);
    // The previous beat is filled in by hand, and it is the 2.0 that the step back must return to.
    s.doc.score.fields().prevBeatCounter = 2.0f;
    EXPECT_EQ(s.where().measure, 4);
    EXPECT_FLOAT_EQ(s.where().beat, 0.0f);
    s.nav.scoreStepBack();
    EXPECT_EQ(s.where().measure, 3);
    EXPECT_FLOAT_EQ(s.where().beat, 2.0f);
}

TEST(NavigationTest, OptionArrowsMoveBetweenStavesAndBeatPoints)
{
    NavigationScore s;
    s.at({ 0, 0.0f });
    // The argument picks the move: 1 is a staff up, 2 a staff down, 3 back in time and 4 forward,
    // while 5 leaves the cursor where it is. This score has two staves, so a second move down
    // stays on staff 1.
    s.nav.vaAdjust(2);
    EXPECT_EQ(s.doc.score.gStaffNumber(), 1);
    s.nav.vaAdjust(2);
    EXPECT_EQ(s.doc.score.gStaffNumber(), 1) << "the lowest staff stays";
    s.nav.vaAdjust(1);
    EXPECT_EQ(s.doc.score.gStaffNumber(), 0);
    s.nav.vaAdjust(4);
    EXPECT_GT(s.where().beat, 0.0f);
    s.nav.vaAdjust(3);
    EXPECT_FLOAT_EQ(s.where().beat, 0.0f);
    const Place before = s.where();
    s.nav.vaAdjust(5);
    EXPECT_EQ(s.where().measure, before.measure);
    EXPECT_FLOAT_EQ(s.where().beat, before.beat);
}

TEST(NavigationTest, CrossingAStaffKeepsTheVoice)
{
    NavigationScore s;
    auto& fields = s.doc.score.fields();
    fields.cVoice = 1;
    fields.stemDir = 1;
    // Just the staff changes here; voice and stem direction were set beforehand so that a change
    // to the voice would show.
    s.nav.scoreCrossStaff(-1);
    EXPECT_EQ(s.doc.score.gStaffNumber(), 1);
    EXPECT_EQ(fields.cVoice, 1) << "the voice is still the upper staff's";
    s.nav.scoreNextStaff(1);
    EXPECT_EQ(s.doc.score.gStaffNumber(), 0);

    // Staff numbers out of range go to the nearest staff. Measures count from 1, so 6 is index 5,
    // and 0 is held at index 0.
    s.nav.setScoreStaff(9);
    EXPECT_EQ(s.doc.score.gStaffNumber(), 1);
    s.nav.setScoreStaff(-2);
    EXPECT_EQ(s.doc.score.gStaffNumber(), 0);
    s.nav.setScoreMeasure(0);
    EXPECT_EQ(s.where().measure, 0);
    s.nav.setScoreMeasure(6);
    EXPECT_EQ(s.where().measure, 5);
    EXPECT_EQ(s.doc.score.cPage(), s.doc.score.pageIndexOfMeasure(5));
}

// Grace-size notes count as notes for the graphic-note search and step, not
// for the plain one; past the last note of the score the search ends.
TEST(NavigationTest, GraphicNotesCountForTheGraphicNoteSearchAndStep)
{
    NavigationScore s;
    auto quarter = s.doc.place(RoutineCode::QuarterNote, 1, 2.0f);
    auto grace = s.doc.place<LMGraceNote>(RoutineCode::GraceEighthNote, 1, 1.25f);
    auto later = s.doc.place<LMGraceNote>(RoutineCode::GraceEighthNote, 2, 0.5f);
    s.at({1, 0.0f});
    EXPECT_EQ(s.nav.findNextNote(), quarter);
    EXPECT_EQ(s.nav.findNextNoteIncludingGraphicNotes(), grace);
    // The cursor stands on the quarter note itself, which is passed over: the search looks only
    // after the cursor and goes on into the next measure.
    s.at({1, 2.0f});
    EXPECT_EQ(s.nav.findNextNoteIncludingGraphicNotes(), later) << "the next measure's first";
    const int32_t last = s.doc.score.measureMaster().measureCount() - 1;
    s.at({last, 0.0f});
    EXPECT_EQ(s.nav.findNextNoteIncludingGraphicNotes(), nullptr) << "no measure after the last";

    s.at({1, 0.0f});
    s.nav.moveToNextGraphicNote();
    EXPECT_EQ(s.where().measure, 1);
    EXPECT_FLOAT_EQ(s.where().beat, 1.25f);
    EXPECT_FLOAT_EQ(s.doc.score.fields().prevBeatCounter, 0.0f);
    // Two moves: first to the quarter note at beat 2.0 of measure 1, then to the grace note at 0.5
    // in measure 2. The step thus stops at plain notes too.
    s.nav.moveToNextGraphicNote();
    s.nav.moveToNextGraphicNote();
    EXPECT_EQ(s.where().measure, 2);
    EXPECT_FLOAT_EQ(s.where().beat, 0.5f);
    // Nothing in the next measure: one beat on in the measure it came from.
    s.nav.moveToNextGraphicNote();
    EXPECT_EQ(s.where().measure, 2);
    // From 0.5 one beat on is the next whole beat, 1.0, and not 1.5.
    EXPECT_FLOAT_EQ(s.where().beat, 1.0f);
}

}  // namespace
}  // namespace tessarel
