/*
 * Checks inserting, changing for a duration and removing clefs on a score with a note on every
 * beat. The rule behind most tests is that a clef command rewrites the notes' clef and steps so
 * that their pitch stays the same. ClefScore keeps pointers to its notes, which lets a test
 * compare pitches, steps, clef signs and the clef in force before a command, after it and after
 * undo. The commands act at the cursor, so cursorAtBeat comes first.
 */
#include "editing/structure/ClefCommands.h"

#include <gtest/gtest.h>

#include "document/entry/EntryContext.h"
#include "editing/undo/Undoer.h"
#include "model/core/Utilities.h"
#include "model/signs/LMMoveableClef.h"
#include "tests/editing/structure/BreakScore.h"

namespace tessarel {
namespace {
namespace clef_commands_test {

using test::BreakScore;

// The commands take an index, while notes and clef lookups use a code, and clefCodeOf turns one
// into the other: 3 gives 11. A sign in the measure has the code plus 100, so a bass sign reads
// 111.
constexpr int32_t trebleIndex = 0;
constexpr int32_t bassIndex = 3;
constexpr int32_t altoIndex = 1;
constexpr int32_t treble = 10;
constexpr int32_t bass = 11;
constexpr int32_t alto = 12;

// The staff position of a note read as a pitch: steps from the clef's base.
int32_t pitchOf(const LMNote& note) { return note.steps() + getBaseValue(note.clef() == 0 ? treble : note.clef()); }

// A one-page score whose notes vector runs in measure and beat order, so its last element is the
// last beat of measure 11.
struct ClefScore : BreakScore {
    std::vector<std::shared_ptr<LMNote>> notes;

    // Three systems of four measures of 4/4 (or the meter given) on one
    // staff, a note on every beat, each with the treble clef.
    explicit ClefScore(int32_t numerator = 4, int32_t denominator = 4) : BreakScore(3, 1, 4, 1)
    {
        for (int32_t m = 0; m < measureCount(); ++m) {
            info(m).setTimeSig(numerator, denominator);
            // Beats count in units of the denominator: 4/4 gets four notes to a measure, 6/8 gets
            // six.
            for (int32_t beat = 0; beat < numerator; ++beat) {
                auto made = note(m, static_cast<float>(beat));
                made->setClef(treble);
                // Varies the steps from note to note, so that a mix-up between notes shows.
                // Measure 5, beat 2 gets 2 + 5 % 3 = 4.
                made->setSteps(beat + m % 3);
                notes.push_back(made);
            }
        }
    }
    void cursorAtBeat(int32_t measure, float beat)
    {
        cursorAt(measure);
        score.entryContext().setCursor(measure, beat);
    }
    std::vector<int32_t> pitches() const
    {
        std::vector<int32_t> found;
        for (const auto& made : notes)
            found.push_back(pitchOf(*made));
        return found;
    }
    std::vector<int32_t> steps() const
    {
        std::vector<int32_t> found;
        for (const auto& made : notes)
            found.push_back(made->steps());
        return found;
    }
    int32_t clefAt(int32_t measure, float beat) { return info(measure).clefOnAt(0, beat); }
    // The clef signs of the staff's first voice, as (measure, beat, code).
    std::vector<std::tuple<int32_t, float, int32_t>> signs() const
    {
        std::vector<std::tuple<int32_t, float, int32_t>> found;
        for (int32_t m = 0; m < measureCount(); ++m)
            for (const auto& image : score.measureMaster().measureAt(0, m)->noteList())
                if (isAMoveableClef(image->routineCode()))
                    found.emplace_back(m, image->beatPos(), image->routineCode());
        return found;
    }
};

// Answers yes to the question a command asks when the chosen clef is already in force.
bool clefCommandsYes() { return true; }

// Beat 0 of measure 5 and beat 4 of measure 4 are the same moment, and the sign goes to the
// earlier measure. The clef itself applies from measure 5, so measure 4 still reads treble at beat
// 0.
TEST(ClefCommands, InsertingAtBeatZeroSignsTheEndOfTheMeasureBeforeAndKeepsPitches)
{
    ClefScore s;
    const auto pitches = s.pitches();
    const auto stepsBefore = s.steps();
    s.cursorAtBeat(5, 0.0f);
    ASSERT_TRUE(ClefCommands(s.score).insertClef(bassIndex, 1, clefCommandsYes));

    EXPECT_EQ(s.signs(), (std::vector<std::tuple<int32_t, float, int32_t>> {{4, 4.0f, bass + 100}}));
    EXPECT_EQ(s.clefAt(4, 0.0f), treble);
    EXPECT_EQ(s.clefAt(5, 0.0f), bass);
    EXPECT_EQ(s.clefAt(11, 3.0f), bass);
    EXPECT_EQ(s.pitches(), pitches);
    for (std::size_t i = 0; i < s.notes.size(); ++i) {
        const int32_t measure = s.notes[i]->measureNum();
        EXPECT_EQ(s.notes[i]->clef(), measure >= 5 ? bass : treble) << i;
        // Pitch is steps plus the clef's base value. With a different base, equal pitches are only
        // possible if the steps changed.
        if (measure >= 5)
            EXPECT_NE(s.notes[i]->steps(), stepsBefore[i]) << i;
        else
            EXPECT_EQ(s.notes[i]->steps(), stepsBefore[i]) << i;
    }

    // One step, which puts every note, sign and point back; redo again.
    Undoer& undoer = s.score.undoer();
    EXPECT_EQ(undoer.undoDisplayText(), "Change Clef");
    undoer.undoLast();
    EXPECT_EQ(s.steps(), stepsBefore);
    EXPECT_TRUE(s.signs().empty());
    EXPECT_EQ(s.clefAt(5, 0.0f), treble);
    for (const auto& made : s.notes)
        EXPECT_EQ(made->clef(), treble);
    undoer.redoLast();
    EXPECT_EQ(s.clefAt(5, 0.0f), bass);
    EXPECT_EQ(s.signs().size(), 1u);
    EXPECT_EQ(s.pitches(), pitches);
    EXPECT_EQ(s.notes.back()->clef(), bass);
}

// The callback counts its calls and refuses. Two attempts with the treble clef already in force
// ask once each and leave no undo record; the alto clef goes in although the callback would say
// no, because it is never asked.
TEST(ClefCommands, TheClefInForceAsksAndNoChangesNothing)
{
    ClefScore s;
    s.cursorAtBeat(3, 1.0f);
    int asked = 0;
    const auto no = [&asked] {
        ++asked;
        return false;
    };
    EXPECT_FALSE(ClefCommands(s.score).insertClef(trebleIndex, 0, no));
    EXPECT_FALSE(ClefCommands(s.score).changeClef(trebleIndex, 4.0f, no));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(s.signs().empty());
    EXPECT_EQ(s.score.undoer().recordCount(), 0);
    // Another clef asks nothing.
    EXPECT_TRUE(ClefCommands(s.score).insertClef(altoIndex, 0, no));
    EXPECT_EQ(asked, 2);
}

TEST(ClefCommands, IndexesThatSelectNoClefChangeNothing)
{
    for (const int32_t index : {8, 29, 30, 31, -1, 32, 100}) {
        SCOPED_TRACE(index);
        ClefScore s;
        const auto stepsBefore = s.steps();
        s.cursorAtBeat(5, 2.0f);
        // The callback says yes, so a false result can only come from the index and not from the
        // user's answer.
        EXPECT_FALSE(ClefCommands(s.score).insertClef(index, 1, clefCommandsYes));
        EXPECT_FALSE(ClefCommands(s.score).changeClef(index, 4.0f, clefCommandsYes));
        EXPECT_EQ(s.steps(), stepsBefore);
        EXPECT_EQ(s.clefAt(11, 0.0f), treble);
        EXPECT_TRUE(s.signs().empty());
        EXPECT_EQ(s.score.undoer().recordCount(), 0);
    }
    // Valid indexes for contrast; 9 giving 320 shows that codes do not simply run on from the
    // index.
    EXPECT_EQ(ClefCommands::clefCodeOf(3), bass);
    EXPECT_EQ(ClefCommands::clefCodeOf(9), 320);
}

TEST(ClefCommands, ChangingForADurationRestoresTheOldClefWhereItEnds)
{
    struct Case {
        const char* name;
        int32_t numerator;
        int32_t denominator;
        int32_t measure;
        float beat;
        float quarters;
        // The expected signs in score order: the new clef first, then the one that restores the
        // old clef.
        std::vector<std::tuple<int32_t, float, int32_t>> signs;
    };
    const Case cases[] = {
        // From beat 2 of a 4/4 measure, four quarters end at beat 2 of the next.
        {"beat 2 of 4/4", 4, 4, 2, 2.0f, 4.0f, {{2, 2.0f, alto + 100}, {3, 2.0f, treble + 100}}},
        // From beat 0 of measure 3 the end at beat 0 of measure 4 is the end of
        // measure 3; the new clef's sign goes to the end of measure 2.
        {"beat 0 of measure 3", 4, 4, 3, 0.0f, 4.0f, {{2, 4.0f, alto + 100}, {3, 4.0f, treble + 100}}},
        // In 6/8 at beat 3: the clef at beat 3, two quarters on is beat 7,
        // beat 1 of the next measure.
        {"beat 3 of 6/8", 6, 8, 2, 3.0f, 2.0f, {{2, 3.0f, alto + 100}, {3, 1.0f, treble + 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClefScore s(c.numerator, c.denominator);
        const auto pitches = s.pitches();
        s.cursorAtBeat(c.measure, c.beat);
        ASSERT_TRUE(ClefCommands(s.score).changeClef(altoIndex, c.quarters, clefCommandsYes));
        EXPECT_EQ(s.signs(), c.signs);
        EXPECT_EQ(s.pitches(), pitches);
        // The last sign marks the end of the change. Reading the clef exactly there must already
        // give treble, also when it stands at beat 4, the end of its measure.
        const auto& [endMeasure, endBeat, code] = c.signs.back();
        (void)code;
        EXPECT_EQ(s.clefAt(endMeasure, endBeat), treble);
        EXPECT_EQ(s.clefAt(11, 0.0f), treble);
        // One undo has to take out both signs, so the start and the end of the change form a
        // single step.
        s.score.undoer().undoLast();
        EXPECT_TRUE(s.signs().empty());
        EXPECT_EQ(s.pitches(), pitches);
    }
}

TEST(ClefCommands, RemovingTheOnlyChangeRestoresTheEarlierClefToTheEnd)
{
    ClefScore s;
    const auto stepsBefore = s.steps();
    s.cursorAtBeat(5, 0.0f);
    ASSERT_TRUE(ClefCommands(s.score).insertClef(bassIndex, 0, clefCommandsYes));
    ASSERT_EQ(s.clefAt(11, 0.0f), bass);
    // The removal is asked for at the point where the clef takes effect, measure 5 beat 0,
    // although its sign stands at the end of measure 4.
    s.cursorAtBeat(5, 0.0f);
    ASSERT_TRUE(ClefCommands(s.score).removeClef());
    EXPECT_TRUE(s.signs().empty());
    EXPECT_EQ(s.clefAt(5, 0.0f), treble);
    EXPECT_EQ(s.clefAt(11, 3.0f), treble);
    EXPECT_EQ(s.steps(), stepsBefore);
    // Undo brings the change back, notes and all.
    s.score.undoer().undoLast();
    EXPECT_EQ(s.clefAt(11, 0.0f), bass);
    EXPECT_EQ(s.signs().size(), 1u);
    EXPECT_EQ(s.notes.back()->clef(), bass);
    // At the very start nothing is removed.
    s.cursorAtBeat(0, 0.0f);
    EXPECT_FALSE(ClefCommands(s.score).removeClef());
}

}  // namespace clef_commands_test
}  // namespace
}  // namespace tessarel
