// The extended-note panel without its window: the matrix, the walk through
// the selection's extended notes and the three recorded edits.
#include "interaction/panels/ExtendedNoteController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/notes/ExtendedData.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "tests/editing/entry/EntryTestScore.h"

namespace tessarel {
namespace {
namespace extended_note_controller_test {

// A rest and three notes, the last two tied, all selected.
struct ExtendedScore : test::EntryScore {
    ExtendedNoteController panel;
    std::shared_ptr<LMNote> plain;
    std::shared_ptr<LMNote> tieStart;
    std::shared_ptr<LMNote> tieEnd;
    std::shared_ptr<LMRest> rest;

    // The order matters: the tied partner exists only after createTiedNotesInScore, and the
    // selection is set last, when all four objects are there. The rest comes first in it, so a
    // walk has to pass over it to reach a note.
    ExtendedScore()
    {
        plain = enter(0, 0.0f, 1.0f, 60);
        tieStart = enter(0, 3.0f, 2.0f, 64);
        chooser.createTiedNotesInScore(tieStart, score);
        // Null if the note was not split, so a test that depends on the pair asserts it first.
        tieEnd = tieStart->tiedTo();
        Chooser::NoteData data;
        data.measureNum = 0;
        data.beatPos = 1.0f;
        data.duration = 1.0f;
        rest = chooser.insertRestFromDataInScore(data, score);
        Chooser::insertNewRest(rest, score);
        score.setEditList({rest, plain, tieStart, tieEnd});
    }

    std::shared_ptr<LMNote> enter(int32_t measure, float beat, float duration, int32_t key)
    {
        Chooser::NoteData data;
        data.keyNote = key;
        data.measureNum = measure;
        data.beatPos = beat;
        data.duration = duration;
        auto note = chooser.createNoteFromDataInScore(data, score);
        Chooser::insertNewNote(note, score);
        return note;
    }

    // Index 0 is the newest record, so this has to be read straight after the edit in question.
    int32_t lastKind() const { return score.undoer().recordAt(0).undoType(); }
};

TEST(ExtendedNoteControllerTest, ThePanelStartsWithTheDefaultsAndShowsNotesOnlyAfterOne)
{
    ExtendedScore s;
    EXPECT_EQ(s.panel.matrix(), ExtendedNoteController::defaults());
    EXPECT_EQ(s.panel.matrix()[1], 100.0);
    EXPECT_EQ(s.panel.matrix()[5], -1.0);
    EXPECT_EQ(ExtendedNoteController::cellKind(3), ExtendedNoteController::CellKind::Integer);
    EXPECT_EQ(ExtendedNoteController::cellKind(4), ExtendedNoteController::CellKind::Float);
    EXPECT_EQ(ExtendedNoteController::cellKind(12), ExtendedNoteController::CellKind::Integer);
    s.panel.convertToExtendedNote(s.score);
    // First opening: the defaults stay, the selection is not looked at.
    EXPECT_TRUE(s.panel.openExtendedNotePanel(false, &s.score));
    // No note is shown yet although the selection already holds extended ones.
    EXPECT_EQ(s.panel.lastImage(), nullptr);
    // The flag says whether the panel is open; asked while open, it answers false for closed.
    EXPECT_FALSE(s.panel.openExtendedNotePanel(true, &s.score));
    s.panel.getFirstImage(&s.score);
    EXPECT_EQ(s.panel.lastImage(), s.plain);
    // Row 0 of the matrix is the pitch, now read from the note instead of the defaults.
    EXPECT_EQ(s.panel.matrix()[0], 60.0);
    s.panel.getNextImage(&s.score);
    EXPECT_EQ(s.panel.lastImage(), s.tieStart);
    // Closed and opened again: the first extended note of the selection.
    EXPECT_TRUE(s.panel.openExtendedNotePanel(false, &s.score));
    // The walk had reached tieStart; opening again starts it over rather than resuming.
    EXPECT_EQ(s.panel.lastImage(), s.plain);
}

TEST(ExtendedNoteControllerTest, ConvertingATiedPairConvertsItsFirstNoteOnly)
{
    ExtendedScore s;
    ASSERT_NE(s.tieEnd, nullptr);
    // Row 5 is the left-right pan. Cells set before converting go into the new extended notes, as
    // panLR shows below.
    s.panel.setCell(5, 0.25);
    s.panel.convertToExtendedNote(s.score);
    EXPECT_EQ(s.lastKind(), ExtendedNoteController::convertToExtendedKind);
    EXPECT_TRUE(s.plain->isExtendedNote());
    EXPECT_TRUE(s.tieStart->isExtendedNote());
    // The second note of a tie stays regular; the first one carries the data for the pair.
    EXPECT_FALSE(s.tieEnd->isExtendedNote());
    EXPECT_FLOAT_EQ(s.plain->getExtendedData()->extendedNoteData().panLR, 0.25f);
    // The pitch is the note's own, not one taken from the matrix.
    EXPECT_EQ(s.tieStart->getExtendedData()->extendedNoteData().pitch, 64);
    s.score.undoer().undoLast();
    EXPECT_FALSE(s.plain->isExtendedNote());
}

TEST(ExtendedNoteControllerTest, BackToRegularNotesKeepsACopyOfEveryNote)
{
    ExtendedScore s;
    // None of these was made extended, yet the conversion still records exactly one step.
    s.score.setEditList({s.rest, s.plain, s.tieStart});
    const int32_t records = s.score.undoer().recordCount();
    s.panel.convertFromExtendedNote(s.score);
    ASSERT_EQ(s.score.undoer().recordCount(), records + 1);
    EXPECT_EQ(s.lastKind(), ExtendedNoteController::convertToRegularKind);
    EXPECT_FALSE(s.plain->isExtendedNote());
    // An empty selection still makes its step.
    s.score.setEditList({});
    s.panel.convertFromExtendedNote(s.score);
    EXPECT_EQ(s.score.undoer().recordCount(), records + 2);
}

TEST(ExtendedNoteControllerTest, OneParameterOnEverySelectedExtendedNoteHeldToItsField)
{
    ExtendedScore s;
    s.score.setEditList({s.rest, s.plain, s.tieStart, s.tieEnd});
    s.panel.convertToExtendedNote(s.score);
    // Returns a reference into the note's extended data, so it may only be used on notes already
    // converted.
    const auto record = [](const std::shared_ptr<LMNote>& note) -> const ExtendedData::Record& {
        return note->getExtendedData()->extendedNoteData();
    };
    // Parameters count from 1 where matrix rows count from 0: parameter 6 is the pan of row 5, and
    // parameter 2 the velocity of row 1. The rows run on the same notes, so the pan of -0.5 from
    // the first has to survive the rest. Velocities of 127.9 and 300 both end at 127, and -3 at 0.
    // Numbers 17 and 0 leave the checked fields alone but still record a step.
    const struct {
        int32_t parameter;
        double value;
        int32_t velocity;
        float panLR;
    } rows[] = {
        {6, -0.5, 0, -0.5f},
        {2, 127.9, 127, -0.5f},
        {2, 300.0, 127, -0.5f},
        {2, -3.0, 0, -0.5f},
        {17, 99.0, 0, -0.5f},
        {0, 99.0, 0, -0.5f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.parameter);
        const int32_t records = s.score.undoer().recordCount();
        EXPECT_TRUE(s.panel.setParameter(s.score, row.parameter, row.value));
        // The undo list holds at most 64 records, so a full one does not grow.
        EXPECT_EQ(s.score.undoer().recordCount(), std::min(records + 1, 64));
        EXPECT_EQ(s.lastKind(), ExtendedNoteController::setParameterKind);
        for (const auto& note : {s.plain, s.tieStart}) {
            EXPECT_FLOAT_EQ(record(note).panLR, row.panLR);
            if (row.parameter == 2) {
                EXPECT_EQ(record(note).velocity, row.velocity);
            }
        }
        EXPECT_FALSE(s.tieEnd->isExtendedNote());
    }
    const int32_t records = s.score.undoer().recordCount();
    // NaN cannot be held to a range, so it is refused before anything is recorded.
    EXPECT_FALSE(s.panel.setParameter(s.score, 4, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(s.score.undoer().recordCount(), records) << "a refused value records nothing";
    EXPECT_TRUE(s.panel.setParameter(s.score, 4, 1.0e12));
    // 1.0e12 is beyond 32 bits and is held to the largest value, 2147483647.
    EXPECT_EQ(record(s.plain).duration, std::numeric_limits<int32_t>::max());
}

TEST(ExtendedNoteControllerTest, TheMatrixWritesIntoTheShownNoteAndStepsOn)
{
    ExtendedScore s;
    s.panel.convertToExtendedNote(s.score);
    s.panel.getFirstImage(&s.score);
    ASSERT_EQ(s.panel.lastImage(), s.plain);
    // Two limits apply in turn: 300 is held to 255 in the matrix, then to 127 when it is written
    // into the record below.
    EXPECT_TRUE(s.panel.setCell(1, 300.0));
    EXPECT_EQ(s.panel.matrix()[1], 255.0) << "a byte row holds 0-255";
    EXPECT_FALSE(s.panel.setCell(2, std::numeric_limits<double>::quiet_NaN()));
    s.panel.setCell(6, 0.75);
    // Writes the matrix into the shown note and then moves on, so the checks read s.plain directly
    // and not the panel's current note.
    s.panel.setExtendedNoteData(&s.score);
    EXPECT_EQ(s.plain->getExtendedData()->extendedNoteData().velocity, 127) << "the record holds a MIDI velocity";
    EXPECT_FLOAT_EQ(s.plain->getExtendedData()->extendedNoteData().panFB, 0.75f);
    EXPECT_EQ(s.panel.lastImage(), s.tieStart) << "on to the next extended note";
    // Past the last: the matrix clears and the shown note is forgotten.
    s.panel.getNextImage(&s.score);
    // The walk ends after tieStart, since tieEnd was never made extended.
    EXPECT_EQ(s.panel.lastImage(), nullptr);
    EXPECT_EQ(s.panel.matrix(), ExtendedNoteController::Matrix {});
    // An empty matrix (pitch 0) is never written.
    s.panel.getFirstImage(&s.score);
    // Pitch 0 marks the matrix as empty, so the write below is skipped and the note keeps its 60.
    s.panel.setCell(0, 0.0);
    s.panel.setExtendedNoteData(&s.score);
    EXPECT_EQ(s.plain->getExtendedData()->extendedNoteData().pitch, 60);
}

}  // namespace extended_note_controller_test
}  // namespace
}  // namespace tessarel
