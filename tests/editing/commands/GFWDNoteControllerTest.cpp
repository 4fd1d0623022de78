// The per-note action data table: loading the selection in time order,
// offsets from the previous note, the column checks, fill-down, saving onto
// the notes and taking the data off, each as one undoable step.
#include "editing/GFWDNoteController.h"

#include <gtest/gtest.h>

#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/core/Utilities.h"
#include "model/notes/GFWDData.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

    using test::DocumentScore;

    constexpr int32_t quarterCode = LMNote::quarterCode;

    // Three quarters starting at beats 0, 1 and 3. The gap at beat 2 makes the offsets 0, 1 and 2
    // all differ, so a row in the wrong place shows up. The score is declared before the notes
    // because members are initialised in declaration order and each note is placed through it.
    struct ThreeQuarters {
        DocumentScore s;
        std::shared_ptr<LMNote> at0 = s.place(quarterCode, 0, 0.0f);
        std::shared_ptr<LMNote> at1 = s.place(quarterCode, 0, 1.0f);
        std::shared_ptr<LMNote> at3 = s.place(quarterCode, 0, 3.0f);

        // Replaces the score's edit list with the notes in the order given, without sorting, so a
        // test can hand the table a selection that is out of time order.
        void select(std::initializer_list<std::shared_ptr<LMNote>> notes)
        {
            ScoreView::ImageList list;
            for (const auto& note : notes)
                list.push_back(note);
            s.score.setEditList(list);
        }
    };

    // Reads one column as text, a row at a time, so that a single comparison covers both the
    // number of rows and their order. An empty table gives an empty vector.
    std::vector<std::string> column(const GFWDNoteController& table, std::string_view identifier)
    {
        std::vector<std::string> values;
        for (int32_t row = 0; row < table.numberOfRows(); ++row)
            values.push_back(table.getValueUsingFromTableColumn(row, identifier));
        return values;
    }

    TEST(GFWDNoteController, QuartersInAnyOrderLoadAsOffsetsFromThePreviousNote)
    {
        ASSERT_TRUE(isAnyNote(quarterCode));
        // Pass 0 selects in time order, pass 1 with the last note first. The score and table are
        // built anew in each pass, so the second gets nothing from the first one's sorting.
        for (int order = 0; order < 2; ++order) {
            ThreeQuarters q;
            if (order == 0)
                q.select({q.at0, q.at1, q.at3});
            else
                q.select({q.at3, q.at0, q.at1});
            GFWDNoteController table;
            table.loadSelectedNotes(q.s.score);
            ASSERT_EQ(table.numberOfRows(), 3);
            // Offsets run from start to start: 0 for the first note, 1 - 0 = 1, then 3 - 1 = 2.
            // Measured from the end of the previous note, the last would be 3 - 2 = 1.
            EXPECT_EQ(column(table, "tDurOff"), (std::vector<std::string> {"0.000", "1.000", "2.000"}));
            EXPECT_EQ(column(table, "tName"), (std::vector<std::string> {"foo", "foo", "foo"}));
            EXPECT_EQ(column(table, "tDur"), (std::vector<std::string> {"1.000", "1.000", "1.000"}));
            EXPECT_EQ(table.getValueUsingFromTableColumn(0, "tPitch"), std::to_string(q.at0->keyNote()));
            EXPECT_EQ(table.getValueUsingFromTableColumn(0, "tVel"), std::to_string(q.at0->velocity()));
            EXPECT_EQ(column(table, "tP3"), (std::vector<std::string> {"", "", ""}));
            // Compared with the table's own number and not a fixed one, because the number moves
            // on with each load.
            EXPECT_EQ(table.groupName(), "gEvent" + std::to_string(table.groupNumber()));
            // The selection itself is left in time order.
            ASSERT_EQ(q.s.score.editList().size(), 3u);
            // In the second pass the list went in as at3, at0, at1, so these two hold only if
            // loading wrote the sorted order back to the score.
            EXPECT_EQ(q.s.score.editList().front(), q.at0);
            EXPECT_EQ(q.s.score.editList().back(), q.at3);
        }
    }

    TEST(GFWDNoteController, UntickingVelocityEmptiesTheLaterSlotsOnSaving)
    {
        ThreeQuarters q;
        q.select({q.at0, q.at1, q.at3});
        GFWDNoteController table;
        table.loadSelectedNotes(q.s.score);
        table.fillDown(7, "0.5");
        table.toggleChecks(GFWDData::Velocity, false);
        // A single call unticks Velocity and the slots after it up to 9, while Pitch keeps its
        // tick.
        for (int32_t slot = GFWDData::Velocity; slot < 10; ++slot)
            EXPECT_FALSE(table.check(slot)) << slot;
        EXPECT_TRUE(table.check(GFWDData::Pitch));
        table.saveData(q.s.score);
        for (const auto& note : {q.at0, q.at1, q.at3}) {
            ASSERT_TRUE(note->isGFWDNote());
            // Stops the test before the pointer is used below; a plain expectation would go on and
            // dereference null.
            ASSERT_NE(note->gfwdData(), nullptr);
            EXPECT_FALSE(note->gfwdData()->getDataAt(GFWDData::Pitch).empty());
            // Saving cuts at the first unticked slot: Velocity itself is emptied too, though
            // loading had filled it, and Pitch keeps its text.
            for (std::size_t slot = GFWDData::Velocity; slot < GFWDData::slotCount; ++slot)
                EXPECT_TRUE(note->gfwdData()->getDataAt(slot).empty()) << slot;
            EXPECT_EQ(note->gfwdData()->gfwdName(), table.groupName());
        }
        // The main mark goes to the earliest note of the group, and the one after it stays
        // unmarked.
        EXPECT_TRUE(q.at0->isMainGFWDNote());
        EXPECT_FALSE(q.at1->isMainGFWDNote());
        // The table keeps its own rows: later edits do not reach the notes.
        table.setData("changed", 0, GFWDData::Name);
        EXPECT_EQ(q.at0->gfwdData()->getDataAt(GFWDData::Name), "foo");
    }

    TEST(GFWDNoteController, ChecksStayAnUnbrokenRun)
    {
        GFWDNoteController table;
        // The ticks need no loaded notes: this call alone sets up the starting run that the steps
        // below shorten and extend.
        table.setChecks();
        // Unticking 8 takes 9 with it, or the run would have a hole; 7 becomes its last ticked
        // slot.
        table.toggleChecks(8, false);
        EXPECT_TRUE(table.check(7));
        EXPECT_FALSE(table.check(8));
        EXPECT_FALSE(table.check(9));
        table.toggleChecks(9, true);
        EXPECT_TRUE(table.check(9));
        EXPECT_TRUE(table.check(2));
        // Unticking near the start drops the rest of the run, including slot 9, which was ticked
        // again just above.
        table.toggleChecks(GFWDData::Pitch, false);
        for (int32_t slot = 2; slot < 10; ++slot)
            EXPECT_FALSE(table.check(slot));
    }

    TEST(GFWDNoteController, FillDownFillsEveryRowOfItsColumnOnly)
    {
        ThreeQuarters q;
        q.select({q.at0, q.at1, q.at3});
        GFWDNoteController table;
        table.loadSelectedNotes(q.s.score);
        // The return value is the column filled, or -1 when the column is refused, as 0 and 10 are
        // below.
        EXPECT_EQ(table.fillDown(6, "0.5"), 6);
        EXPECT_EQ(column(table, "tP2"), (std::vector<std::string> {"0.5", "0.5", "0.5"}));
        EXPECT_EQ(table.fillDown(0, "x"), -1);
        EXPECT_EQ(table.fillDown(10, "x"), -1);
        EXPECT_EQ(column(table, "tDurOff"), (std::vector<std::string> {"0.000", "1.000", "2.000"}));
        // The arguments are value, row, slot. Row 7 does not exist in a table of three, and slot
        // 12 is asked of a valid row; both calls must leave the rows as they were.
        table.setData("z", 7, 1);
        table.setData("z", 0, 12);
        EXPECT_EQ(table.getValueUsingFromTableColumn(0, "tName"), "foo");
        // An unknown identifier reads as empty text, which is also what an empty cell gives, so a
        // caller cannot tell the two apart by the value.
        EXPECT_EQ(table.getValueUsingFromTableColumn(0, "nothing"), "");
    }

    TEST(GFWDNoteController, SavingAndClearingAreEachOneUndoStep)
    {
        ThreeQuarters q;
        q.select({q.at0, q.at1});
        GFWDNoteController table;
        table.loadSelectedNotes(q.s.score);
        table.saveData(q.s.score);
        Undoer& undo = q.s.score.undoer();
        ASSERT_TRUE(undo.canUndo());
        EXPECT_EQ(undo.recordAt(0).undoType(), UndoKind::groupData);
        // One undo takes the flag and the data off together, and the data goes back to null, not
        // to an empty object.
        undo.undoLast();
        EXPECT_FALSE(q.at0->isGFWDNote());
        EXPECT_EQ(q.at0->gfwdData(), nullptr);
        // Redo has to bring back the flag, the main mark and the slot texts, for the second note
        // as well as the first.
        undo.redoLast();
        EXPECT_TRUE(q.at0->isGFWDNote());
        EXPECT_TRUE(q.at0->isMainGFWDNote());
        ASSERT_NE(q.at1->gfwdData(), nullptr);
        EXPECT_EQ(q.at1->gfwdData()->getDataAt(GFWDData::DurOff), "1.000");

        // Clearing works on the score's selection, which still holds both notes, and forms a step
        // of its own: the undo below restores the data without touching the save before it.
        table.clearSelectedNotes(q.s.score);
        EXPECT_FALSE(q.at0->isGFWDNote());
        EXPECT_EQ(q.at1->gfwdData(), nullptr);
        undo.undoLast();
        EXPECT_TRUE(q.at1->isGFWDNote());
        ASSERT_NE(q.at1->gfwdData(), nullptr);
    }

    TEST(GFWDNoteController, NotesWithDataKeepTheirRowsAndNameTheGroup)
    {
        ThreeQuarters q;
        auto data = std::make_shared<GFWDData>();
        data->setGFWDName("kept");
        // The note's position would give 1.000, so a 7 in the table can only come from the data
        // already on the note.
        data->setDataAtIndex("7", GFWDData::DurOff);
        q.at1->setGfwdData(data);
        q.at1->setIsGFWDNote(true);
        q.select({q.at0, q.at1, q.at3});
        GFWDNoteController table;
        table.loadSelectedNotes(q.s.score);
        // The kept 7 does not carry into the next row: at3 still gets 3 - 1 = 2 from the positions
        // of the notes.
        EXPECT_EQ(column(table, "tDurOff"), (std::vector<std::string> {"0.000", "7", "2.000"}));
        EXPECT_EQ(table.groupName(), "kept");
        // The later row takes over the kept name, while the row before the named note has the
        // generated one, so the name a new row gets depends on its place in time order.
        EXPECT_EQ(table.dataList()[2]->gfwdName(), "kept");
        EXPECT_EQ(table.dataList()[0]->gfwdName(), "gEvent" + std::to_string(table.groupNumber()));
    }

    TEST(GFWDNoteController, EmptyOrTiedSelectionLoadsNothing)
    {
        ThreeQuarters q;
        // A note that ends a tie gets no row, so selecting it alone leaves the table empty.
        q.at1->setEndsTie(true);
        q.select({q.at1});
        GFWDNoteController table;
        table.loadSelectedNotes(q.s.score);
        EXPECT_EQ(table.numberOfRows(), 0);
        const int32_t before = table.groupNumber();
        q.s.score.setEditList({});
        table.loadSelectedNotes(q.s.score);
        EXPECT_EQ(table.numberOfRows(), 0);
        // The group number advances by one even when the load finds nothing.
        EXPECT_EQ(table.groupNumber(), before + 1);
        // With no rows to save, no undo record is made, so the user never meets an undo step that
        // changes nothing.
        table.saveData(q.s.score);
        EXPECT_FALSE(q.s.score.undoer().canUndo());
    }

}  // namespace
}  // namespace tessarel
