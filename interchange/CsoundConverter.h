#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace tessarel {

class LMNote;
class ScoreView;

// Writes a score as a Csound score text: a header with one sine-wave function
// table, then one note statement per sounding note, one instrument per staff.
// Times and lengths are in quarter notes (a second each at Csound's default
// tempo). A note that continues a tie writes nothing: the chain's first note
// carries the length of the whole chain. Csound scores are not read.
class CsoundConverter {
public:
    // The header and the note statements of the score, appended to text.
    static void parseScore(std::string& text, const ScoreView& score);
    // The header: a comment line with the score's name (its line breaks as
    // blanks, so that the name stays on the comment line), the table and the
    // score comment.
    static void setHeader(std::string& text, std::string_view name);
    // "i<instrument> <start> <length> <amplitude> <pitch>", each field
    // followed by a tab: the note at a start in quarters, its pitch moved by
    // the staff's playback transposition in semitones.
    static void buildNoteMessageAt(
        std::string& text, const LMNote& note, int32_t instrument, int32_t transposition, double start);
    // A MIDI number (with a fraction for microtones) in Csound's
    // octave.pitch-class form: 60 gives 8.00, 69 8.09, 60.5 8.005.
    static double convertToPch(double midi);

    // Csound scores are not read: both answer false.
    static bool convertFile(const std::filesystem::path& path);
    static bool convertStream(std::span<const std::uint8_t> bytes);
};

}  // namespace tessarel
