#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace tessarel {

// Renders the graph in blocks on a thread of its own at the real-time pace and
// drops the frames: playback, the meters and the recorder go on without a device.
class NullAudioOutput : public AudioOutput {
public:
    ~NullAudioOutput() override;
    bool start(AudioGraph& graph) override;
    void stop() override;
    bool isRunning() const override { return m_thread.joinable(); }
    std::string backendName() const override { return "none"; }
    const std::string& error() const override { return m_error; }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop {false};
    std::string m_error;
};

}  // namespace tessarel
