#include "app/ProgramSound.h"

#include <vector>

#include "devices/AudioSystem.h"
#include "devices/DLSAudioSystem.h"
#include "devices/DLSController.h"
#include "document/playback/Player.h"
#include "platform/SystemLog.h"
#include "platform/audio/AudioGraph.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/audio/RtAudioOutput.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

std::string programSoundBackendTitle(AudioOutput::Backend backend)
{
    switch (backend) {
    case AudioOutput::Backend::jack: return "JACK";
    case AudioOutput::Backend::pulse: return "PulseAudio";
    case AudioOutput::Backend::alsa: return "ALSA";
    default: return "the default device";
    }
}

}  // namespace

ProgramSound::ProgramSound(TimerService& timers, AudioOutput::Backend backend)
    : m_timers(timers)
{
    using Backend = AudioOutput::Backend;
    const std::vector<Backend> tried = backend == Backend::any ? std::vector<Backend> {Backend::jack, Backend::pulse, Backend::alsa}
                                       : backend == Backend::none ? std::vector<Backend> {}
                                                                  : std::vector<Backend> {backend};
    if (tried.empty())
        m_outputProblem = "no sound device was asked for";
    // The graph plays at the device's own rate: a JACK server or a card
    // refuses a stream at another one. A backend that lists a device but
    // does not open (a sound server that is not running) gives way to the next.
    const auto note = [this](const std::string& backendTitle, const std::string& error) {
        m_outputProblem += (m_outputProblem.empty() ? "" : "; ") + backendTitle + ": " +
                           (error.empty() ? std::string("no output device") : error);
    };
    for (const Backend each : tried) {
        auto candidate = std::make_unique<RtAudioOutput>(each);
        const unsigned int deviceRate = candidate->deviceSampleRate();
        if (deviceRate == 0) {
            note(programSoundBackendTitle(each), candidate->error());
            continue;
        }
        if (m_graph == nullptr || m_graph->sampleRate() != static_cast<double>(deviceRate))
            makeGraph(static_cast<double>(deviceRate));
        if (candidate->start(*m_graph)) {
            m_output = std::move(candidate);
            break;
        }
        note(programSoundBackendTitle(each), candidate->error());
    }
    if (m_graph == nullptr)
        makeGraph(defaultSampleRate);
    if (m_output == nullptr) {
        m_output = std::make_unique<NullAudioOutput>();
        m_output->start(*m_graph);
    }
    if (!hasDevice())
        systemLog("TessarelPro: no sound device (" + m_outputProblem + "); playback runs without sound output");
}

void ProgramSound::makeGraph(double sampleRate)
{
    m_dlsController.reset();
    m_graph = std::make_unique<AudioGraph>(sampleRate);
    m_dlsController = std::make_unique<DLSController>(m_graph.get(), &m_timers);
    m_dlsController->buildSoundFonts();
}

ProgramSound::~ProgramSound()
{
    // The device's thread renders the graph: it stops before the graph goes.
    m_output->stop();
    m_output.reset();
    m_dlsController.reset();
    m_graph.reset();
}

bool ProgramSound::hasDevice() const
{
    return m_output->isRunning() && m_output->backendName() != "none";
}

void ProgramSound::applyPreferences(const Preferences& preferences)
{
    m_dlsController->applyStoredReverbSettings(
        preferences.externalReverb(), preferences.getReverbType(), preferences.getReverbMix());
}

void ProgramSound::attach(Player& player)
{
    PerformanceDevices devices = player.devices();
    devices.modules = m_dlsController.get();
    player.setDevices(devices);
    player.setTimers(&m_timers);
    player.setSoundFileOutput(m_dlsController.get());
    if (hasDevice())
        player.setRecordingGraph(m_graph.get());
    else
        player.setRecordingGraph(nullptr, "no sound device plays the score (" + m_outputProblem + ")");
}

void ProgramSound::prefetchBanks()
{
    m_graph->bankCache().prefetch(DLSAudioSystem::systemBankPath());
}

void ProgramSound::attachChains(Player& player)
{
    PerformanceDevices devices = player.devices();
    for (int32_t chain = 0; chain < PerformanceDevices::chainCount; ++chain)
        devices.chains[static_cast<std::size_t>(chain)] = m_dlsController->audioSystemAt(chain);
    player.setDevices(devices);
}

void ProgramSound::detach(Player& player)
{
    PerformanceDevices devices = player.devices();
    if (devices.modules == m_dlsController.get())
        devices.modules = nullptr;
    for (InstrumentChain*& chain : devices.chains)
        chain = nullptr;
    player.setDevices(devices);
    player.releaseSoundfilePlayers();
    player.setSoundFileOutput(nullptr);
    player.stopRecording();
    player.setRecordingGraph(nullptr);
}

}  // namespace tessarel
