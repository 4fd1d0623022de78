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
    // The writer takes the blocks a batch at a time: one write of 16 blocks
    // rather than 16 small ones, the file's bytes the same.
    constexpr int batchBlocks = 16;
    std::vector<float> buffer(2 * block * batchBlocks);
    int batched = 0;
    const auto flush = [&] {
        if (batched > 0 && writer != nullptr && !m_writeFailed
            && !writer->write(buffer.data(), static_cast<uint64_t>(batched) * block))
            m_writeFailed = true;
        batched = 0;
        return !m_writeFailed;
    };
    const auto maxFrames = static_cast<uint64_t>(maxSeconds * m_graph.sampleRate());
    const auto tailFrames = static_cast<uint64_t>(tailSeconds * m_graph.sampleRate());
    uint64_t endAt = 0;
    bool ending = false;
    m_clock.settle();
    runPosted();
    while (m_frames < maxFrames && (!ending || m_frames < endAt)) {
        m_graph.renderInterleaved(buffer.data() + 2 * static_cast<std::ptrdiff_t>(batched) * block, block);
        m_frames += block;
        if (++batched == batchBlocks && !flush())
            break;
        m_clock.framesRendered(block);
        runPosted();
        if (!ending && finished && finished()) {
            ending = true;
            endAt = m_frames + tailFrames;
        }
    }
    flush();
    return m_frames;
}

}  // namespace tessarel
