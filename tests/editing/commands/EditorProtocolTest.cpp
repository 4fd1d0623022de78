/*
 * Checks the helpers of Editor that order, thin out and search a selection, and those that tell
 * the score what to repaint. The list helpers work on small hand-made lists whose results are
 * compared by pointer, so both identity and order count. The repaint helpers run on a score whose
 * pending area is taken out between steps, so that an expectation sees just what was added since
 * the last take.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/editing/entry/EntryTestScore.h"
#include "editing/commands/Editor.h"
#include "model/beams/LMBeam.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/text/LMText.h"

namespace tessarel {
namespace {

std::shared_ptr<LMNote> protocolNote(int32_t measure, float beat, uint64_t selected = 0)
{
    auto note = std::make_shared<LMNote>();
    note->setRoutineCode(RoutineCode::QuarterNote);
    note->setMeasureNum(measure);
    note->setBeatPos(beat);
    note->setSelectedCP(selected);
    return note;
}

TEST(EditorProtocol, SortNotesOrdersByMeasureThenBeatAndKeepsEqualPositionsInSelectionOrder)
{
    auto a = protocolNote(1, 2.0f);
    auto b = protocolNote(0, 3.5f);
    auto c = protocolNote(1, 0.5f);
    // Beat 35 of a 40-beat measure comes before beat 0 of the next one, which a
    // key of measure × 32 + beat would put the other way round.
    auto d = protocolNote(2, 35.0f);
    auto e = protocolNote(3, 0.0f);
    auto f = protocolNote(1, 2.0f);
    // Notes a and f share measure 1 and beat 2.0 and are listed in that order, so a sort that
    // loses the order of equals fails here.
    Editor::ImageList list {e, a, d, b, f, c};
    Editor::sortNotes(list);
    EXPECT_EQ(list, (Editor::ImageList {b, c, a, f, d, e}));

    Editor::ImageList empty;
    Editor::sortNotes(empty);
    EXPECT_TRUE(empty.empty());
}

TEST(EditorProtocol, CleanEditListKeepsOneStemHandlePerChordAndBeam)
{
    // A chord whose three notes were selected by their stem handles: only the
    // first stays.
    auto chord = std::make_shared<LMChord>();
    LMChord::NoteList members;
    for (int i = 0; i < 3; ++i) {
        // The value 2 marks the stem handle and 1 the head; a note selected by both carries 3.
        auto member = protocolNote(0, 0.0f, 2);
        member->setChord(chord.get());
        members.push_back(member);
    }
    chord->setNoteList(members);

    // Two beamed notes: the second also selected by its head keeps the head.
    auto beam = std::make_shared<LMBeam>();
    auto first = protocolNote(0, 1.0f, 2);
    auto second = protocolNote(0, 1.5f, 3);
    beam->setNoteList({first.get(), second.get()});
    first->setBeam(beam);
    second->setBeam(beam);

    auto rest = std::make_shared<LMRest>();
    // The rest leads so that chord and beam notes alike are open to removal. The beam's handle is
    // already held by the first note, so the second drops from 3 to 1.
    Editor::ImageList list {rest, members[0], members[1], members[2], first, second};
    Editor::cleanEditList(list);
    EXPECT_EQ(list, (Editor::ImageList {rest, members[0], first, second}));
    EXPECT_EQ(second->selectedCP(), 1u);

    // The first object is never removed, whatever it is.
    Editor::ImageList lone {members[1], members[2]};
    Editor::cleanEditList(lone);
    EXPECT_EQ(lone, (Editor::ImageList {members[1]}));
}

TEST(EditorProtocol, FirstNoteSkipsOtherKindsAndAnswersNothingWithoutNotes)
{
    auto text = std::make_shared<LMText>();
    auto rest = std::make_shared<LMRest>();
    rest->setRoutineCode(RoutineCode::HalfRest);
    EXPECT_EQ(Editor::firstNote({text}), nullptr);
    // A rest counts as a note for firstNote but not for firstNoteOrLute.
    EXPECT_EQ(Editor::firstNote({text, rest}), rest.get());
    EXPECT_EQ(Editor::firstNoteOrLute({text, rest}), nullptr);
}

TEST(EditorProtocol, RedrawMarksTheOpenMusicLinkOnlyWhenItUpdatesAutomatically)
{
    test::EntryScore entry;
    Editor::setRedrawMeasuresInScore({}, entry.score);
    EXPECT_FALSE(entry.score.omDirty());
    entry.score.setOMAutoUpdate(true);
    Editor::setRedrawMeasuresInScore({}, entry.score);
    EXPECT_TRUE(entry.score.omDirty());
    EXPECT_TRUE(entry.score.takePendingRedraw().isEmpty());
}

TEST(EditorProtocol, EraseUsesTheCachedBoundsAndRedrawStoresFreshOnes)
{
    test::EntryScore entry;
    auto note = protocolNote(0, 0.0f);
    // Empties what building the score left pending, which would otherwise be joined to the
    // rectangle expected below.
    entry.score.takePendingRedraw();
    const Rect stale {10.0f, 20.0f, 5.0f, 5.0f};
    note->setImageBounds(stale);
    Editor::setEraseRectInScore({note}, entry.score);
    EXPECT_EQ(entry.score.takePendingRedraw(), stale);

    Editor::setRedrawMeasuresInScore({note}, entry.score);
    // The redraw has to measure the note anew and store the result, or the next erase would clear
    // the wrong area.
    EXPECT_NE(note->imageBounds(), stale);
    EXPECT_EQ(entry.score.takePendingRedraw(), note->imageBounds());
}

}  // namespace
}  // namespace tessarel
