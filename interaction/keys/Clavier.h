#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace tessarel {

class LMNote;

// What the on-screen keyboard decides about the spelling of black keys: its
// force-accidental switch and, for each of the five black keys of the octave,
// whether it is written as a sharp (1) or a flat (-1). The keyboard window
// shows and sets these; note entry from the window and from a MIDI keyboard
// asks them. Toolkit-free: the window holds one and forwards its controls.
//
// It also runs the window's four piano octaves: a press sounds its key and
// enters it at the insertion cursor, a release stops the sound. The octave of
// the lowest control moves from 1 to 7.
class Clavier {
public:
    static constexpr int32_t lowestOctave = 1;
    static constexpr int32_t highestOctave = 7;
    static constexpr int32_t startOctave = 3;
    // The highest key a MIDI note can carry.
    static constexpr int32_t highestKey = 127;

    // Where the window's controls lead; a missing hook does nothing.
    struct Hooks {
        std::function<void(int32_t)> playScreenNote;
        std::function<void()> lastNoteOff;
        // Enters the key at the main score's insertion cursor.
        std::function<void(int32_t)> keyboardNote;
        std::function<void(int32_t)> scoreNextVoice;
        std::function<void(int32_t)> scoreNextStaff;
        std::function<void()> stepBack;
        std::function<void()> clearTuplets;
        std::function<void(int32_t)> doHotButton;
    };

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    int32_t octave() const { return m_octave; }
    // Steps the octave, held within 1-7.
    void takeOctaveFrom(int32_t step);
    // "C%d" with octave - 2: C-1 for octave 1 up to C5 for octave 7.
    std::string octaveText() const;
    // The key of a control's key (0 = C ... 11 = B).
    int32_t keyFor(int32_t controlTag, int32_t key) const { return key + 12 * (m_octave + controlTag); }
    // Whether the control's C is middle C.
    bool holdsMiddleC(int32_t controlTag) const { return m_octave + controlTag == 5; }
    // A press (state 1) sounds and enters its key; any other state stops the
    // last sound. A key beyond MIDI's range neither sounds nor enters. Answers
    // the key pressed, -1 for a release or a key out of range.
    int32_t takeKeyValueFrom(int32_t controlTag, int32_t key, int32_t state);
    void takeVoiceValue(int32_t tag);
    void takeStaffValue(int32_t tag);
    void goBack();
    void clearTuplets();
    void doHotButton(int32_t tag);

    // Key modulo 12 is 1, 3, 6, 8 or 10.
    static bool isBlackNote(int32_t key);

    bool forceAccOn() const { return m_forceAccOn; }
    void setForceAccOn(bool on) { m_forceAccOn = on; }

    // The chosen accidental of a black key's pitch class (1 sharp, -1 flat);
    // any other value is kept but respells nothing.
    void setBlackKeyAccidental(int32_t pitchClass, int32_t accidental);
    // The chosen accidental for a key's pitch class; 3 (as the key signature
    // has it) for a white key.
    int32_t whichAccFrom(int32_t key) const;

    // A flat written where the keyboard wants a sharp becomes the sharp of the
    // step below, a sharp where it wants a flat the flat of the step above;
    // anything else stays. Answers whether the note changed.
    bool checkClavierAccidental(LMNote& note) const;

private:
    Hooks m_hooks;
    int32_t m_octave = startOctave;
    bool m_forceAccOn = false;
    // By black key in order: C#/Db, D#/Eb, F#/Gb, G#/Ab, A#/Bb.
    std::array<int32_t, 5> m_blackKeyAccidentals { 1, -1, 1, -1, -1 };
};

}  // namespace tessarel
