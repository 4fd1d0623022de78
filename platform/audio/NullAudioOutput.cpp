/*
 * Keeps the graph rendering without a device: start() launches a thread that renders a block and
 * sleeps until the next is due, and stop() raises a flag and joins it. The thread holds the graph
 * by reference, so the graph must outlive it.
 */
#include "platform/audio/NullAudioOutput.h"

#include <chrono>

#include "platform/audio/AudioGraph.h"

namespace tessarel {

NullAudioOutput::~NullAudioOutput()
{
    stop();
}

bool NullAudioOutput::start(AudioGraph& graph)
{
    if (m_thread.joinable())
        return true;
    // An earlier stop() leaves the flag raised, which would end the new thread at once.
    m_stop.store(false);
    m_thread = std::thread([this, &graph] {
        constexpr int frames = 512;
        std::vector<float> buffer(2 * frames);
        const auto period = std::chrono::duration<double>(frames / graph.sampleRate());
        auto due = std::chrono::steady_clock::now();
        while (!m_stop.load()) {
            graph.renderInterleaved(buffer.data(), frames);
            // Counting from the last deadline, not from now, keeps late wake-ups from adding up.
            due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
            std::this_thread::sleep_until(due);
        }
    });
    return true;
}

void NullAudioOutput::stop()
{
    m_stop.store(true);
    if (m_thread.joinable())
        m_thread.join();
}

}  // namespace tessarel
