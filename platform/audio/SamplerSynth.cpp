#include "platform/audio/SamplerSynth.h"

#include "platform/SystemLog.h"
#include "platform/audio/FluidSynthCalls.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace tessarel {

namespace {

const FluidSynthCalls& fluid()
{
    return FluidSynthCalls::shared();
}

// FluidSynth prints its warnings to the terminal unless told otherwise; a
// bank that does not load is our caller's answer to report.
void silenceFluidSynthLogs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid().fluid_set_log_function(level, nullptr, nullptr);
    });
}

constexpr int samplerDrumChannel = 9;

}  // namespace

struct SamplerSynth::Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    int bankId = -1;
    // A part's frames before they are added (the parts after the first).
    std::vector<float> left, right;
    // Unloads the bank played and loads the file; false (no bank) when it does not load.
    bool replaceBank(const std::string& path);
};

// The parts' threads and the block they render. The renderer sets the block
// and raises the generation; every thread (the renderer's too) takes the
// parts one at a time from `next` and counts them `done`. A helper the
// system has not run yet leaves its part to the others, so a loaded machine
// waits for no thread: only a part being rendered is waited for.
struct SamplerSynth::Side {
    static constexpr int maxFrames = 1024;
    std::atomic<uint64_t> generation {0};
    std::atomic<int32_t> next {0};
    std::atomic<int32_t> done {0};
    std::atomic<bool> ending {false};
    int frames = 0;
    std::vector<std::thread> threads;
};

namespace {

// A helper looks for the next block this long before it sleeps: the
// renderer's next block comes within some tens of microseconds.
constexpr std::chrono::microseconds samplerSpinTime {200};
// The renderer looks this many times for a helper's part before it yields.
constexpr int samplerSpins = 4000;

inline void samplerPause()
{
#if defined(__SSE2__)
    _mm_pause();
#endif
}

}  // namespace

std::string SamplerSynth::unavailableReason()
{
    return fluid().error;
}

SamplerSynth::SamplerSynth(double sampleRate, std::shared_ptr<SoundBankCache> banks, int32_t parts)
    : m_banks(banks != nullptr ? std::move(banks) : std::make_shared<SoundBankCache>())
    , m_sampleRate(sampleRate)
    , m_partCount(std::clamp(parts, 1, 16))
    , m_sleepAfterFrames(static_cast<int64_t>(sleepAfterSeconds * sampleRate))
{
    if (!fluid().error.empty()) {
        // Without the library the sampler stays silent, loads no bank and says why once.
        static std::once_flag told;
        std::call_once(told, [] { systemLog(fluid().error); });
        return;
    }
    silenceFluidSynthLogs();
    // One part plays live: made at once, as a sound device's thread may ask at any time.
    if (m_partCount == 1)
        ensureSynths();
}

void SamplerSynth::ensureSynths() const
{
    if (m_made.load(std::memory_order_relaxed) || !fluid().error.empty())
        return;
    for (int32_t part = 0; part < m_partCount; ++part) {
        auto made = std::make_unique<Synth>();
        made->settings = fluid().new_fluid_settings();
        fluid().fluid_settings_setnum(made->settings, "synth.sample-rate", m_sampleRate);
        fluid().fluid_settings_setint(made->settings, "synth.midi-channels", synthChannels);
        // Bank select MSB and LSB both count, as the sampler instrument ids carry both.
        fluid().fluid_settings_setstr(made->settings, "synth.midi-bank-select", "mma");
        // One thread: the graph renders the six samplers in turn on its own, and
        // FluidSynth's helper threads would wait busily between blocks.
        fluid().fluid_settings_setint(made->settings, "synth.cpu-cores", 1);
        fluid().fluid_settings_setnum(made->settings, "synth.gain", synthGain);
        made->synth = fluid().new_fluid_synth(made->settings);
        m_banks->serve(made->synth);
        // FluidSynth makes every sixteenth channel from 9 a drum channel; ours are
        // the four of channel 10.
        for (int32_t channel = 0; channel < synthChannels; ++channel) {
            const bool drums = channel / pitchClasses == samplerDrumChannel;
            fluid().fluid_synth_set_channel_type(made->synth, channel, drums ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
            // One key tuning per FluidSynth channel (tuning bank 0, program = the
            // channel), equal-tempered until a note retunes its key.
            fluid().fluid_synth_activate_key_tuning(made->synth, 0, channel, "key", nullptr, 0);
            fluid().fluid_synth_activate_tuning(made->synth, channel, 0, channel, 0);
        }
        fluid().fluid_synth_reverb_on(made->synth, -1, m_internalReverb ? 1 : 0);
        if (part > 0) {
            made->left.assign(Side::maxFrames, 0.0f);
            made->right.assign(Side::maxFrames, 0.0f);
        }
        m_parts.push_back(std::move(made));
    }
    if (m_partCount > 1) {
        m_side = std::make_unique<Side>();
        auto* self = const_cast<SamplerSynth*>(this);
        for (int32_t helper = 1; helper < m_partCount; ++helper)
            m_side->threads.emplace_back([self] {
#if defined(__SSE__)
                // As the graph renders (AudioGraph::renderInterleaved): denormal
                // numbers flushed to zero, so a part sounds the same on any thread.
                _mm_setcsr(_mm_getcsr() | 0x8040u);
#endif
                Side& side = *self->m_side;
                uint64_t seen = 0;
                for (;;) {
                    const auto spinStart = std::chrono::steady_clock::now();
                    for (int spin = 0; side.generation.load(std::memory_order_acquire) == seen; ++spin) {
                        samplerPause();
                        if (spin % 64 == 63 && std::chrono::steady_clock::now() - spinStart > samplerSpinTime)
                            break;
                    }
                    if (side.generation.load(std::memory_order_acquire) == seen)
                        side.generation.wait(seen, std::memory_order_acquire);
                    seen = side.generation.load(std::memory_order_acquire);
                    if (side.ending.load(std::memory_order_acquire))
                        return;
                    for (int32_t part = side.next.fetch_add(1, std::memory_order_acq_rel); part < self->m_partCount;
                         part = side.next.fetch_add(1, std::memory_order_acq_rel)) {
                        Synth& mine = *self->m_parts[static_cast<std::size_t>(part)];
                        fluid().fluid_synth_write_float(
                            mine.synth, side.frames, mine.left.data(), 0, 1, mine.right.data(), 0, 1);
                        side.done.fetch_add(1, std::memory_order_acq_rel);
                    }
                }
            });
    }
    m_made.store(true, std::memory_order_release);
}

::_fluid_synth_t* SamplerSynth::synthOf(int32_t part) const
{
    return m_made.load(std::memory_order_relaxed) ? m_parts[static_cast<std::size_t>(part)]->synth : nullptr;
}

SamplerSynth::~SamplerSynth()
{
    if (m_side) {
        m_side->ending.store(true, std::memory_order_release);
        m_side->generation.fetch_add(1, std::memory_order_acq_rel);
        m_side->generation.notify_all();
        for (std::thread& thread : m_side->threads)
            thread.join();
    }
    for (const auto& part : m_parts) {
        if (part->synth != nullptr)
            fluid().delete_fluid_synth(part->synth);
        if (part->settings != nullptr)
            fluid().delete_fluid_settings(part->settings);
    }
}

void SamplerSynth::sendChannelMessage(uint8_t status, uint8_t data1, uint8_t data2)
{
    ensureBank();
    wake();
    const int32_t channel = status & 0x0F;
    fluid_synth_t* synth = synthOf(partOf(channel));
    if (synth == nullptr)
        return;
    const uint8_t kind = status & 0xF0;
    if (kind == 0x90 && data2 != 0) {
        startNote(channel, data1 & 0x7F, data2 & 0x7F, static_cast<float>(data1 & 0x7F), 0);
        return;
    }
    if (kind == 0x80 || kind == 0x90) {
        stopNote(channel, data1 & 0x7F, 0);
        return;
    }
    for (int32_t pitchClass = 0; pitchClass < pitchClasses; ++pitchClass) {
        const int synthChan = synthChannel(channel, pitchClass);
        switch (kind) {
        case 0xA0: fluid().fluid_synth_key_pressure(synth, synthChan, data1 & 0x7F, data2 & 0x7F); break;
        case 0xB0: fluid().fluid_synth_cc(synth, synthChan, data1 & 0x7F, data2 & 0x7F); break;
        case 0xC0: fluid().fluid_synth_program_change(synth, synthChan, data1 & 0x7F); break;
        case 0xD0: fluid().fluid_synth_channel_pressure(synth, synthChan, data1 & 0x7F); break;
        case 0xE0: fluid().fluid_synth_pitch_bend(synth, synthChan, (data1 & 0x7F) | ((data2 & 0x7F) << 7)); break;
        default: return;
        }
    }
}

void SamplerSynth::startNote(int32_t channel, int32_t key, int32_t velocity, float pitch, int32_t pitchClass)
{
    if (channel < 0 || channel > 15 || key < 0 || key > 127 || pitchClass < 0 || pitchClass >= pitchClasses)
        return;
    ensureBank();
    wake();
    fluid_synth_t* synth = synthOf(partOf(channel));
    if (synth == nullptr)
        return;
    const int synthChan = synthChannel(channel, pitchClass);
    fluid().fluid_synth_noteoff(synth, synthChan, key);
    const int keys[1] = {key};
    const double cents[1] = {static_cast<double>(pitch) * 100.0};
    fluid().fluid_synth_tune_notes(synth, 0, synthChan, 1, keys, cents, 0);
    fluid().fluid_synth_noteon(synth, synthChan, key, std::clamp(velocity, 1, 127));
}

void SamplerSynth::stopNote(int32_t channel, int32_t key, int32_t pitchClass)
{
    if (channel < 0 || channel > 15 || key < 0 || key > 127 || pitchClass < 0 || pitchClass >= pitchClasses)
        return;
    wake();
    // A sampler whose synths are not made has no note to stop.
    if (fluid_synth_t* synth = synthOf(partOf(channel)); synth != nullptr)
        fluid().fluid_synth_noteoff(synth, synthChannel(channel, pitchClass), key);
}

bool SamplerSynth::Synth::replaceBank(const std::string& path)
{
    if (synth == nullptr)
        return false;
    if (bankId >= 0) {
        fluid().fluid_synth_sfunload(synth, bankId, 1);
        bankId = -1;
    }
    const int id = fluid().fluid_synth_sfload(synth, path.c_str(), 1);
    if (id == FLUID_FAILED)
        return false;
    bankId = id;
    return true;
}

bool SamplerSynth::loadBank(const std::string& path)
{
    ensureSynths();
    wake();
    m_bankPending = false;
    bool loaded = m_made.load(std::memory_order_relaxed);
    // Every part plays the bank (the cache reads it once).
    for (const auto& part : m_parts)
        loaded = part->replaceBank(path) && loaded;
    m_bankPath = loaded ? path : std::string();
    return loaded;
}

void SamplerSynth::loadBankWhenNeeded(const std::string& path)
{
    if (!m_bankPending && !m_parts.empty() && m_parts.front()->bankId >= 0 && m_bankPath == path)
        return;
    m_bankPath = path;
    m_bankPending = true;
}

void SamplerSynth::ensureBank() const
{
    ensureSynths();
    if (!m_bankPending)
        return;
    m_bankPending = false;
    bool loaded = m_made.load(std::memory_order_relaxed);
    for (const auto& part : m_parts)
        loaded = part->replaceBank(m_bankPath) && loaded;
    if (!loaded)
        m_bankPath.clear();
}

std::vector<SamplerInstrument> SamplerSynth::instruments() const
{
    ensureBank();
    std::vector<SamplerInstrument> found;
    // Every part holds the same bank: the first answers.
    const Synth* first = m_parts.empty() ? nullptr : m_parts.front().get();
    fluid_sfont_t* bank = first != nullptr && first->bankId >= 0
        ? fluid().fluid_synth_get_sfont_by_id(first->synth, first->bankId) : nullptr;
    if (bank == nullptr)
        return found;
    fluid().fluid_sfont_iteration_start(bank);
    while (fluid_preset_t* preset = fluid().fluid_sfont_iteration_next(bank)) {
        // FluidSynth numbers banks MSB × 128 + LSB.
        const uint32_t bankNumber = static_cast<uint32_t>(fluid().fluid_preset_get_banknum(preset));
        const uint32_t msb = (bankNumber >> 7) & 0x7F;
        const uint32_t lsb = bankNumber & 0x7F;
        const uint32_t program = static_cast<uint32_t>(fluid().fluid_preset_get_num(preset)) & 0x7F;
        const char* name = fluid().fluid_preset_get_name(preset);
        found.push_back({(msb << 16) | (lsb << 8) | program, name != nullptr ? name : ""});
    }
    return found;
}

void SamplerSynth::setUsesInternalReverb(bool on)
{
    wake();
    m_internalReverb = on;
    // Synths not made yet take it when they are.
    for (const auto& part : m_parts)
        if (part->synth != nullptr)
            fluid().fluid_synth_reverb_on(part->synth, -1, on ? 1 : 0);
}

void SamplerSynth::renderParts(float* left, float* right, int frames) noexcept
{
    Side& side = *m_side;
    Synth& first = *m_parts.front();
    for (int done = 0; done < frames;) {
        const int block = std::min(frames - done, Side::maxFrames);
        side.frames = block;
        side.done.store(0, std::memory_order_relaxed);
        // The first synth is the renderer's own, straight into the output; the others
        // go to whichever thread takes them first.
        side.next.store(1, std::memory_order_release);
        side.generation.fetch_add(1, std::memory_order_acq_rel);
        side.generation.notify_all();
        fluid().fluid_synth_write_float(first.synth, block, left + done, 0, 1, right + done, 0, 1);
        int32_t taken = 1;
        for (int32_t part = side.next.fetch_add(1, std::memory_order_acq_rel); part < m_partCount;
             part = side.next.fetch_add(1, std::memory_order_acq_rel)) {
            Synth& mine = *m_parts[static_cast<std::size_t>(part)];
            fluid().fluid_synth_write_float(mine.synth, block, mine.left.data(), 0, 1, mine.right.data(), 0, 1);
            ++taken;
        }
        // The parts a helper took are being rendered now: wait for them.
        for (int spin = 0; side.done.load(std::memory_order_acquire) + taken < m_partCount; ++spin) {
            if (spin < samplerSpins)
                samplerPause();
            else
                std::this_thread::yield();
        }
        // The parts in their order, whoever rendered them.
        for (int32_t part = 1; part < m_partCount; ++part) {
            const Synth& mine = *m_parts[static_cast<std::size_t>(part)];
            for (int frame = 0; frame < block; ++frame) {
                left[done + frame] += mine.left[static_cast<std::size_t>(frame)];
                right[done + frame] += mine.right[static_cast<std::size_t>(frame)];
            }
        }
        done += block;
    }
}

void SamplerSynth::render(float* left, float* right, int frames) noexcept
{
    int64_t quiet = m_quietFrames.load(std::memory_order_relaxed);
    const bool made = m_made.load(std::memory_order_acquire);
    if (m_woken.exchange(false, std::memory_order_acq_rel) && made) {
        quiet = 0;
    } else if (quiet >= m_sleepAfterFrames || !made) {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return;
    }
    if (m_partCount == 1)
        fluid().fluid_synth_write_float(m_parts.front()->synth, frames, left, 0, 1, right, 0, 1);
    else
        renderParts(left, right, frames);
    float peak = 0.0f;
    for (int frame = 0; frame < frames; ++frame)
        peak = std::max({peak, std::fabs(left[frame]), std::fabs(right[frame])});
    m_quietFrames.store(peak < sleepLevel ? quiet + frames : 0, std::memory_order_relaxed);
}

int32_t SamplerSynth::activeVoices() const
{
    int32_t voices = 0;
    for (int32_t part = 0; part < m_partCount; ++part)
        if (fluid_synth_t* synth = synthOf(part))
            voices += fluid().fluid_synth_get_active_voice_count(synth);
    return voices;
}

}  // namespace tessarel
