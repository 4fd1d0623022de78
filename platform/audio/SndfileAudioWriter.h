#pragma once

#include <memory>

#include "platform/AtomicFile.h"
#include "platform/audio/AudioFileWriter.h"

namespace tessarel {

// 16-bit stereo PCM WAV (little-endian) or AIFF (big-endian) through
// libsndfile, whose bytes go through an AtomicFile by libsndfile's virtual
// input and output. libsndfile writes 64-bit frame counts where the format
// has room (a WAV past 4 GB becomes RF64).
class SndfileAudioWriter : public AudioFileWriter {
public:
    SndfileAudioWriter(const std::filesystem::path& target, AudioFileType type);
    ~SndfileAudioWriter() override;
    bool open(double sampleRate);

    bool write(const float* interleaved, uint64_t frames) override;
    bool finish() override;
    void abandon() override;
    uint64_t framesWritten() const override { return m_frames; }
    const std::string& error() const override { return m_error; }

    struct VirtualFile;

private:
    bool fail(std::string message);

    AtomicFile m_file;
    AudioFileType m_type;
    std::unique_ptr<VirtualFile> m_virtual;
    void* m_sndfile = nullptr;
    uint64_t m_frames = 0;
    std::string m_error;
};

}  // namespace tessarel
