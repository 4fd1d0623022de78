#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace tessarel {

// The recorder's file types: 16-bit PCM WAV and AIFF, AAC (low complexity) in
// an MPEG-4 file or in a Core Audio Format file.
enum class AudioFileType { wav, aiff, caf, m4a };

// Writes rendered stereo audio to a file through AtomicFile: the bytes go to a
// temporary file beside the target, and only finish() puts it in place, so a
// recording that fails or is abandoned leaves an old file of that name whole.
// Frame counts are 64-bit. Not for the audio thread (the recorder feeds it
// from a thread of its own).
class AudioFileWriter {
public:
    virtual ~AudioFileWriter() = default;
    // Null with `error` set when the temporary file or the encoder cannot be made.
    static std::unique_ptr<AudioFileWriter> create(const std::filesystem::path& target, AudioFileType type,
        double sampleRate, std::string& error);
    // The type a file name asks for by its extension (wav, aif/aiff, caf, m4a).
    static bool typeForPath(const std::filesystem::path& path, AudioFileType& type);

    // Interleaved stereo samples, -1 to 1 (clipped beyond).
    virtual bool write(const float* interleaved, uint64_t frames) = 0;
    // Ends the file and puts it in place; false with error() when anything failed.
    virtual bool finish() = 0;
    // Gives the file up: the target stays as it was.
    virtual void abandon() = 0;
    virtual uint64_t framesWritten() const = 0;
    virtual const std::string& error() const = 0;
};

}  // namespace tessarel
