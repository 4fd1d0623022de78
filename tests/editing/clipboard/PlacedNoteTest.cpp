// A copied note set onto a staff of another clef, as the two pastes adapt it.
#include <gtest/gtest.h>

#include "../entry/EntryTestScore.h"
#include "../../support/MemoryPasteboard.h"
#include "editing/commands/Editor.h"
#include "editing/clipboard/EditorPaste.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"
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
        EXPECT_EQ(
            copy->steps(), EditorPaste::calcSteps(RoutineCode::TrebleClef, written->steps(), RoutineCode::BassClef));
        EXPECT_EQ(copy->accAdjusted(), !row.reentered);
        // Set on its staff, it stays at the height of its pitch there.
        const float height = copy->y1();
        copy->adjustToStaff();
        EXPECT_FLOAT_EQ(copy->y1(), height);
    }
}

} // namespace
} // namespace tessarel::test
