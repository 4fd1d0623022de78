#include "platform/audio/SamplerSynth.h"

#include "platform/SystemLog.h"
#include "platform/audio/FluidSynthCalls.h"

#include <algorithm>
#include <cmath>
#include <mutex>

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
    // Unloads the bank played and loads the file; false (no bank) when it does not load.
    bool replaceBank(const std::string& path);
};

std::string SamplerSynth::unavailableReason()
{
    return fluid().error;
}

SamplerSynth::SamplerSynth(double sampleRate, std::shared_ptr<SoundBankCache> banks)
    : m_banks(banks != nullptr ? std::move(banks) : std::make_shared<SoundBankCache>())
    , m_synth(std::make_unique<Synth>())
    , m_sleepAfterFrames(static_cast<int64_t>(sleepAfterSeconds * sampleRate))
{
    if (!fluid().error.empty()) {
        // Without the library the sampler stays silent, loads no bank and says why once.
        static std::once_flag told;
        std::call_once(told, [] { systemLog(fluid().error); });
        return;
    }
    silenceFluidSynthLogs();
    m_synth->settings = fluid().new_fluid_settings();
    fluid().fluid_settings_setnum(m_synth->settings, "synth.sample-rate", sampleRate);
    fluid().fluid_settings_setint(m_synth->settings, "synth.midi-channels", synthChannels);
    // Bank select MSB and LSB both count, as the sampler instrument ids carry both.
    fluid().fluid_settings_setstr(m_synth->settings, "synth.midi-bank-select", "mma");
    // One thread: the graph renders the six samplers in turn on its own, and
    // FluidSynth's helper threads would wait busily between blocks.
    fluid().fluid_settings_setint(m_synth->settings, "synth.cpu-cores", 1);
    fluid().fluid_settings_setnum(m_synth->settings, "synth.gain", synthGain);
    m_synth->synth = fluid().new_fluid_synth(m_synth->settings);
    m_banks->serve(m_synth->synth);
    // FluidSynth makes every sixteenth channel from 9 a drum channel; ours are
    // the four of channel 10.
    for (int32_t channel = 0; channel < synthChannels; ++channel) {
        const bool drums = channel / pitchClasses == samplerDrumChannel;
        fluid().fluid_synth_set_channel_type(m_synth->synth, channel, drums ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
        // One key tuning per FluidSynth channel (tuning bank 0, program = the
        // channel), equal-tempered until a note retunes its key.
        fluid().fluid_synth_activate_key_tuning(m_synth->synth, 0, channel, "key", nullptr, 0);
        fluid().fluid_synth_activate_tuning(m_synth->synth, channel, 0, channel, 0);
    }
}

SamplerSynth::~SamplerSynth()
{
    if (m_synth->synth != nullptr)
        fluid().delete_fluid_synth(m_synth->synth);
    if (m_synth->settings != nullptr)
        fluid().delete_fluid_settings(m_synth->settings);
}

void SamplerSynth::sendChannelMessage(uint8_t status, uint8_t data1, uint8_t data2)
{
    ensureBank();
    wake();
    fluid_synth_t* synth = m_synth->synth;
    if (synth == nullptr)
        return;
    const int32_t channel = status & 0x0F;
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
    if (m_synth->synth == nullptr)
        return;
    const int synthChan = synthChannel(channel, pitchClass);
    fluid().fluid_synth_noteoff(m_synth->synth, synthChan, key);
    const int keys[1] = {key};
    const double cents[1] = {static_cast<double>(pitch) * 100.0};
    fluid().fluid_synth_tune_notes(m_synth->synth, 0, synthChan, 1, keys, cents, 0);
    fluid().fluid_synth_noteon(m_synth->synth, synthChan, key, std::clamp(velocity, 1, 127));
}

void SamplerSynth::stopNote(int32_t channel, int32_t key, int32_t pitchClass)
{
    if (channel < 0 || channel > 15 || key < 0 || key > 127 || pitchClass < 0 || pitchClass >= pitchClasses)
        return;
    wake();
    if (m_synth->synth == nullptr)
        return;
    fluid().fluid_synth_noteoff(m_synth->synth, synthChannel(channel, pitchClass), key);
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
    wake();
    m_bankPending = false;
    const bool loaded = m_synth->replaceBank(path);
    m_bankPath = loaded ? path : std::string();
    return loaded;
}

void SamplerSynth::loadBankWhenNeeded(const std::string& path)
{
    if (!m_bankPending && m_synth->bankId >= 0 && m_bankPath == path)
        return;
    m_bankPath = path;
    m_bankPending = true;
}

void SamplerSynth::ensureBank() const
{
    if (!m_bankPending)
        return;
    m_bankPending = false;
    if (!m_synth->replaceBank(m_bankPath))
        m_bankPath.clear();
}

std::vector<SamplerInstrument> SamplerSynth::instruments() const
{
    ensureBank();
    std::vector<SamplerInstrument> found;
    fluid_sfont_t* bank = m_synth->bankId >= 0 ? fluid().fluid_synth_get_sfont_by_id(m_synth->synth, m_synth->bankId) : nullptr;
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
    if (m_synth->synth == nullptr)
        return;
    fluid().fluid_synth_reverb_on(m_synth->synth, -1, on ? 1 : 0);
}

void SamplerSynth::render(float* left, float* right, int frames) noexcept
{
    int64_t quiet = m_quietFrames.load(std::memory_order_relaxed);
    if (m_woken.exchange(false, std::memory_order_acq_rel) && m_synth->synth != nullptr) {
        quiet = 0;
    } else if (quiet >= m_sleepAfterFrames || m_synth->synth == nullptr) {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return;
    }
    fluid().fluid_synth_write_float(m_synth->synth, frames, left, 0, 1, right, 0, 1);
    float peak = 0.0f;
    for (int frame = 0; frame < frames; ++frame)
        peak = std::max({peak, std::fabs(left[frame]), std::fabs(right[frame])});
    m_quietFrames.store(peak < sleepLevel ? quiet + frames : 0, std::memory_order_relaxed);
}

int32_t SamplerSynth::activeVoices() const
{
    return m_synth->synth != nullptr ? fluid().fluid_synth_get_active_voice_count(m_synth->synth) : 0;
}

}  // namespace tessarel
