#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/SamplerDevice.h"
#include "platform/audio/SoundBankCache.h"

namespace tessarel {

// A FluidSynth sampler without an audio driver: the audio graph pulls its
// frames. Each of the sixteen channels is four FluidSynth channels, one per
// quarter-semitone class, and a note is tuned to its exact pitch by key
// tuning just before its note-on. SoundFont 2 and 3 banks load, and DLS banks
// through FluidSynth's libinstpatch loader where it has one.
//
// Control calls come from one thread; render() runs on the audio thread, and
// FluidSynth hands the control calls to it through its own queue.
//
// Banks are read through a cache the samplers of a graph share: a bank that
// another sampler plays already is not read again. A bank asked for with
// loadBankWhenNeeded is read at the sampler's first call that needs it (a
// note, a message, its instrument list), never by the audio thread.
//
// Offline a sampler may render on several FluidSynths side by side (its
// parts): each of the sixteen channels plays on part channel % parts, every
// part renders its own voices, reverb and chorus on a thread of its own, and
// the parts are added in their order. The effects are linear, so the sum is
// the one synth's sound to the rounding of the last bit (a part's voices
// count against its own polyphony, which a score would have to pass 256
// voices to notice). Such a sampler makes its FluidSynths and threads at its
// first call that needs them: an offline render's samplers that play nothing
// cost nothing. One part is the live way: one synth, made at once, no thread.
//
// Most scores use one or two of the six samplers. A sampler whose output has
// stayed below sleepLevel (about -140 dB) for sleepAfterSeconds since the last
// call made to it sleeps: it renders silence without running FluidSynth until
// the next call wakes it, in time for that call's block. Notes still held but
// silent (a channel at volume 0) wait while it sleeps and go on when it wakes.
class SamplerSynth : public SamplerDevice {
public:
    // FluidSynth channels per sampler: 16 channels of 4 pitch classes.
    static constexpr int32_t synthChannels = 16 * pitchClasses;
    static constexpr float sleepLevel = 1.0e-7f;
    static constexpr double sleepAfterSeconds = 2.0;
    // FluidSynth's own default gain, so a score renders at the level the
    // FluidSynth command line gives the same MIDI file and bank (a forte
    // string quartet peaks near -25 dBFS, a 40-staff tutti near -12). The
    // 20 dB left above is the headroom a full orchestra needs; the graph's
    // limiter only catches what would still pass -1 dBFS.
    static constexpr double synthGain = 0.2;

    // Why no sampler can sound here (FluidSynth cannot be loaded); empty when they can.
    static std::string unavailableReason();

    // Without a cache the sampler reads its banks through one of its own.
    // `parts` (1 to 16) FluidSynths share the channels (offline rendering).
    explicit SamplerSynth(double sampleRate, std::shared_ptr<SoundBankCache> banks = nullptr, int32_t parts = 1);
    ~SamplerSynth() override;
    SamplerSynth(const SamplerSynth&) = delete;
    SamplerSynth& operator=(const SamplerSynth&) = delete;

    void sendChannelMessage(uint8_t status, uint8_t data1, uint8_t data2) override;
    void startNote(int32_t channel, int32_t key, int32_t velocity, float pitch, int32_t pitchClass) override;
    void stopNote(int32_t channel, int32_t key, int32_t pitchClass) override;
    bool loadBank(const std::string& path) override;
    void loadBankWhenNeeded(const std::string& path) override;
    std::vector<SamplerInstrument> instruments() const override;
    void setUsesInternalReverb(bool on) override;

    // The FluidSynth channel of a channel's pitch class.
    static int32_t synthChannel(int32_t channel, int32_t pitchClass) { return channel * pitchClasses + pitchClass; }
    int32_t parts() const { return m_partCount; }
    // The part that plays a channel (0-15).
    int32_t partOf(int32_t channel) const { return channel % m_partCount; }
    // Overwrites `frames` frames of each side. Audio thread.
    void render(float* left, float* right, int frames) noexcept;
    // Voices sounding now (for tests and the level of activity).
    int32_t activeVoices() const;
    // The bank played, or to be read when first needed.
    const std::string& bankPath() const { return m_bankPath; }
    bool bankPending() const { return m_bankPending; }
    SoundBankCache& bankCache() { return *m_banks; }
    // Whether the FluidSynths are made (at once for one part, else at the
    // first call that needs them).
    bool synthsMade() const { return m_made.load(std::memory_order_relaxed); }
    // Whether the last render found the sampler asleep.
    bool asleep() const { return m_quietFrames.load(std::memory_order_relaxed) >= m_sleepAfterFrames; }

private:
    // Every call that may change what FluidSynth renders wakes the sampler
    // first, so the render that takes the call's event is a real one.
    void wake() { m_woken.store(true, std::memory_order_release); }

    // Reads the bank asked for when needed, if it is not read yet.
    void ensureBank() const;
    // Makes the FluidSynths (and the parts' threads) if they are not made yet.
    void ensureSynths() const;
    // The part's FluidSynth, once made; null before (or without the library).
    ::_fluid_synth_t* synthOf(int32_t part) const;
    // Renders the parts side by side and adds them into `left` and `right`.
    void renderParts(float* left, float* right, int frames) noexcept;

    struct Synth;
    struct Side;
    std::shared_ptr<SoundBankCache> m_banks;
    double m_sampleRate;
    int32_t m_partCount;
    mutable std::vector<std::unique_ptr<Synth>> m_parts;
    // Whether the FluidSynths are made: the audio thread renders only then.
    mutable std::atomic<bool> m_made {false};
    // FluidSynth starts with its reverb on.
    mutable bool m_internalReverb = true;
    mutable std::unique_ptr<Side> m_side;
    mutable std::string m_bankPath;
    mutable bool m_bankPending = false;
    int64_t m_sleepAfterFrames;
    std::atomic<bool> m_woken {true};
    // Frames rendered below sleepLevel since the last wake; the audio thread's.
    std::atomic<int64_t> m_quietFrames {0};
};

}  // namespace tessarel
