/*
 * Checks how DeviceEntry turns MIDI keys, clavier keys and recorded notes into notes of a score.
 * Each test builds its own DeviceScore with a typed command, sends keys to the device, then reads
 * the notes back from the score together with the cursor's beat, the selection and the undo
 * records. For keys the command supplies the note values, so a command without a duration enters
 * nothing. The parts of a DeviceScore work on one score, and the cursor, the clear flag or the
 * clavier's switches must be set before the keys are sent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "interaction/cursor/Navigation.h"
#include "interaction/keys/Clavier.h"
#include "interaction/keys/DeviceEntry.h"
#include "interaction/keys/StepEntry.h"
#include "interaction/window/ScoreWindowControls.h"
#include "model/notes/LMChord.h"
#include "model/notes/Pitch.h"
#include "tests/editing/entry/EntryTestScore.h"

namespace tessarel {
namespace {
namespace device_entry_test {

// The members are built in the order they are declared, and the later ones take the earlier ones
// as arguments, so the order must stay: the score first, then navigation, steps and device.
struct DeviceScore {
    test::EntryScore entry;
    ScoreWindowControls controls;
    Navigation navigation { entry.score };
    StepEntry steps { entry.score, entry.chooser, navigation, controls };
    DeviceEntry device { entry.score, entry.chooser, navigation, steps };
    Clavier clavier;

    // The command decides the values entered: "h" is a half note, "hq" a half tied to a quarter.
    // The clavier is declared last, so it is handed over here and not in the device's initialiser.
    explicit DeviceScore(const char* command)
    {
        device.setClavier(&clavier);
        entry.chooser.setCommandField(command);
    }
    // Every note of a voice, chords opened, in score order.
    std::vector<std::shared_ptr<LMNote>> notes(int32_t voice = 0) const
    {
        // A chord adds its members and never itself, so a chord of three keys counts as three
        // notes. Objects that are neither chord nor note are skipped.
        std::vector<std::shared_ptr<LMNote>> found;
        for (const auto& image : entry.voiceObjects(voice)) {
            if (auto chord = std::dynamic_pointer_cast<LMChord>(image)) {
                for (const auto& member : chord->noteList())
                    found.push_back(member);
            } else if (auto note = std::dynamic_pointer_cast<LMNote>(image)) {
                found.push_back(note);
            }
        }
        return found;
    }
    float beat() const { return entry.score.fields().beatCounter; }
    int32_t records() const { return entry.score.undoer().recordCount(); }
};

TEST(DeviceEntryTest, AChordIsOneRecordPerKeyAtOneBeat)
{
    DeviceScore s("h");
    // The tests compare record counts with an earlier one, so records already in the score don't
    // matter.
    const int32_t before = s.records();
    const int32_t keys[] { 60, 64, 67 };
    ASSERT_TRUE(s.device.midiNotes(keys));

    const auto notes = s.notes();
    ASSERT_EQ(notes.size(), 3u);
    for (const auto& note : notes) {
        EXPECT_EQ(note->routineCode(), RoutineCode::HalfNote);
        EXPECT_FLOAT_EQ(note->beatPos(), 0.0f);
        EXPECT_EQ(note->measureNum(), 0);
        EXPECT_TRUE(note->isSelected());
    }
    ASSERT_EQ(s.records(), before + 3) << "each key is a record of its own";
    // Gives the first note with that key, or null when there is none; the undo check below relies
    // on the null.
    const auto withKey = [](const std::vector<std::shared_ptr<LMNote>>& list, int32_t key) {
        const auto found = std::find_if(list.begin(), list.end(), [&](const auto& n) { return n->keyNote() == key; });
        return found != list.end() ? *found : nullptr;
    };
    // The newest record is the last key's, and holds no other key's note.
    for (int32_t index = 0; index < 3; ++index) {
        // Index 0 is the newest record. The keys went in as 60, 64, 67, so record 0 must hold only
        // 67 (other is 2) and record 2 only 60 (other is 0).
        const UndoRecord& record = s.entry.score.undoer().recordAt(index);
        EXPECT_EQ(record.undoType(), UndoKind::imageAdded);
        for (int32_t other = 0; other < 3; ++other) {
            const auto note = withKey(notes, keys[other]);
            ASSERT_TRUE(note) << keys[other];
            EXPECT_EQ(record.holdsImage(*note), other == 2 - index) << "record " << index << ", key " << keys[other];
        }
    }
    EXPECT_FLOAT_EQ(s.beat(), 2.0f) << "past one half note, not three";
    EXPECT_EQ(s.entry.score.editList().size(), 3u);
    EXPECT_TRUE(s.entry.chooser.clearCommand());

    // One undo takes back the last key alone; redo gives the same note back.
    s.entry.score.undoer().undoLast();
    const auto left = s.notes();
    EXPECT_EQ(left.size(), 2u);
    EXPECT_EQ(withKey(left, 67), nullptr);
    // Looked up in the list taken before the undo, which still owns the note. Comparing it with
    // the note found after the redo shows that the same object came back, not a copy.
    const auto last = withKey(notes, 67);
    s.entry.score.undoer().redoLast();
    const auto again = s.notes();
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(withKey(again, 67), last);
}

TEST(DeviceEntryTest, TiedValuesGiveEveryKeyItsOwnTieChain)
{
    DeviceScore s("hq");
    const int32_t keys[] { 60, 64, 67 };
    // The returned note is the end of a tie chain: with "hq" it is the quarter, not the half.
    const auto last = s.device.midiNotes(keys);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->routineCode(), RoutineCode::QuarterNote);

    const auto notes = s.notes();
    // Three keys times two tied values.
    ASSERT_EQ(notes.size(), 6u);
    int32_t halves = 0;
    for (const auto& note : notes) {
        if (note->routineCode() != RoutineCode::HalfNote)
            continue;
        ++halves;
        ASSERT_TRUE(note->tiedTo()) << note->keyNote();
        EXPECT_EQ(note->tiedTo()->routineCode(), RoutineCode::QuarterNote);
        EXPECT_EQ(note->tiedTo()->keyNote(), note->keyNote());
        // The halves start at beat 0 and last 2 beats, so the tied quarters start at 2.0 and the
        // cursor ends at 2 + 1 = 3.0.
        EXPECT_FLOAT_EQ(note->tiedTo()->beatPos(), 2.0f);
    }
    EXPECT_EQ(halves, 3);
    EXPECT_FLOAT_EQ(s.beat(), 3.0f) << "past the tied quarter";
}

TEST(DeviceEntryTest, NothingIsEnteredWithoutADurationButTheCommandEnds)
{
    struct Case {
        const char* command;
        int32_t keyCount;
    };
    // A dynamic has no duration; an empty chord has no key.
    for (const Case& c : { Case { "ff", 2 }, Case { "q", 0 } }) {
        DeviceScore s(c.command);
        // Set to false first, so that the true found below must come from the call itself,
        // although it entered nothing.
        s.entry.chooser.setClearCommand(false);
        const int32_t keys[] { 60, 62 };
        // The span takes the length from the case, so the "q" case passes no keys even though the
        // array holds two.
        EXPECT_FALSE(s.device.midiNotes(std::span<const int32_t>(keys, static_cast<std::size_t>(c.keyCount))));
        EXPECT_TRUE(s.notes().empty()) << c.command;
        EXPECT_TRUE(s.entry.chooser.clearCommand()) << c.command;
        EXPECT_FLOAT_EQ(s.beat(), 0.0f) << c.command;

    }
    DeviceScore clavier("ff");
    clavier.entry.chooser.setClearCommand(false);
    EXPECT_FALSE(clavier.device.noteFromClavier(61));
    EXPECT_TRUE(clavier.notes().empty());
    EXPECT_TRUE(clavier.entry.chooser.clearCommand());
}

TEST(DeviceEntryTest, AChordTakesAtMostThirtyTwoKeys)
{
    DeviceScore s("w");
    std::vector<int32_t> keys;
    // Offers 40 keys, 30 to 69. "w" makes one note per key, so the number of notes is the number
    // of keys accepted.
    for (int32_t key = 30; key < 30 + 40; ++key)
        keys.push_back(key);
    s.device.midiNotes(keys);
    EXPECT_EQ(s.notes().size(), DeviceEntry::maxChordKeys);
}

TEST(DeviceEntryTest, TheForceSwitchRespellsBlackKeysOnly)
{
    // C major spells 61 as C sharp and 70 as B flat; the keyboard wants D flat
    // and A sharp for them, and nothing changes a white key.
    struct Case {
        // The last two fields are what is expected: the accidental and the staff steps. Spelling
        // 61 as D flat instead of C sharp moves it up one step, from -2 to -1; A sharp for 70
        // moves it down one, from 4 to 3.
        bool force;
        int32_t key;
        int32_t accidental;
        int32_t steps;
    };
    const Case cases[] {
        { false, 61, accidentalSharp, -2 },
        { true, 61, accidentalFlat, -1 },
        { false, 70, accidentalFlat, 4 },
        { true, 70, accidentalSharp, 3 },
        { true, 62, accidentalFromKeySig, -1 },
    };
    for (const Case& c : cases) {
        DeviceScore s("hq");
        s.clavier.setForceAccOn(c.force);
        // The first argument is the key within its octave: 61 is 5 * 12 + 1 and 70 is 5 * 12 + 10.
        s.clavier.setBlackKeyAccidental(1, accidentalFlat);
        s.clavier.setBlackKeyAccidental(10, accidentalSharp);
        ASSERT_TRUE(s.device.noteFromClavier(c.key));
        const auto notes = s.notes();
        // "hq" gives two tied notes, and the loop requires the respelling on both.
        ASSERT_EQ(notes.size(), 2u);
        for (const auto& note : notes) {
            EXPECT_EQ(note->steps(), c.steps) << c.key << (c.force ? " forced" : "");
            EXPECT_EQ(note->keyNote(), c.key) << "a respelling keeps the pitch";
            // For the white key this value means that the accidental isn't compared; its steps and
            // pitch still are.
            if (c.accidental != accidentalFromKeySig) {
                EXPECT_EQ(note->accidental(), c.accidental) << c.key << (c.force ? " forced" : "");
            }
        }
    }
    EXPECT_TRUE(Clavier::isBlackNote(61));
    EXPECT_FALSE(Clavier::isBlackNote(64));
    // -2 + 12 is 10, the same place in the octave as 70. A plain C++ remainder would stay at -2,
    // so negative keys need care.
    EXPECT_TRUE(Clavier::isBlackNote(-2)) << "B flat below key 0";
}

TEST(DeviceEntryTest, AClavierKeyIsTheSelectionAndMovesTheCursor)
{
    DeviceScore s("q");
    s.navigation.setBeatCounter(3.0f);
    // A staff is selected beforehand, so a list of one note afterwards shows that the new note
    // replaced the old selection.
    s.entry.score.appendToEditList(s.entry.score.pageList()[0]->systemList()[0]->staffList()[0]);
    ASSERT_TRUE(s.device.noteFromClavier(65));
    ASSERT_EQ(s.entry.score.editList().size(), 1u);
    EXPECT_EQ(s.entry.score.editList()[0]->routineCode(), RoutineCode::QuarterNote);
    // A quarter at beat 3 fills the measure of four beats, so the cursor goes to beat 0 of measure
    // 1, while the previous position keeps measure 0 and beat 3.
    EXPECT_EQ(s.entry.score.cMeasure(), 1);
    EXPECT_FLOAT_EQ(s.beat(), 0.0f);
    EXPECT_EQ(s.entry.score.fields().prevMeasure, 0);
    EXPECT_FLOAT_EQ(s.entry.score.fields().prevBeatCounter, 3.0f);
}

TEST(DeviceEntryTest, ARecordedNoteKeepsItsPlaceAndTheCursor)
{
    DeviceScore s("q");
    s.entry.chooser.setClearCommand(false);
    Undoer& undoer = s.entry.score.undoer();
    undoer.setUndoType(UndoKind::imageAdded);
    // Counted after the undo type is set, so the recorded note must join the current record and
    // not add one.
    const int32_t records = s.records();
    Chooser::NoteData data;
    data.keyNote = 67;
    data.velocity = 90;
    data.duration = 2.0f;
    data.measureNum = 0;
    // One beat is left before the barline and the note lasts two, so it is split into a quarter in
    // measure 0 and a tied note in measure 1.
    data.beatPos = 3.0f;
    const auto first = s.device.noteFromRecorder(data);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->routineCode(), RoutineCode::QuarterNote) << "the barline splits the half";
    ASSERT_TRUE(first->tiedTo());
    EXPECT_EQ(first->tiedTo()->measureNum(), 1);
    EXPECT_EQ(first->velocity(), 90);
    EXPECT_EQ(s.records(), records) << "the recorder's record takes the notes";
    EXPECT_TRUE(undoer.recordAt(0).holdsImage(*first));
    EXPECT_FLOAT_EQ(s.beat(), 0.0f);
    EXPECT_FALSE(s.entry.chooser.clearCommand());
}

}  // namespace device_entry_test
}  // namespace
}  // namespace tessarel
