#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "editing/entry/Chooser.h"

namespace tessarel {

class Clavier;
class LMNote;
class Navigation;
class ScoreView;
class StepEntry;

// Notes that reach the insertion cursor from devices rather than typed
// commands: a chord from a MIDI keyboard in step entry, one key of the
// on-screen keyboard, and the notes of the MIDI recorder. The keys arrive as
// the MIDI input layer and the keyboard window hand them over, always on the
// main thread. Each entered note is an "Image Added" record of its own, so
// each note of a chord can be undone by itself. The score, chooser, cursor
// navigation, step entry and keyboard are not owned.
class DeviceEntry {
public:
    // A chord uses at most this many of the keys it is given.
    static constexpr std::size_t maxChordKeys = 32;

    DeviceEntry(ScoreView& score, Chooser& chooser, Navigation& navigation, StepEntry& steps)
        : m_score(&score), m_chooser(&chooser), m_navigation(&navigation), m_steps(&steps)
    {
    }

    // The on-screen keyboard whose force-accidental switch respells black
    // keys; none leaves every key as the key signature spells it.
    void setClavier(const Clavier* clavier) { m_clavier = clavier; }

    // The keys held together on a MIDI keyboard, in the order they came: each
    // becomes a note of the command's duration (with the tied notes of a
    // command like "hq") at the cursor, all at one beat; the cursor then moves
    // past the last key's note and the command ends, also when the command has
    // no duration and nothing was entered. Answers the last note of the last
    // key (its last tied note), nullptr when nothing was entered.
    std::shared_ptr<LMNote> midiNotes(std::span<const int32_t> keys);
    // One key of the on-screen keyboard, entered as a chord of one key that
    // alone becomes the selection.
    std::shared_ptr<LMNote> noteFromClavier(int32_t key);
    std::shared_ptr<LMNote> inputFromMidi(int32_t key) { return noteFromClavier(key); }
    // A recorded note of its own length at its own place, added to the record
    // the recorder opened and split by the meter into tied notes. Neither the
    // cursor nor the command changes. Answers the first piece.
    std::shared_ptr<LMNote> noteFromRecorder(Chooser::NoteData& data);

    // The keys of the chord being entered (only during midiNotes).
    const std::array<int32_t, maxChordKeys>& midiNoteArray() const { return m_midiNoteArray; }
    int32_t noteCount() const { return m_noteCount; }

private:
    // One key's note at the record's place in a record of its own, with its
    // tied notes; answers the last of them (the note when nothing is tied).
    std::shared_ptr<LMNote> enterKey(int32_t key, Chooser::NoteData& data, std::shared_ptr<LMNote>& first);
    // The note and every note tied on from it respelled by the keyboard when
    // its switch is on and the key is black; each one's area redrawn.
    void respellChain(const std::shared_ptr<LMNote>& first, int32_t key) const;
    // After the last key: its tied notes join the selection, its area is
    // redrawn, and the cursor moves past the end of its tie chain.
    void finishEntry(const std::shared_ptr<LMNote>& first);
    // The entry's record filled from the cursor.
    Chooser::NoteData cursorData() const;

    ScoreView* m_score;
    Chooser* m_chooser;
    Navigation* m_navigation;
    StepEntry* m_steps;
    const Clavier* m_clavier = nullptr;
    std::array<int32_t, maxChordKeys> m_midiNoteArray {};
    int32_t m_noteCount = 0;
};

}  // namespace tessarel
