#pragma once

#include <cstdint>
#include <functional>

namespace tessarel {

class AudioFileWriter;
class AudioGraph;
class QueuedPoster;
class RenderedFramesClock;

// Renders a performance as fast as the machine goes: block by block, the
// conductor's clock (RenderedFramesClock) moves by the frames rendered, the
// events that fell due are run on this thread (the conductor posts them to a
// QueuedPoster), and they sound from the next block on, so an event is at most
// one block late. The frames go to a writer, or nowhere.
class OfflineRenderer {
public:
    OfflineRenderer(AudioGraph& graph, RenderedFramesClock& clock, QueuedPoster& poster);

    // Renders until `finished()` holds, then `tailSeconds` more (for the
    // notes' release), and never past `maxSeconds`. Answers the frames
    // rendered; false from the writer stops the render (`writeFailed()`).
    uint64_t render(AudioFileWriter* writer, const std::function<bool()>& finished, double tailSeconds, double maxSeconds);
    bool writeFailed() const { return m_writeFailed; }
    // Runs the posted calls (at the start, before anything is rendered).
    void runPosted();

private:
    AudioGraph& m_graph;
    RenderedFramesClock& m_clock;
    QueuedPoster& m_poster;
    uint64_t m_frames = 0;
    bool m_writeFailed = false;
};

}  // namespace tessarel
