// The inspector's tuning field without its window: the slider and the text
// follow each other, and the value goes to the selected notes only.
#include "interaction/panels/NoteTuningField.h"

#include <gtest/gtest.h>

#include "editing/commands/Editor.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "tests/editing/entry/EntryTestScore.h"

namespace tessarel {
namespace {
namespace note_tuning_field_test {

// A rest between two notes, all three selected.
struct TuningScore : test::EntryScore {
    Editor editor;
    std::shared_ptr<LMNote> first;
    std::shared_ptr<LMNote> second;
    std::shared_ptr<LMRest> rest;

    TuningScore()
    {
        first = enterTuned(0.0f, 60);
        second = enterTuned(2.0f, 64);
        Chooser::NoteData data;
        data.measureNum = 0;
        data.beatPos = 1.0f;
        data.duration = 1.0f;
        rest = chooser.insertRestFromDataInScore(data, score);
        Chooser::insertNewRest(rest, score);
        // The rest goes first in the list although it stands on beat 1 between the notes. The
        // loadNextTuning check below depends on this: it shows that the order of the list counts,
        // not the order in the score.
        score.setEditList({rest, first, second});
    }
    // Sets no tuning, whatever its name says. The note is created from the data and then inserted
    // as a second step, and the pointer is kept so that a test can read the note's tuning after
    // the field has changed it.
    std::shared_ptr<LMNote> enterTuned(float beat, int32_t key)
    {
        Chooser::NoteData data;
        data.keyNote = key;
        data.measureNum = 0;
        data.beatPos = beat;
        data.duration = 1.0f;
        auto note = chooser.createNoteFromDataInScore(data, score);
        Chooser::insertNewNote(note, score);
        return note;
    }
};

TEST(NoteTuningField, TheSliderAndTheTextFollowEachOther)
{
    struct Move {
        bool fromText;
        int32_t value;
        int32_t slider;
        int32_t text;
    };
    // The moves run on one field, each starting from what the last one left. The slider ends at
    // -100 and 100, but the text keeps a typed value: 250 leaves the slider on 100 and the text on
    // 250. A slider value is limited before it reaches the text, so 120 gives 100 in both.
    const Move moves[] = {
        {true, 25, 25, 25}, {false, -40, -40, -40}, {true, 250, 100, 250}, {true, -101, -100, -101}, {false, 120, 100, 100},
    };
    NoteTuningField field;
    for (const Move& move : moves) {
        if (move.fromText)
            field.doTuningFromText(move.value);
        else
            field.doTuningFromSlider(move.value);
        EXPECT_EQ(field.tuningSlider(), move.slider) << move.value;
        EXPECT_EQ(field.tuningTextField(), move.text) << move.value;
    }
}

TEST(NoteTuningField, SetTuningGivesEverySelectedNoteTheValueAndLeavesRests)
{
    TuningScore s;
    NoteTuningField field;
    field.doTuningFromText(25);
    field.setTuning(&s.score, s.editor);
    EXPECT_EQ(s.first->tuningValue(), 25);
    EXPECT_EQ(s.second->tuningValue(), 25);
    EXPECT_EQ(s.rest->tuningValue(), 0);
    EXPECT_EQ(s.score.undoer().recordAt(0).undoType(), 173);

    // The first note or rest of the selection is shown: here the rest.
    field.loadNextTuning(&s.score);
    EXPECT_EQ(field.tuningNextNoteOutlet(), 0);
    // This drops the first note from the selection and puts the second, which holds 25 by now, at
    // the front.
    s.score.setEditList({s.second, s.rest});
    field.loadNextTuning(&s.score);
    EXPECT_EQ(field.tuningNextNoteOutlet(), 25);
    // Without a score the field keeps the value it showed last.
    field.loadNextTuning(nullptr);
    EXPECT_EQ(field.tuningNextNoteOutlet(), 25);

    // Clearing works on the selection as it is now, so the first note, no longer selected, keeps
    // its 25.
    field.clearTuning(&s.score, s.editor);
    EXPECT_EQ(s.second->tuningValue(), 0);
    EXPECT_EQ(s.first->tuningValue(), 25);
    // A null score must be accepted; nothing is checked afterwards, the call just has to return.
    field.setTuning(nullptr, s.editor);
}

} // namespace note_tuning_field_test
} // namespace
} // namespace tessarel
