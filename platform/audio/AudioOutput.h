#pragma once

#include <memory>
#include <string>

namespace tessarel {

class AudioGraph;

// Where the audio graph's frames go live: a sound device through RtAudio, or,
// where there is none (a machine without a sound card, a test), a null output
// whose thread pulls the graph at the real-time pace and drops the frames.
class AudioOutput {
public:
    enum class Backend { any, jack, pulse, alsa, none };

    virtual ~AudioOutput() = default;
    // The graph outlives the output. False with error() when the device
    // cannot be opened.
    virtual bool start(AudioGraph& graph) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // "JACK", "PulseAudio", "ALSA" or "none".
    virtual std::string backendName() const = 0;
    virtual const std::string& error() const = 0;

    // Opens the first backend that has an output device (JACK, then
    // PulseAudio, then ALSA for `any`), else the null output; it is started.
    static std::unique_ptr<AudioOutput> open(AudioGraph& graph, Backend backend = Backend::any);
};

}  // namespace tessarel
