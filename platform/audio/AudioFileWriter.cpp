/*
 * Picks the recorder's file type from a file name and builds the writer for it. create passes on
 * only a writer whose open has succeeded, so a caller that gets one can go straight to writing.
 */
#include "platform/audio/AudioFileWriter.h"

#include <algorithm>
#include <cctype>

#include "platform/audio/AacAudioWriter.h"
#include "platform/audio/SndfileAudioWriter.h"

namespace tessarel {

bool AudioFileWriter::typeForPath(const std::filesystem::path& path, AudioFileType& type)
{
    std::string extension = path.extension().string();
    // Makes the match ignore case, so "Take.AIFF" counts as aiff. The unsigned char parameter
    // matters because std::tolower is undefined for negative char values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
    if (extension == ".wav")
        type = AudioFileType::wav;
    else if (extension == ".aif" || extension == ".aiff")
        type = AudioFileType::aiff;
    else if (extension == ".caf")
        type = AudioFileType::caf;
    else if (extension == ".m4a")
        type = AudioFileType::m4a;
    else
        return false;
    return true;
}

std::unique_ptr<AudioFileWriter> AudioFileWriter::create(const std::filesystem::path& target, AudioFileType type,
    double sampleRate, std::string& error)
{
    if (type == AudioFileType::wav || type == AudioFileType::aiff) {
        auto writer = std::make_unique<SndfileAudioWriter>(target, type);
        if (!writer->open(sampleRate)) {
            // The message belongs to the writer, which is destroyed on return, so it is copied out
            // first.
            error = writer->error();
            return nullptr;
        }
        return writer;
    }
    auto writer = std::make_unique<AacAudioWriter>(target, type);
    if (!writer->open(sampleRate)) {
        error = writer->error();
        return nullptr;
    }
    return writer;
}

}  // namespace tessarel
