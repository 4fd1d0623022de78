// Tablature characters, rhythm stems, early and numbered notes entered at the
// cursor, and the western notes rebuilt from numbered and early notes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EntryTestScore.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/notes/AncientStruct.h"
#include "model/notes/CypherStruct.h"
#include "model/notes/LMAncient.h"
#include "model/notes/LMCypher.h"
#include "model/notes/LMRest.h"
#include "model/notes/LMTab.h"

namespace tessarel {
namespace {

using test::EntryScore;

TEST(SpecialEntry, StringsLieOnTheirLinesAndTheStemPlacementShiftsTheCharacter)
{
    // The two instruments count their strings in opposite directions. Of the dulcimer strings
    // checked, 1 lies at step 0 and 3 at step 8; the guitar falls two steps a string, from 10 for
    // string 1 through 6 for string 3 to 0 for string 6.
    EXPECT_EQ(Chooser::dulcimerSteps(3), 8);
    EXPECT_EQ(Chooser::dulcimerSteps(1), 0);
    EXPECT_EQ(Chooser::guitarSteps(3), 6);
    EXPECT_EQ(Chooser::guitarSteps(1), 10);
    EXPECT_EQ(Chooser::guitarSteps(6), 0);

    EntryScore s;
    // The entry calls take no position of their own; measure 1 and beat 2 reach the character
    // through the cursor.
    s.context().setCursor(1, 2.0f);
    auto below = s.chooser.enterDulcimer(55, 3, "3", 1.0f, Chooser::tabStemBelow, 0, s.score);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->steps(), 8);
    EXPECT_EQ(below->tabChar(), "3");
    EXPECT_EQ(below->keyNote(), 55);
    EXPECT_EQ(below->measureNum(), 1);
    EXPECT_FLOAT_EQ(below->beatPos(), 2.0f);
    // A stem below shifts the character by a quarter of its point size and a stem above by half,
    // so a 24-point character would move 6 or 12.
    EXPECT_FLOAT_EQ(below->xOffset(), 0.25f * below->pointSize());
    EXPECT_TRUE(s.chooser.clearCommand());
    EXPECT_TRUE(s.measure(below->voiceNum(), 1).holds(*below));
    // Record 0 is the newest one, so it is read here, before the guitar character adds another.
    EXPECT_EQ(s.score.undoer().recordAt(0).undoType(), UndoKind::imageAdded);
    auto above = s.chooser.enterGuitar(45, 3, "5", 1.0f, Chooser::tabStemAbove, 0, s.score);
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(above->steps(), 6);
    EXPECT_FLOAT_EQ(above->xOffset(), 0.5f * above->pointSize());
}

TEST(SpecialEntry, RhythmStemsAreSilentHeadlessNotesOfTheirValue)
{
    struct Case {
        int32_t placement;
        int32_t rhythm;
        int32_t code;
        int32_t dots;
        int32_t direction;
    };
    // Over these cases the code is 65 plus half of rhythm + 1, rounded down: 0 gives 65, 1 gives
    // 66, and 7 and 8 both give 69. The odd rhythms carry the dot. Direction follows the
    // placement, -1 for below and 1 for above.
    const std::vector<Case> cases {
        {Chooser::tabStemBelow, 1, 66, 1, -1},
        {Chooser::tabStemAbove, 8, 69, 0, 1},
        {Chooser::tabStemAbove, 0, 65, 0, 1},
        {Chooser::tabStemBelow, 7, 69, 1, -1},
    };
    // A new score for each case keeps stems entered earlier from moving the cursor or filling the
    // measure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rhythm);
        EntryScore s;
        s.context().setCursor(0, 0.0f);
        s.score.undoer().setUndoType(UndoKind::imageAdded);
        auto stem = s.chooser.enterTabStem(c.placement, c.rhythm, 11, 1.0f, s.score);
        ASSERT_NE(stem, nullptr);
        EXPECT_EQ(stem->routineCode(), c.code);
        EXPECT_EQ(stem->dotted(), c.dots);
        EXPECT_EQ(stem->direction(), c.direction);
        // Silence is kept in two places, the muted flag and a velocity of 0, and both must hold.
        EXPECT_TRUE(stem->isMuted());
        EXPECT_EQ(stem->velocity(), 0);
        EXPECT_EQ(stem->headType(), 3);
        EXPECT_EQ(stem->steps(), 11);
    }
}

TEST(SpecialEntry, StemPlacementsAndRhythmsOutsideThePanelsAreRefused)
{
    EntryScore s;
    struct Case {
        int32_t placement;
        int32_t rhythm;
    };
    // The first two cases vary the placement with the rhythm held at 4; the last two use
    // placements 1 and 2 with rhythms -1 and 10. A refusal can thus be traced to one argument.
    for (const Case c : {Case {0, 4}, Case {3, 4}, Case {1, -1}, Case {2, 10}}) {
        // Declared inside the loop, so a message left by the case before cannot satisfy the check.
        std::string message;
        EXPECT_EQ(s.chooser.enterTabStem(c.placement, c.rhythm, 4, 1.0f, s.score, &message), nullptr);
        EXPECT_NE(message, "") << c.placement << " " << c.rhythm;
    }
}

TEST(SpecialEntry, EarlyAndNumberedNotesSitOnTheirLinesAndMoveTheCursor)
{
    EntryScore s;
    s.context().setCursor(0, 0.0f);
    AncientStruct early;
    early.setPitch(64);
    auto ancient = s.chooser.enterAncient(early, 1.0f, 3, 2, s.score);
    ASSERT_NE(ancient, nullptr);
    EXPECT_EQ(ancient->routineCode(), 486);
    EXPECT_EQ(ancient->steps(), 4);
    EXPECT_EQ(ancient->pitch(), 64);
    // Three in the time of two shortens the beat: 1.0 * 2 / 3.
    EXPECT_NEAR(ancient->noteDuration(), 2.0f / 3.0f, 1e-6);
    EXPECT_FLOAT_EQ(ancient->pointSize(), 0.75f * s.score.currentImageSize());
    EXPECT_EQ(s.score.editList().size(), 1u);
    // The cursor moves on by the tuplet-adjusted length, not by the full beat passed in.
    EXPECT_NEAR(s.context().beatCounter(), 2.0f / 3.0f, 1e-4);

    struct Row {
        int32_t vertical;
        int32_t steps;
    };
    // The vertical place moves a numbered note by six steps against its sign: 4 - 6 * vertical
    // gives 4, -2 and 10.
    for (const Row r : {Row {0, 4}, Row {1, -2}, Row {-1, 10}}) {
        CypherStruct numbered;
        auto note = s.chooser.enterCypher(numbered, 1.0f, 1, 1, r.vertical, 62, false, 1, s.score);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->routineCode(), 485);
        EXPECT_EQ(note->steps(), r.steps);
        EXPECT_EQ(note->pitch(), 62);
        // The false and the 1 handed to enterCypher come back as the duration bar flag and the
        // note size.
        EXPECT_FALSE(note->cypher()->durationBar());
        EXPECT_EQ(note->cypher()->noteSize(), 1);
    }
}

TEST(SpecialEntry, ATripletNumberedNoteBecomesATripletWesternNote)
{
    EntryScore s;
    s.context().setCursor(0, 0.0f);
    CypherStruct numbered;
    auto note = s.chooser.enterCypher(numbered, 0.5f, 3, 2, 0, 67, true, 0, s.score);
    ASSERT_NE(note, nullptr);
    s.score.undoer().setUndoType(UndoKind::paste);
    auto made = s.chooser.createNewNoteUsing(*note, s.score);
    // This pointer owns nothing; made keeps the note alive for the checks below.
    auto* western = dynamic_cast<LMNote*>(made.get());
    ASSERT_NE(western, nullptr);
    EXPECT_EQ(western->keyNote(), 67);
    EXPECT_EQ(western->tuplet(), 3);
    EXPECT_EQ(western->inTimeOf(), 2);
    EXPECT_TRUE(s.measure(western->voiceNum(), 0).holds(*western));

    // The pitch decides what a numbered note turns into: 67 gave a note, -1 gives null and 0 gives
    // a rest. Changing it in place lets one note serve all three cases.
    note->setPitch(-1);
    EXPECT_EQ(s.chooser.createNewNoteUsing(*note, s.score), nullptr) << "an extender gives no note";
    note->setPitch(0);
    // The shared pointer returned here lives to the end of the full expression, so the cast result
    // is still valid when compared.
    EXPECT_NE(dynamic_cast<LMRest*>(s.chooser.createNewNoteUsing(*note, s.score).get()), nullptr);
}

// An early note keeps its pitch and its accidental apart. The western key note joins them, 71 - 1
// = 70, while the accidental stays -1, so the note is spelled as a flat and not as the sharp of
// the same key.
TEST(SpecialEntry, AnEarlyFlatComesBackAFlat)
{
    EntryScore s;
    s.context().setCursor(0, 0.0f);
    AncientStruct early;
    early.setPitch(71);
    early.setScaleDegree(8);
    early.setAncientAccidental(-1);
    auto ancient = s.chooser.enterAncient(early, 1.0f, 1, 1, s.score);
    ASSERT_NE(ancient, nullptr);
    s.score.undoer().setUndoType(UndoKind::paste);
    auto made = s.chooser.createNewNoteFromAncientUsing(*ancient, s.score);
    auto* western = dynamic_cast<LMNote*>(made.get());
    ASSERT_NE(western, nullptr);
    EXPECT_EQ(western->keyNote(), 70);
    EXPECT_EQ(western->accidental(), -1);
    // Only early notes convert this way.
    EXPECT_EQ(s.chooser.createNewNoteFromAncientUsing(*western, s.score), nullptr);
}

}  // namespace
}  // namespace tessarel
