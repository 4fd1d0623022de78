// Edits another program makes on notes it named by their external ids: the
// selection built from the ids and their tie chains, and the four edits run on
// it as the command handler would.
#include "interaction/remote/RemoteNoteEdits.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "interaction/display/PageDisplay.h"
#include "model/notes/LMChord.h"
#include "model/notes/Pitch.h"
#include "platform/SystemLog.h"
#include "tests/editing/entry/EntryTestScore.h"

namespace tessarel {
namespace {
namespace remote_note_edits_test {

using Ids = std::vector<RemoteNoteEdits::Value>;

// Four pages of two staves: a three-note tie chain from measure 0 (ids 10, 11,
// 12 on its pieces), a chord of two notes in measure 3 (ids 20 and 21), a
// plain note without id in measure 4 and a note with id 40 on page 4.
struct RemoteScore : test::EntryScore {
    Editor editor;
    PageDisplay display {score};
    RemoteNoteEdits edits {score, editor, &display};
    std::vector<std::shared_ptr<LMNote>> chain;
    std::shared_ptr<LMNote> low;
    std::shared_ptr<LMNote> high;
    std::shared_ptr<LMNote> plain;
    std::shared_ptr<LMNote> far;

    RemoteScore()
        : EntryScore(4, 4, 4)
    {
        auto first = enter(0, 0.0f, 9.0f, 60);
        chooser.createTiedNotesInScore(first, score);
        for (std::shared_ptr<LMNote> piece = first; piece; piece = piece->tiedTo())
            chain.push_back(piece);
        for (std::size_t k = 0; k < chain.size(); ++k)
            chain[k]->setDastreID(10 + static_cast<int32_t>(k));
        low = enter(3, 0.0f, 1.0f, 60);
        high = enter(3, 0.0f, 1.0f, 64);
        low->setDastreID(20);
        high->setDastreID(21);
        plain = enter(4, 1.0f, 1.0f, 62);
        far = enter(25, 0.0f, 1.0f, 67);
        far->setDastreID(40);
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

    bool inScore(const std::shared_ptr<LMNote>& note) const
    {
        for (const auto& image : voiceObjects(0)) {
            if (image == note)
                return true;
            if (const auto* chord = dynamic_cast<const LMChord*>(image.get()))
                for (const auto& member : chord->noteList())
                    if (member == note)
                        return true;
        }
        return false;
    }
};

TEST(RemoteNoteEditsTest, IdsReadFromNumbersAndTextsAndRefuseTheRest)
{
    std::vector<std::string> logged;
    const auto previous = setSystemLogSink([&logged](std::string_view line) { logged.emplace_back(line); });
    const struct {
        RemoteNoteEdits::Value value;
        std::optional<int32_t> id;
    } rows[] = {
        {int64_t {7}, 7},
        {3.9, 3},
        {-3.9, -3},
        {std::string(" 12 "), 12},
        {std::string("+5"), 5},
        {std::string("12abc"), std::nullopt},
        {std::string(""), std::nullopt},
        {std::string("nan"), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {int64_t {1} << 40, std::nullopt},
        {5.0e12, std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(RemoteNoteEdits::intValue(row.value), row.id);
    setSystemLogSink(previous);
    EXPECT_EQ(logged.size(), 6u) << "each refused value says why";
}

TEST(RemoteNoteEditsTest, TheSelectionTakesTieChainsOnceAndChordMembersAlone)
{
    RemoteScore s;
    ASSERT_EQ(s.chain.size(), 3u);
    // The chain's first id, a later piece's id again, and a chord member.
    const auto selection = s.edits.buildSelection(Ids {int64_t {10}, int64_t {12}, std::string("21")}, false);
    const std::vector<std::shared_ptr<LMImage>> expected {s.chain[0], s.chain[1], s.chain[2], s.high};
    EXPECT_EQ(selection, expected);
    EXPECT_EQ(s.score.editList(), expected);
    // Id 0 names the first note without an id when looked up, and nothing when skipped.
    EXPECT_EQ(RemoteNoteEdits::findImageFromDastreID(s.score, 0), s.plain);
    EXPECT_TRUE(s.edits.buildSelection(Ids {int64_t {0}}, true).empty());
}

TEST(RemoteNoteEditsTest, AChainThatLoopsIsWalkedOnce)
{
    RemoteScore s;
    // A damaged file: the last piece tied back to the first.
    s.chain[2]->setTiedTo(s.chain[0]);
    const auto selection = s.edits.buildSelection(Ids {int64_t {11}}, false);
    const std::vector<std::shared_ptr<LMImage>> expected {s.chain[1], s.chain[2], s.chain[0]};
    EXPECT_EQ(selection, expected);
    s.chain[2]->setTiedTo(nullptr);
}

TEST(RemoteNoteEditsTest, RemovingAChainIsOneCutUndoneWhole)
{
    RemoteScore s;
    const int32_t records = s.score.undoer().recordCount();
    s.edits.removeDastreID(Ids {int64_t {10}});
    for (const auto& piece : s.chain)
        EXPECT_FALSE(s.inScore(piece));
    EXPECT_TRUE(s.score.editList().empty());
    ASSERT_EQ(s.score.undoer().recordCount(), records + 1);
    EXPECT_EQ(s.score.undoer().recordAt(0).undoType(), UndoKind::cut);
    s.score.undoer().undoLast();
    for (const auto& piece : s.chain)
        EXPECT_TRUE(s.inScore(piece));
    // Id 0 deletes nothing and records nothing.
    s.edits.removeDastreID(Ids {int64_t {0}});
    EXPECT_TRUE(s.inScore(s.plain));
    EXPECT_EQ(s.score.undoer().recordCount(), records + 1);
}

TEST(RemoteNoteEditsTest, SelectingTurnsToThePageOfTheFirstAndShowsIt)
{
    RemoteScore s;
    ASSERT_EQ(s.score.cPage(), 0);
    EXPECT_TRUE(s.edits.selectDastreID(Ids {int64_t {40}, int64_t {20}}));
    EXPECT_EQ(s.score.cPage(), 3);
    EXPECT_TRUE(s.far->isSelected());
    EXPECT_TRUE(s.low->isSelected());
    EXPECT_FALSE(s.edits.selectDastreID(Ids {int64_t {99}}));
    EXPECT_EQ(s.score.cPage(), 3) << "nothing found: the page stays";
}

TEST(RemoteNoteEditsTest, TransposingIsOneStepKeepingTheInterval)
{
    for (const int32_t interval : {-2, -12}) {
        SCOPED_TRACE(interval);
        RemoteScore s;
        const int32_t lowKey = s.low->keyNote();
        const int32_t farKey = s.far->keyNote();
        const int32_t records = s.score.undoer().recordCount();
        s.edits.transposeDastreID(interval, Ids {int64_t {20}, int64_t {40}});
        ASSERT_EQ(s.score.undoer().recordCount(), records + 1);
        EXPECT_EQ(s.score.undoer().recordAt(0).undoType(), UndoKind::noteTransposed);
        EXPECT_EQ(s.score.undoer().recordAt(0).transInterval(), interval);
        if (interval == -12) {
            EXPECT_EQ(s.low->keyNote(), lowKey - 2);
            EXPECT_EQ(s.far->keyNote(), farKey - 2);
        }
        s.score.undoer().undoLast();
        EXPECT_EQ(s.low->keyNote(), lowKey);
        EXPECT_EQ(s.far->keyNote(), farKey);
        EXPECT_EQ(s.high->keyNote(), 64) << "the chord's other note is not named";
    }
}

// A note the transposition puts on a letter other than the interval names
// (a double sharp up an augmented second, a double flat down) is undone to the
// letter and sign it had, not moved back by the interval, and redone to the
// spelling the transposition gave it; the chord member as the lone note.
TEST(RemoteNoteEditsTest, UndoGivesBackTheLettersTransposingChanged)
{
    const struct {
        int32_t interval;
        int32_t accidental;
    } rows[] {{17, accidentalDoubleSharp}, {-17, accidentalDoubleFlat}, {-12, accidentalDoubleFlat}};
    struct Spelling {
        int32_t steps;
        int32_t accidental;
        int32_t keyNote;
        bool operator==(const Spelling&) const = default;
    };
    const auto spellingOf = [](const LMNote& note) {
        return Spelling {note.steps(), note.accidental(), note.keyNote()};
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.interval);
        RemoteScore s;
        for (LMNote* note : {s.low.get(), s.far.get()})
            note->changeAccidentalTo(row.accidental, 0, note->measureCheck());
        const Spelling low = spellingOf(*s.low);
        const Spelling far = spellingOf(*s.far);
        s.edits.transposeDastreID(row.interval, Ids {int64_t {20}, int64_t {40}});
        const Spelling lowMoved = spellingOf(*s.low);
        const Spelling farMoved = spellingOf(*s.far);
        EXPECT_NE(lowMoved.steps, low.steps);
        for (int round = 0; round < 2; ++round) {
            s.score.undoer().undoLast();
            EXPECT_TRUE(spellingOf(*s.low) == low) << "undo " << round;
            EXPECT_TRUE(spellingOf(*s.far) == far) << "undo " << round;
            s.score.undoer().redoLast();
            EXPECT_TRUE(spellingOf(*s.low) == lowMoved) << "redo " << round;
            EXPECT_TRUE(spellingOf(*s.far) == farMoved) << "redo " << round;
        }
    }
}

TEST(RemoteNoteEditsTest, AChainReachedTwiceIsTransposedOnce)
{
    RemoteScore s;
    const int32_t key = s.chain[1]->keyNote();
    s.edits.transposeDastreID(-12, Ids {int64_t {10}, int64_t {11}});
    EXPECT_EQ(s.chain[1]->keyNote(), key - 2);
}

TEST(RemoteNoteEditsTest, ASlurOverTheNamedNotesIsOneStep)
{
    RemoteScore s;
    const int32_t records = s.score.undoer().recordCount();
    s.edits.slurDastreID(Ids {int64_t {99}});
    EXPECT_EQ(s.score.undoer().recordCount(), records) << "nothing named, nothing recorded";
    s.edits.slurDastreID(Ids {int64_t {10}, int64_t {20}});
    ASSERT_EQ(s.score.undoer().recordCount(), records + 1);
    EXPECT_EQ(s.score.undoer().recordAt(0).undoType(), UndoKind::imageAdded);
}

}  // namespace remote_note_edits_test
}  // namespace
}  // namespace tessarel
