#include "devices/OfflineRenderer.h"

#include <vector>

#include "platform/QueuedPoster.h"
#include "platform/audio/AudioFileWriter.h"
#include "platform/audio/AudioGraph.h"
#include "playback/ConductorClock.h"

namespace tessarel {

OfflineRenderer::OfflineRenderer(AudioGraph& graph, RenderedFramesClock& clock, QueuedPoster& poster)
    : m_graph(graph)
    , m_clock(clock)
    , m_poster(poster)
{
}

void OfflineRenderer::runPosted()
{
    while (m_poster.runPending() != 0) {
    }
}

uint64_t OfflineRenderer::render(
    AudioFileWriter* writer, const std::function<bool()>& finished, double tailSeconds, double maxSeconds)
{
    constexpr int block = AudioGraph::blockFrames;
    std::vector<float> buffer(2 * block);
    const auto maxFrames = static_cast<uint64_t>(maxSeconds * m_graph.sampleRate());
    const auto tailFrames = static_cast<uint64_t>(tailSeconds * m_graph.sampleRate());
    uint64_t endAt = 0;
    bool ending = false;
    m_clock.settle();
    runPosted();
    while (m_frames < maxFrames && (!ending || m_frames < endAt)) {
        m_graph.renderInterleaved(buffer.data(), block);
        m_frames += block;
        if (writer != nullptr && !writer->write(buffer.data(), block)) {
            m_writeFailed = true;
            break;
        }
        m_clock.framesRendered(block);
        runPosted();
        if (!ending && finished && finished()) {
            ending = true;
            endAt = m_frames + tailFrames;
        }
    }
    return m_frames;
}

}  // namespace tessarel
