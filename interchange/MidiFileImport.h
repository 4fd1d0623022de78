#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace tessarel {

class ProgramServices;
class ScoreView;

// A Standard MIDI File made a score the way the MIDI recorder's transfer
// makes one: the file opened in the recorder, every track quantized to the
// grid (in quarter notes) and track n transferred to staff n of a new score
// of as many staves (4/4, four measures a system), a track whose notes lie
// mostly below middle C on a bass clef.
class MidiFileImport {
public:
    struct Result {
        std::unique_ptr<ScoreView> score;
        // What the reader or the transfer had to say; empty when nothing.
        std::string problem;
        int32_t tracks = 0;
        int32_t lastMeasure = -1;
        // Notes of the take the score could not keep.
        std::size_t leftOut = 0;
    };
    static constexpr float defaultGrid = 0.25f;

    static bool isMidiPath(const std::filesystem::path& path);
    // No score, with the problem set, when the file does not read, holds no
    // notes or its take is refused; `controller` is the program the score
    // belongs to (its formatter lays the staves out).
    static Result read(const std::filesystem::path& path, ProgramServices& controller, float grid = defaultGrid);
};

}  // namespace tessarel
