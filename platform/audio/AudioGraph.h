#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/FreeverbReverb.h"
#include "platform/audio/SamplerSynth.h"
#include "platform/audio/SoundBankCache.h"

namespace tessarel {

// The playback audio graph: six samplers mixed on bus 0, through the reverb
// unless the samplers' own reverb is used; sources on the master mixer's
// buses 1-6 (instrument chains) and from bus 7 on (sound files); a master mixer
// with a gain per bus and level meters; a tap for the recorder.
//
// renderInterleaved() is the audio callback (an output device's thread, or the
// offline renderer's): it neither allocates nor locks. Everything else is
// called from the control thread. Sources and the tap are held by plain
// pointers that the audio thread reads atomically; taking one away waits until
// no render still uses it, so the caller may then destroy it.
class AudioGraph {
public:
    static constexpr int32_t samplerCount = 6;
    static constexpr int32_t firstChainBus = 1;
    static constexpr int32_t firstFileBus = 7;
    static constexpr int32_t busCount = 64;
    // Frames rendered at a time; longer callbacks are rendered in blocks.
    static constexpr int32_t blockFrames = 256;
    // The master mix never goes past -1 dBFS: a limiter lowers the gain at
    // once to what keeps the loudest sample there, and gives it back over
    // about limiterReleaseSeconds. Music at a normal level never reaches it.
    static constexpr float outputCeiling = 0.891251f;
    static constexpr double limiterReleaseSeconds = 0.3;

    // `samplerParts` FluidSynths share each sampler's channels, side by side
    // (SamplerSynth): more than one only for offline rendering, which has no
    // sound device's deadline to keep.
    explicit AudioGraph(double sampleRate = 44100.0, int32_t samplerParts = 1);
    // The parts an offline render's samplers take on this machine.
    static int32_t offlineSamplerParts();
    ~AudioGraph();
    AudioGraph(const AudioGraph&) = delete;
    AudioGraph& operator=(const AudioGraph&) = delete;

    double sampleRate() const { return m_sampleRate; }
    SamplerSynth& sampler(int32_t index) { return *m_samplers[static_cast<std::size_t>(index)]; }
    // The banks the six samplers share.
    SoundBankCache& bankCache() { return *m_banks; }
    FreeverbReverb& reverb() { return m_reverb; }

    // true: the samplers' own reverb, the reverb unit out of the path.
    void setUsesSimpleReverb(bool simple);
    bool usesSimpleReverb() const { return m_simpleReverb.load(std::memory_order_relaxed); }

    // Bus 1 and above; false for bus 0 or out of range. A source already on
    // the bus is replaced (and no longer used when this returns).
    bool connect(AudioSource* source, int32_t bus);
    void disconnect(int32_t bus);
    // Takes every source off buses 7 and above.
    void disconnectFileBuses();
    bool isConnected(int32_t bus) const;
    // Master-mixer input gain of a bus (1.0 unless set; 1.0 out of range).
    float busGain(int32_t bus) const;
    void setBusGain(int32_t bus, float gain);

    void setTap(AudioTap* tap);
    void clearTap() { setTap(nullptr); }

    // Stopped, the graph renders silence and leaves the samplers alone (a bank
    // load stops it). It starts running.
    void start();
    void stop();
    bool isRunning() const { return m_running.load(); }

    // The master mixer's meters, in decibels for left (0) and right (1): the
    // average (RMS over about 300 ms) and the peak (held, falling 20 dB a
    // second). Minus infinity in silence.
    float averagePowerDb(int32_t channel) const;
    float peakPowerDb(int32_t channel) const;
    // Frames rendered since the graph was made.
    uint64_t framesRendered() const { return m_framesRendered.load(std::memory_order_relaxed); }

    // The audio callback: `frames` interleaved stereo frames.
    void renderInterleaved(float* output, int frames) noexcept;

private:
    void renderBlock(float* output, int frames) noexcept;
    void limit(float* left, float* right, int frames) noexcept;
    void waitForRenderToPass() const;

    double m_sampleRate;
    std::shared_ptr<SoundBankCache> m_banks;
    std::array<std::unique_ptr<SamplerSynth>, samplerCount> m_samplers;
    FreeverbReverb m_reverb;
    std::atomic<bool> m_simpleReverb {true};
    std::array<std::atomic<AudioSource*>, busCount> m_sources {};
    std::array<std::atomic<float>, busCount> m_gains {};
    std::atomic<AudioTap*> m_tap {nullptr};
    std::atomic<bool> m_running {true};
    std::atomic<bool> m_rendering {false};
    std::atomic<uint64_t> m_renderPasses {0};
    std::atomic<uint64_t> m_framesRendered {0};
    std::array<std::atomic<float>, 2> m_averagePower {};
    std::array<std::atomic<float>, 2> m_peakPower {};
    // The limiter's gain now (the audio thread's) and its step back towards 1 a frame.
    float m_limiterGain = 1.0f;
    float m_limiterRelease;
    // Audio-thread scratch, made once.
    std::vector<float> m_busLeft, m_busRight, m_sourceLeft, m_sourceRight, m_mixLeft, m_mixRight;
};

}  // namespace tessarel
