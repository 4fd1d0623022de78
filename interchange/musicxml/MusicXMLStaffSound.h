#pragma once

#include <cstdint>
#include <vector>

namespace tessarel {

class MxmlNode;
class ScoreView;

// How each staff of an imported score sounds, as its part says: the MIDI
// channel and program of the part's first <midi-instrument>, and the
// transposition (<transpose>) of a transposing instrument, whose notes the
// file writes at their written pitch. Parts give their staves in the order of
// the part list, a part of several staves the same sound on each; a part the
// file lists but never writes adds no staff, as the import adds none.
class MusicXMLStaffSound {
public:
    struct Staff {
        int32_t channel = 0;    // 1-16; 0 when the part names none
        int32_t patch = 0;      // 1-128, the MIDI program counted from 1; 0 when the part names none
        int32_t transpose = 0;  // semitones from written to sounding pitch
    };

    // Read from a partwise score's root element.
    static std::vector<Staff> read(const MxmlNode& score);
    // Gives the score's staves their channel, patch and playback transposition;
    // staves past the score's or given nothing keep theirs.
    static void apply(const std::vector<Staff>& staves, ScoreView& score);
};

} // namespace tessarel
