#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/audio/AudioFileWriter.h"

namespace tessarel {

// AAC (low complexity, stereo) by FFmpeg's encoder, in an MPEG-4 audio file
// (FFmpeg's muxer) or in a Core Audio Format file of our own making (FFmpeg
// does not put AAC in CAF): the description, the decoder's magic cookie, the
// packets and their packet table with the encoder's priming frames. Bytes go
// through an AtomicFile.
class AacAudioWriter : public AudioFileWriter {
public:
    AacAudioWriter(const std::filesystem::path& target, AudioFileType type);
    ~AacAudioWriter() override;
    bool open(double sampleRate);

    bool write(const float* interleaved, uint64_t frames) override;
    bool finish() override;
    void abandon() override;
    uint64_t framesWritten() const override { return m_frames; }
    const std::string& error() const override { return m_error; }

    // The CAF magic cookie for AAC: an MPEG-4 elementary stream descriptor
    // around the decoder's AudioSpecificConfig.
    static std::vector<uint8_t> cafMagicCookie(const std::vector<uint8_t>& audioSpecificConfig, uint32_t bitRate);
    // A CAF packet-table size: big-endian base-128, high bit on all bytes but the last.
    static void appendCafVariableInteger(std::vector<uint8_t>& bytes, uint64_t value);

    struct Encoder;

private:
    bool fail(std::string message);
    bool encodePending(bool flush);
    bool writePacket(const uint8_t* data, int size, int64_t pts, int64_t duration);
    bool writeCafHeader();
    bool finishCaf();

    AtomicFile m_file;
    AudioFileType m_type;
    std::unique_ptr<Encoder> m_encoder;
    uint64_t m_frames = 0;
    uint64_t m_cafDataStart = 0;
    uint64_t m_cafDataBytes = 0;
    std::vector<uint8_t> m_cafPacketSizes;
    uint64_t m_cafPackets = 0;
    double m_sampleRate = 44100.0;
    std::string m_error;
};

}  // namespace tessarel
