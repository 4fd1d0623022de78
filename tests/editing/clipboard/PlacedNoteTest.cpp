// A copied note set onto a staff of another clef, as the two pastes adapt it.
#include <gtest/gtest.h>

#include <algorithm>

#include "../entry/EntryTestScore.h"
#include "../../support/MemoryPasteboard.h"
#include "ClipboardScore.h"
#include "PastingScore.h"
#include "editing/commands/Editor.h"
#include "editing/clipboard/EditorPaste.h"
#include "../entry/EntryTestScore.h"
#include "../../support/MemoryPasteboard.h"
#include "model/core/Utilities.h"
#include "model/notes/LMGraceNote.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/staves/LMStaff.h"

namespace tessarel::test {
namespace {

TEST(PlacedNote, BothPastesKeepThePitchUnderTheNewClefOnlyReenteringStartsFlagsAfresh)
{
    struct Case {
        const char* name;
        bool reentered;
    };
    for (const Case& row : { Case { "paste", true }, Case { "exact paste", false } }) {
        SCOPED_TRACE(row.name);
        EntryScore on(4, 4, 1, RoutineCode::BassClef);
        MemoryPasteboard board;
        Editor editor;
        EditorPaste paste { editor, on.chooser, board };
        Chooser::NoteData data;
        data.keyNote = 67;
        data.duration = 1.0f;
        auto written = on.chooser.createNoteFromDataInScore(data, on.score);
        ASSERT_EQ(written->clef(), RoutineCode::TrebleClef);
        auto copy = std::static_pointer_cast<LMNote>(written->copyWithZone());
        copy->setMeasureNum(1);
        copy->setBeatPos(0.0f);
        copy->setStaffAssocOnly(&on.staff(1));
        copy->setAccAdjusted(true);
        ASSERT_EQ(copy->steps(), written->steps());
        ASSERT_NE(written->steps(), 0);

        if (row.reentered)
            paste.recalcNoteSafeOnInScore(*copy, on.score);
        else
            paste.recalcNoteOnInScore(*copy, on.score);
        EXPECT_EQ(copy->clef(), RoutineCode::BassClef);
        // G above middle C: the second line of the treble staff (2 steps over
        // the bottom line), a line above the bass staff (14 steps).
        ASSERT_EQ(written->steps(), 2);
        EXPECT_EQ(copy->steps(), 14);
        EXPECT_EQ(copy->accAdjusted(), !row.reentered);
        // Set on its staff, it stays at the height of its pitch there.
        const float height = copy->y1();
        copy->adjustToStaff();
        EXPECT_FLOAT_EQ(copy->y1(), height);
    }
}


// The staff steps that keep a pitch from one clef to another, counted from
// each staff's bottom line.
// A note placed on a rest's beat takes the rest's place; a grace note takes no
// time there and leaves the rest standing.
TEST(PlacedNote, ANotePlacedOnARestsBeatReplacesItAGraceNoteLeavesIt)
{
    for (const bool grace : {false, true}) {
        SCOPED_TRACE(grace ? "grace note" : "note");
        PastingScore on(1);
        auto rest = LMRest::create(83);
        rest->setPointSize(24.0f);
        ASSERT_TRUE(on.paste.directInsertImageAtOnInScore(rest, 1, 0, 1.0f, on.score));
        std::shared_ptr<LMNote> note;
        if (grace)
            note = LMGraceNote::create(RoutineCode::GraceEighthNote);
        else
            note = LMNote::create(RoutineCode::QuarterNote);
        note->setPointSize(24.0f);
        note->setClef(RoutineCode::TrebleClef);
        note->setSteps(4);
        ASSERT_TRUE(on.paste.directInsertImageAtOnInScore(note, 1, 0, 1.0f, on.score));
        const auto& list = on.score.measureMaster().measureAt(0, 1)->noteList();
        EXPECT_NE(std::find(list.begin(), list.end(), note), list.end());
        EXPECT_EQ(std::find(list.begin(), list.end(), rest) != list.end(), grace);
    }
}

TEST(PlacedNote, StepsKeepThePitchUnderEveryPairOfClefs)
{
    struct Case {
        const char* name;
        int32_t from;
        int32_t steps;
        int32_t to;
        int32_t expected;
    };
    for (const Case& row : {
             Case { "treble G4 to bass", RoutineCode::TrebleClef, 2, RoutineCode::BassClef, 14 },
             Case { "bass G2 to treble", RoutineCode::BassClef, 0, RoutineCode::TrebleClef, -12 },
             Case { "treble middle C to alto", RoutineCode::TrebleClef, -2, RoutineCode::AltoClef, 4 },
             Case { "no clef counts as treble", 0, 2, RoutineCode::BassClef, 14 },
             Case { "to no clef", RoutineCode::BassClef, 14, 0, 2 },
             Case { "same clef", RoutineCode::BassClef, 5, RoutineCode::BassClef, 5 },
         }) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EditorPaste::calcSteps(row.from, row.steps, row.to), row.expected);
    }
}

// Exact paste of a G above middle C from the treble staff onto the bass staff:
// the same pitch, written a line above the bass staff, 14 steps (of 3 points on
// a 24-point staff) over its bottom line.
TEST(PlacedNote, AnExactPasteFromTrebleToBassKeepsPitchAndHeight)
{
    MemoryPasteboard board;
    ClipboardScore on(board, 1, RoutineCode::BassClef);
    auto written = on.enter(0, 0.0f, 1.0f, 67);
    ASSERT_EQ(written->steps(), 2);
    on.select({ written });
    on.clipboard.doCopy(on.score);
    on.cursorAt(2, 0.0f, 1);
    const EditorPaste::Outcome outcome = on.paste.doPasteExact(on.score);
    ASSERT_TRUE(outcome.error.empty()) << outcome.error;
    const auto pasted = on.voiceObjects(3);
    ASSERT_EQ(pasted.size(), 1u);
    const auto& note = dynamic_cast<const LMNote&>(*pasted[0]);
    EXPECT_EQ(note.measureNum(), 2);
    EXPECT_EQ(note.staffAssoc(), &on.staff(1));
    EXPECT_EQ(note.keyNote(), 67);
    EXPECT_EQ(note.clef(), RoutineCode::BassClef);
    EXPECT_EQ(note.steps(), 14);
    EXPECT_FLOAT_EQ(note.y1(), on.staff(1).y1() + 42.0f);
}

} // namespace
} // namespace tessarel::test
