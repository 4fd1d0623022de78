#pragma once

#include <memory>

#include "platform/audio/AudioOutput.h"

namespace tessarel {

// The graph on a sound device through RtAudio 5 (JACK, PulseAudio, ALSA;
// PipeWire through its Pulse or JACK service): 32-bit float stereo, 256-frame
// buffers, the graph's rate. The device's callback is the graph's render. A
// JACK stream joins the server JACK_DEFAULT_SERVER names (or the default one).
class RtAudioOutput : public AudioOutput {
public:
    explicit RtAudioOutput(Backend backend);
    ~RtAudioOutput() override;
    bool start(AudioGraph& graph) override;
    void stop() override;
    bool isRunning() const override;
    std::string backendName() const override;
    const std::string& error() const override { return m_error; }
    // Whether the backend is built into RtAudio and finds an output device.
    bool hasOutputDevice();
    // The rate the device start() would open plays at (a JACK server's own
    // rate, a sound card's preferred one); 0 without a device. A graph made
    // at this rate opens where another rate would be refused.
    unsigned int deviceSampleRate();

private:
    struct Stream;
    // The default output device, else the first with two output channels.
    unsigned int chosenDevice();
    Backend m_backend;
    std::unique_ptr<Stream> m_stream;
    std::string m_error;
};

}  // namespace tessarel
