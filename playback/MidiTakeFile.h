#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessarel {

class RBMidiFileReader;
class RBScore;

// A Standard MIDI File read as the MIDI recorder's take: its bytes (bounded:
// no file larger than a take can be is read), the score the reader makes of
// them, and the split of a first track that holds notes into a conductor part
// and track 1. Failures are logged; nothing is thrown.
class MidiTakeFile {
public:
    // Larger files than this are not a recorder's take.
    static constexpr std::uintmax_t largestFile = 64u * 1024u * 1024u;

    // The file's bytes; nothing when it could not be read or is too large.
    static std::optional<std::vector<std::uint8_t>> load(const std::string& path);
    // A new score read from the bytes through the reader, which keeps it as its
    // score; a format-2 file and the reader's problems are logged.
    static std::shared_ptr<RBScore> read(RBMidiFileReader& reader, std::span<const std::uint8_t> data);
    // Part 0 is the take's conductor part (tempo, meter, key, texts and the
    // counter's hooks); when it holds notes they become a new part 1 and its
    // other events stay. Whether it did.
    static bool separateFirstTrackNotes(RBScore& score);
    // Empties the score's merged list and removes its parts.
    static void clear(RBScore& score);
};

}  // namespace tessarel
