#include "devices/OutputCapturer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/SystemLog.h"
#include "platform/audio/AudioGraph.h"

namespace tessarel {

namespace {

// About six seconds of stereo at 44.1 kHz: the writer thread's pauses (an
// encoder's start, a slow disk) never reach it.
constexpr std::size_t capturerRingSamples = 2 * 262144;

}  // namespace

OutputCapturer::OutputCapturer(AudioFileType type)
    : m_type(type)
    , m_ring(capturerRingSamples)
{
    const bool pcm = type == AudioFileType::wav || type == AudioFileType::aiff;
    std::memcpy(m_destFormat.formatId, pcm ? "lpcm" : "aac ", 4);
    m_destFormat.channelsPerFrame = 2;
    if (pcm) {
        m_destFormat.formatFlags = type == AudioFileType::wav ? 12 : 14;
        m_destFormat.bytesPerPacket = 4;
        m_destFormat.framesPerPacket = 1;
        m_destFormat.bytesPerFrame = 4;
        m_destFormat.bitsPerChannel = 16;
    } else {
        m_destFormat.formatFlags = 2;
        m_destFormat.framesPerPacket = 1024;
    }
}

AudioFileType OutputCapturer::typeForRecordingType(int32_t recordingType)
{
    switch (recordingType) {
    case 1: return AudioFileType::caf;
    case 2: return AudioFileType::aiff;
    case 3: return AudioFileType::wav;
    default: return AudioFileType::m4a;
    }
}

OutputCapturer::~OutputCapturer()
{
    stopRecording();
    if (m_writer)
        m_writer->abandon();
}

const char* OutputCapturer::fileTypeCode() const
{
    switch (m_type) {
    case AudioFileType::m4a: return "m4af";
    case AudioFileType::caf: return "caff";
    case AudioFileType::wav: return "WAVE";
    case AudioFileType::aiff: return "AIFF";
    }
    return "";
}

bool OutputCapturer::initializeWith(AudioGraph* graph, const std::filesystem::path& path, uint32_t bus)
{
    m_graph = graph;
    m_busNumber = bus;
    std::string error;
    // The file takes the rate the graph renders at (a JACK server's 48 kHz,
    // say): frames written at another rate than they are labelled would play
    // too slow or too fast.
    if (graph != nullptr)
        m_destFormat.sampleRate = graph->sampleRate();
    m_writer = AudioFileWriter::create(path, m_type, m_destFormat.sampleRate, error);
    if (!m_writer) {
        m_error = error;
        systemLog("failed to open audio file for writing: " + error);
        return false;
    }
    return true;
}

void OutputCapturer::startRecording()
{
    if (!m_writer || m_isRunning || m_graph == nullptr)
        return;
    startWriterThread();
    // The output unit has one bus; a recorder of another records nothing.
    if (m_busNumber == 0)
        m_graph->setTap(this);
    m_isRunning = true;
}

void OutputCapturer::stopRecording()
{
    if (!m_isRunning)
        return;
    if (m_graph != nullptr)
        m_graph->clearTap();
    m_isRunning = false;
    stopWriterThread();
}

bool OutputCapturer::close()
{
    stopRecording();
    if (!m_writer)
        return false;
    m_finishedFrames = m_writer->framesWritten();
    const bool finished = m_writer->finish();
    if (!finished) {
        m_error = m_writer->error();
        systemLog("could not finish the recording: " + m_error);
    }
    m_writer.reset();
    m_graph = nullptr;
    return finished;
}

void OutputCapturer::audioRendered(const float* interleaved, int frames) noexcept
{
    const std::size_t samples = 2 * static_cast<std::size_t>(frames);
    // Whole frames only, so the writer never reads half of one.
    const std::size_t room = m_ring.writable() & ~std::size_t {1};
    const std::size_t written = m_ring.write(interleaved, std::min(samples, room));
    if (written < samples)
        m_dropped.fetch_add((samples - written) / 2, std::memory_order_relaxed);
}

void OutputCapturer::startWriterThread()
{
    m_writerStop.store(false);
    m_writerThread = std::thread([this] {
        while (!m_writerStop.load()) {
            if (m_ring.readable() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            drain();
        }
        drain();
    });
}

void OutputCapturer::stopWriterThread()
{
    m_writerStop.store(true);
    if (m_writerThread.joinable())
        m_writerThread.join();
}

void OutputCapturer::drain()
{
    float chunk[4096];
    for (;;) {
        const std::size_t got = m_ring.read(chunk, sizeof chunk / sizeof chunk[0]);
        if (got == 0)
            return;
        if (m_writer)
            m_writer->write(chunk, got / 2);
    }
}

}  // namespace tessarel
