/*
 * Plays recorder notes on the output chosen by a sound type and remembers which notes of a take
 * are sounding. Take notes pass through send() and are then marked in the table of their sound
 * type; keyboard notes go directly to the output and leave no mark. allNotesOff() uses the marks
 * to end what is still sounding, even on a sound type that is no longer the current one. Output
 * pointers are tested before use, and the tables are kept up whether or not an output exists.
 */
#include "playback/RecorderSound.h"

#include <algorithm>
#include <cstddef>

#include "playback/MidiBankOutput.h"
#include "playback/PerformanceDevices.h"

namespace tessarel {

namespace {

// Velocities go out as MIDI allows: the soft click of a loud volume would
// otherwise pass 127.
int32_t sentVelocity(int32_t velocity)
{
    // The lower limit is 1 because MIDI treats a note-on of velocity 0 as a note-off.
    return std::clamp(velocity, 1, 127);
}

}  // namespace

// Just the pointers are copied, so the outputs must outlive this object.
RecorderSound::RecorderSound(Outputs outputs) : m_outputs(outputs) {}

void RecorderSound::keyboardNoteOn(int32_t soundType, int32_t key, int32_t velocity)
{
    switch (soundType) {
    case soundChain:
        if (m_outputs.chain != nullptr)
            m_outputs.chain->auTurnChannelNoteOnFrac(key, sentVelocity(velocity), 1, 0.0f);
        break;
    case soundLibrary:
        if (m_outputs.modules != nullptr)
            m_outputs.modules->turnChannelNoteOnFracInModule(key, sentVelocity(velocity), 1, 0.0f, 0);
        break;
    case soundMidi:
        if (m_outputs.midi != nullptr)
            m_outputs.midi->playScreenNote(key, sentVelocity(velocity), 1, 0);
        break;
    default:
        break;
    }
}

// Must get the same sound type as the matching keyboardNoteOn(), since nothing records where the
// key was started and allNotesOff() does not know of it.
void RecorderSound::keyboardNoteOff(int32_t soundType, int32_t key)
{
    switch (soundType) {
    case soundChain:
        if (m_outputs.chain != nullptr)
            m_outputs.chain->auTurnChannelNoteOffFrac(key, 1, 0.0f);
        break;
    case soundLibrary:
        if (m_outputs.modules != nullptr)
            m_outputs.modules->turnChannelNoteOffFracInModule(key, 1, 0.0f, 0);
        break;
    case soundMidi:
        if (m_outputs.midi != nullptr)
            m_outputs.midi->playScreenNoteOff(key, 1, 0);
        break;
    default:
        break;
    }
}

void RecorderSound::send(int32_t soundType, bool on, int32_t key, int32_t velocity, int32_t channel)
{
    switch (soundType) {
    case soundMidi:
        // 0x90 is the note-on status and 0x80 the note-off. A release velocity may be 0, hence the
        // wider clamp; it reaches the MIDI output alone, as the other two calls take none.
        if (m_outputs.midi != nullptr)
            m_outputs.midi->message3(on ? 0x90 : 0x80, key, on ? sentVelocity(velocity) : std::clamp(velocity, 0, 127),
                channel, 0);
        break;
    case soundLibrary:
        if (m_outputs.modules == nullptr)
            break;
        if (on)
            m_outputs.modules->turnChannelNoteOnFracInModule(key, sentVelocity(velocity), channel, 0.0f, 0);
        else
            m_outputs.modules->turnChannelNoteOffFracInModule(key, channel, 0.0f, 0);
        break;
    case soundChain:
        if (m_outputs.chain == nullptr)
            break;
        if (on)
            m_outputs.chain->auTurnChannelNoteOnFrac(key, sentVelocity(velocity), channel, 0.0f);
        else
            m_outputs.chain->auTurnChannelNoteOffFrac(key, channel, 0.0f);
        break;
    default:
        break;
    }
}

void RecorderSound::noteOn(int32_t soundType, int32_t key, int32_t velocity, int32_t channel)
{
    send(soundType, true, key, velocity, channel);
    // Channel and key index the table directly, so callers must keep to channels 1-16 and keys
    // 0-127.
    tableOf(soundType)[static_cast<std::size_t>(channel)][static_cast<std::size_t>(key)] = key;
}

void RecorderSound::noteOff(int32_t soundType, int32_t key, int32_t velocity, int32_t channel)
{
    send(soundType, false, key, velocity, channel);
    // One entry stands for a key however often it was struck, so a single note-off clears it even
    // after two note-ons.
    tableOf(soundType)[static_cast<std::size_t>(channel)][static_cast<std::size_t>(key)] = 0;
}

RecorderSound::NoteTable& RecorderSound::tableOf(int32_t soundType)
{
    switch (soundType) {
    case soundMidi:
        return *m_midiChannelNoteArray;
    case soundChain:
        return *m_auChannelNoteArray;
    // Unknown sound types land here too, so a table is always returned, although send() plays
    // nothing for them.
    default:
        return *m_dlsChannelNoteArray;
    }
}

const RecorderSound::NoteTable& RecorderSound::table(int32_t soundType) const
{
    // The cast lets both accessors share one switch; tableOf() itself changes nothing, and the
    // result is const again.
    return const_cast<RecorderSound*>(this)->tableOf(soundType);
}

void RecorderSound::allNotesOff(int32_t currentSoundType)
{
    // All three tables are walked because the sound type may have changed while notes were held.
    for (const int32_t type : {soundMidi, soundLibrary, soundChain}) {
        NoteTable& notes = tableOf(type);
        for (int32_t channel = 1; channel <= 16; ++channel) {
            auto& row = notes[static_cast<std::size_t>(channel)];
            for (int32_t key = 0; key < keyCount; ++key) {
                if (row[static_cast<std::size_t>(key)] == 0)
                    continue;
                // Cleared even when the output is missing, so a second call finds nothing left to
                // end.
                row[static_cast<std::size_t>(key)] = 0;
                if (type == soundMidi && m_outputs.midi != nullptr)
                    m_outputs.midi->message3(0x80, key, 0, channel, 0);
                else if (type == soundLibrary && m_outputs.modules != nullptr)
                    m_outputs.modules->turnChannelNoteOffFracInModule(key, channel, 0.0f, 0);
                else if (type == soundChain && m_outputs.chain != nullptr)
                    m_outputs.chain->auTurnChannelNoteOffFrac(key, channel, 0.0f);
            }
        }
    }
    // Pedal state is not tracked, so the release goes to all 16 channels, whether or not they had
    // notes. It follows the note-offs, so notes held just by the pedal end here.
    for (int32_t channel = 1; channel <= 16; ++channel) {
        if (currentSoundType == soundMidi && m_outputs.midi != nullptr)
            m_outputs.midi->message3(0xB0, 64, 0, channel, 0);
        else if (currentSoundType == soundLibrary && m_outputs.modules != nullptr)
            m_outputs.modules->changePedalInModule(0, channel, 0);
        else if (currentSoundType == soundChain && m_outputs.chain != nullptr)
            m_outputs.chain->auChangePedal(0, channel);
    }
}

}  // namespace tessarel
