/*
 * Plays the graph through one RtAudio backend, whose callback pulls the frames. hasOutputDevice()
 * creates the RtAudio object on demand, and chosenDevice() relies on it, so start() and
 * deviceSampleRate() call the check first. RtAudio's exceptions end here as a message in m_error
 * and a false or zero result. AudioOutput::open() tries backends in order and falls back on the
 * output without a device.
 */
#include "platform/audio/RtAudioOutput.h"

#include <rtaudio/RtAudio.h>

#include <filesystem>

#include "platform/audio/AudioGraph.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/midi/JackServerProbe.h"

namespace tessarel {

namespace {

// Where the kernel shows the sound cards.
constexpr const char* rtAudioSoundDevices = "/dev/snd";

// Backend::any has no case of its own and becomes UNSPECIFIED, which leaves the choice to RtAudio.
RtAudio::Api rtAudioApiFor(AudioOutput::Backend backend)
{
    switch (backend) {
    case AudioOutput::Backend::jack: return RtAudio::UNIX_JACK;
    case AudioOutput::Backend::pulse: return RtAudio::LINUX_PULSE;
    case AudioOutput::Backend::alsa: return RtAudio::LINUX_ALSA;
    default: return RtAudio::UNSPECIFIED;
    }
}

// The last argument is the graph pointer that start() gave to openStream(). Samples are
// interleaved because start() sets no flag asking otherwise, and returning 0 keeps the stream
// running.
int rtAudioRender(void* output, void*, unsigned int frames, double, RtAudioStreamStatus, void* graph)
{
    static_cast<AudioGraph*>(graph)->renderInterleaved(static_cast<float*>(output), static_cast<int>(frames));
    return 0;
}

// RtAudio 5 reports through exceptions and, for warnings, the terminal; its
// error callback keeps them quiet.
void rtAudioQuietErrors(RtAudioError::Type, const std::string&) {}

}  // namespace

// Keeps RtAudio's header out of the class's own header. The pointer inside stays null until
// hasOutputDevice() fills it, so stop(), isRunning() and backendName() test it first.
struct RtAudioOutput::Stream {
    std::unique_ptr<RtAudio> audio;
};

RtAudioOutput::RtAudioOutput(Backend backend)
    : m_backend(backend)
    , m_stream(std::make_unique<Stream>())
{
}

RtAudioOutput::~RtAudioOutput()
{
    stop();
}

bool RtAudioOutput::hasOutputDevice()
{
    // RtAudio asks libjack for a client at every question, and libjack
    // writes its own lines for each when no server runs: one quiet probe
    // tells first.
    if (m_backend == Backend::jack && !m_stream->audio && !JackServerProbe::serverAnswers("TessarelPro")) {
        m_error = "no JACK server answered";
        return false;
    }
    // Without the kernel's sound devices no card answers ALSA, whose library
    // writes a line of its own for each it looks at (a sound server reached
    // through ALSA is tried before, as itself).
    if (m_backend == Backend::alsa && !m_stream->audio && !std::filesystem::exists(rtAudioSoundDevices)) {
        m_error = std::string("no sound card (there is no ") + rtAudioSoundDevices + ")";
        return false;
    }
    try {
        if (!m_stream->audio) {
            m_stream->audio = std::make_unique<RtAudio>(rtAudioApiFor(m_backend));
            // Its warnings (a sound server that refused) are told as the
            // reason the output did not start, not on the terminal.
            m_stream->audio->showWarnings(false);
        }
        RtAudio& audio = *m_stream->audio;
        // RtAudio falls back on another API when the requested one is not built in, so the API it
        // really took has to be compared.
        if (m_backend != Backend::any && audio.getCurrentApi() != rtAudioApiFor(m_backend))
            return false;
        const unsigned int count = audio.getDeviceCount();
        for (unsigned int device = 0; device < count; ++device)
            if (audio.getDeviceInfo(device).outputChannels >= 2)
                return true;
    } catch (const RtAudioError& failure) {
        m_error = failure.getMessage();
    }
    return false;
}

unsigned int RtAudioOutput::chosenDevice()
{
    // Needs a successful hasOutputDevice() beforehand, since the pointer is not tested here.
    // RtAudio may also throw, which the callers catch.
    RtAudio& audio = *m_stream->audio;
    unsigned int chosen = audio.getDefaultOutputDevice();
    // The default device may be mono or have no outputs at all. If no device offers two channels,
    // the default is returned after all.
    if (audio.getDeviceInfo(chosen).outputChannels < 2) {
        const unsigned int count = audio.getDeviceCount();
        for (unsigned int device = 0; device < count; ++device)
            if (audio.getDeviceInfo(device).outputChannels >= 2)
                return device;
    }
    return chosen;
}

unsigned int RtAudioOutput::deviceSampleRate()
{
    if (!hasOutputDevice())
        return 0;
    try {
        const RtAudio::DeviceInfo info = m_stream->audio->getDeviceInfo(chosenDevice());
        // A preferred rate of 0 means RtAudio named none; the first listed rate then stands in,
        // and an empty list gives 0 like a missing device.
        if (info.preferredSampleRate != 0)
            return info.preferredSampleRate;
        return info.sampleRates.empty() ? 0 : info.sampleRates.front();
    } catch (const RtAudioError& failure) {
        m_error = failure.getMessage();
    }
    return 0;
}

bool RtAudioOutput::start(AudioGraph& graph)
{
    if (isRunning())
        return true;
    if (!hasOutputDevice()) {
        // An API mismatch or a device list without stereo outputs returns false without setting a
        // message, so a general one is supplied here.
        if (m_error.empty())
            m_error = "no audio output device";
        return false;
    }
    try {
        RtAudio& audio = *m_stream->audio;
        RtAudio::StreamParameters output;
        output.deviceId = chosenDevice();
        output.nChannels = 2;
        RtAudio::StreamOptions options;
        options.streamName = "TessarelPro";
        // Passed by address because RtAudio may replace it with the size the device grants. The
        // callback therefore renders the frame count it is handed, not this constant.
        unsigned int bufferFrames = AudioGraph::blockFrames;
        // The stream keeps the graph's address for its callback, so the graph must live until
        // stop() has closed the stream.
        audio.openStream(&output, nullptr, RTAUDIO_FLOAT32, static_cast<unsigned int>(graph.sampleRate()),
            &bufferFrames, rtAudioRender, &graph, &options, rtAudioQuietErrors);
        audio.startStream();
    } catch (const RtAudioError& failure) {
        m_error = failure.getMessage();
        return false;
    }
    return true;
}

void RtAudioOutput::stop()
{
    if (!m_stream->audio)
        return;
    try {
        // Running and open are tested separately because a stream can be open without running, as
        // when startStream() throws after openStream() succeeded.
        if (m_stream->audio->isStreamRunning())
            m_stream->audio->stopStream();
        if (m_stream->audio->isStreamOpen())
            m_stream->audio->closeStream();
    } catch (const RtAudioError& failure) {
        m_error = failure.getMessage();
    }
}

bool RtAudioOutput::isRunning() const
{
    return m_stream->audio && m_stream->audio->isStreamRunning();
}

std::string RtAudioOutput::backendName() const
{
    if (!m_stream->audio)
        return "none";
    // Asks RtAudio for the API in use instead of reading m_backend, which may be any and would
    // name no backend.
    switch (m_stream->audio->getCurrentApi()) {
    case RtAudio::UNIX_JACK: return "JACK";
    case RtAudio::LINUX_PULSE: return "PulseAudio";
    case RtAudio::LINUX_ALSA: return "ALSA";
    default: return RtAudio::getApiName(m_stream->audio->getCurrentApi());
    }
}

std::unique_ptr<AudioOutput> AudioOutput::open(AudioGraph& graph, Backend backend)
{
    if (backend != Backend::none) {
        // With any, each backend gets an object of its own, so a failure's reason and stream stay
        // with that attempt.
        const std::vector<Backend> tried =
            backend == Backend::any ? std::vector<Backend> {Backend::jack, Backend::pulse, Backend::alsa}
                                    : std::vector<Backend> {backend};
        for (Backend each : tried) {
            auto output = std::make_unique<RtAudioOutput>(each);
            // A candidate that fails is destroyed at the end of its turn, and its destructor
            // closes a stream left open before the next backend is tried.
            if (output->start(graph))
                return output;
        }
    }
    // Reached for Backend::none or once every attempt has failed. Its start() returns true in each
    // case, so the result needs no check.
    auto output = std::make_unique<NullAudioOutput>();
    output->start(graph);
    return output;
}

}  // namespace tessarel
