#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessarel {

// One instrument a sampler's bank holds: its sampler instrument id (program in
// bits 0-7, bank LSB in bits 8-15, bank MSB in bits 16-23) and its name.
struct SamplerInstrument {
    uint32_t id = 0;
    std::string name;
};

// A SoundFont sampler as the sound-library modules drive it: sixteen channels of
// channel messages, notes started at an exact pitch, and a bank. Every call is
// made from one control thread (the main thread, or the offline renderer's);
// the sampler renders on the audio thread.
class SamplerDevice {
public:
    // Quarter-semitone classes a channel's notes are spread over: each class
    // sounds on a sampler channel of its own, so that notes of one key a
    // quarter tone apart keep their own tuning.
    static constexpr int32_t pitchClasses = 4;

    virtual ~SamplerDevice() = default;
    // A channel message (status with its channel in the low nibble). Note-ons
    // and note-offs sound at the key's own pitch; every other message reaches all
    // the channel's pitch classes.
    virtual void sendChannelMessage(uint8_t status, uint8_t data1, uint8_t data2) = 0;
    // Starts a note on channel 0-15 at `pitch` semitones (key plus fraction) in
    // the given pitch class (0-3); a note of the same key in the same class
    // is ended first.
    virtual void startNote(int32_t channel, int32_t key, int32_t velocity, float pitch, int32_t pitchClass) = 0;
    virtual void stopNote(int32_t channel, int32_t key, int32_t pitchClass) = 0;
    // Replaces the bank; false (the sampler then has none) when the file is
    // not one the sampler reads.
    virtual bool loadBank(const std::string& path) = 0;
    // The bank to play, read only when the sampler first needs it (a note, a
    // message or its instrument list): what a sampler starts on but may
    // never play costs nothing. Samplers that read at once may.
    virtual void loadBankWhenNeeded(const std::string& path) { loadBank(path); }
    virtual std::vector<SamplerInstrument> instruments() const = 0;
    // The sampler's own reverb, on or off.
    virtual void setUsesInternalReverb(bool on) = 0;
};

}  // namespace tessarel
