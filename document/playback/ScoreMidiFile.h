#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tessarel {

class RBScore;
class ScoreView;

// Save To's MIDI file: the score's performance built as an export builds it
// (every voice with its set-up events, plain keys, sorted parts) and written
// as a Standard MIDI File.
class ScoreMidiFile {
public:
    // The performance an export builds, from the start measure index on.
    static std::shared_ptr<RBScore> perform(ScoreView& score, int32_t startMeasure = 0);
    // The performance as the file carries it: the score's tempo marks govern
    // it whether or not the tempo-map switch is on, an upbeat takes only its
    // own time, and a pitched staff that only the one-channel-a-staff count
    // put on the drum channel 10 moves to a channel no staff uses.
    static std::shared_ptr<RBScore> performForFile(ScoreView& score, int32_t startMeasure = 0);
    // The file's bytes, the performance from the start measure index on.
    static std::vector<std::uint8_t> encode(ScoreView& score, int32_t startMeasure = 0);
    // Save To's MIDI file: the performance from the first measure written
    // through AtomicFile; the extension "mid" is added to a path without it
    // (compared exactly). False with *error set when the path is empty or the
    // file cannot be written.
    static bool saveAsMidiFile(ScoreView& score, const std::filesystem::path& path, std::string* error);
    static std::filesystem::path pathWithExtension(const std::filesystem::path& path);
};

}  // namespace tessarel
