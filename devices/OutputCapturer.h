#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/audio/AudioFileWriter.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SampleRing.h"

namespace tessarel {

class AudioGraph;

// Records what the audio graph's output renders into a new sound file: 16-bit
// stereo WAV or AIFF, or stereo AAC in M4A or CAF, all at 44.1 kHz. The file
// is written beside the target under a temporary name and put in place by
// close(), so a recording that fails leaves an existing file of that name
// whole. The audio thread only copies frames into a lock-free ring; a writer
// thread of the recorder's own encodes them.
class OutputCapturer : public AudioTap {
public:
    // The data format written, as a stream description.
    struct StreamDescription {
        double sampleRate = 44100.0;
        char formatId[5] = {};
        uint32_t formatFlags = 0;
        uint32_t bytesPerPacket = 0;
        uint32_t framesPerPacket = 0;
        uint32_t bytesPerFrame = 0;
        uint32_t channelsPerFrame = 0;
        uint32_t bitsPerChannel = 0;
    };

    explicit OutputCapturer(AudioFileType type);
    static std::unique_ptr<OutputCapturer> initForM4AFile() { return std::make_unique<OutputCapturer>(AudioFileType::m4a); }
    static std::unique_ptr<OutputCapturer> initForCAFFile() { return std::make_unique<OutputCapturer>(AudioFileType::caf); }
    static std::unique_ptr<OutputCapturer> initForWAVFile() { return std::make_unique<OutputCapturer>(AudioFileType::wav); }
    static std::unique_ptr<OutputCapturer> initForAIFFile() { return std::make_unique<OutputCapturer>(AudioFileType::aiff); }
    // The playback engine's recording types: 1 CAF, 2 AIFF, 3 WAV, anything else M4A.
    static AudioFileType typeForRecordingType(int32_t recordingType);
    ~OutputCapturer() override;

    AudioFileType fileType() const { return m_type; }
    const char* fileTypeCode() const;
    const StreamDescription& destFormat() const { return m_destFormat; }

    // Starts the file (its temporary); false, logging why, when it cannot be
    // made: the recorder then stays closed and records nothing. The graph
    // outlives the recorder; the graph's output has one bus, 0.
    bool initializeWith(AudioGraph* graph, const std::filesystem::path& path, uint32_t bus);
    void startRecording();
    void stopRecording();
    // Ends the file and puts it in place; false (the old file kept) when
    // anything failed. Nothing when no file is open.
    bool close();
    bool isRunning() const { return m_isRunning; }
    bool fileOpen() const { return m_writer != nullptr; }
    const std::string& error() const { return m_error; }
    // Frames handed to the file so far, and frames lost to a full ring.
    uint64_t framesWritten() const { return m_writer ? m_writer->framesWritten() : m_finishedFrames; }
    uint64_t framesDropped() const { return m_dropped.load(); }

    void audioRendered(const float* interleaved, int frames) noexcept override;

private:
    void startWriterThread();
    void stopWriterThread();
    void drain();

    AudioFileType m_type;
    StreamDescription m_destFormat;
    AudioGraph* m_graph = nullptr;
    uint32_t m_busNumber = 0;
    std::unique_ptr<AudioFileWriter> m_writer;
    SampleRing m_ring;
    std::thread m_writerThread;
    std::atomic<bool> m_writerStop {false};
    std::atomic<uint64_t> m_dropped {0};
    bool m_isRunning = false;
    uint64_t m_finishedFrames = 0;
    std::string m_error;
};

}  // namespace tessarel
