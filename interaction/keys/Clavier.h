#pragma once

#include <array>
#include <cstdint>

namespace tessarel {

class LMNote;

// What the on-screen keyboard decides about the spelling of black keys: its
// force-accidental switch and, for each of the five black keys of the octave,
// whether it is written as a sharp (1) or a flat (-1). The keyboard window
// shows and sets these; note entry from the window and from a MIDI keyboard
// asks them. Toolkit-free: the window holds one and forwards its controls.
class Clavier {
public:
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
    bool m_forceAccOn = false;
    // By black key in order: C#/Db, D#/Eb, F#/Gb, G#/Ab, A#/Bb.
    std::array<int32_t, 5> m_blackKeyAccidentals { 1, -1, 1, -1, -1 };
};

}  // namespace tessarel
