#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace tessarel {

class InstrumentChain;
class MidiBankOutput;
class SamplerModules;

// How the MIDI recorder is heard: on one of three sound types (MIDI through bank
// 0, sound-library module 0, instrument chain 0), each with its table of the keys
// a take left sounding, so that stopping ends every one of them. The outputs are
// not owned; a missing one sounds nothing.
class RecorderSound {
public:
    // The sound types, as output-device codes.
    static constexpr int32_t soundMidi = 0;
    static constexpr int32_t soundLibrary = 2;
    static constexpr int32_t soundChain = 8;
    static constexpr int32_t keyCount = 128;
    // [channel][key] = key while the note sounds, else 0; row 0 stays empty.
    using NoteTable = std::array<std::array<int32_t, keyCount>, 17>;

    struct Outputs {
        MidiBankOutput* midi = nullptr;
        SamplerModules* modules = nullptr;
        InstrumentChain* chain = nullptr;
    };

    explicit RecorderSound(Outputs outputs);

    // A key played on the keyboard, heard at once on channel 1; not kept in the
    // tables (the player's held screen note on MIDI).
    void keyboardNoteOn(int32_t soundType, int32_t key, int32_t velocity);
    void keyboardNoteOff(int32_t soundType, int32_t key);
    // A take's note on a channel (1-16), kept in the sound type's table.
    void noteOn(int32_t soundType, int32_t key, int32_t velocity, int32_t channel);
    void noteOff(int32_t soundType, int32_t key, int32_t velocity, int32_t channel);
    // Every kept note of every sound type ended, then the sustain pedal of each
    // channel released on the current sound type.
    void allNotesOff(int32_t currentSoundType);

    // The table of a sound type (any other than MIDI and chain is the library's).
    const NoteTable& table(int32_t soundType) const;

private:
    NoteTable& tableOf(int32_t soundType);
    void send(int32_t soundType, bool on, int32_t key, int32_t velocity, int32_t channel);

    Outputs m_outputs;
    std::unique_ptr<NoteTable> m_midiChannelNoteArray = std::make_unique<NoteTable>();
    std::unique_ptr<NoteTable> m_dlsChannelNoteArray = std::make_unique<NoteTable>();
    std::unique_ptr<NoteTable> m_auChannelNoteArray = std::make_unique<NoteTable>();
};

}  // namespace tessarel
