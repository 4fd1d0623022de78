#pragma once

namespace tessarel {

class ScoreView;

// An opening measure whose notes and rests end before its meter does: the
// upbeat of a piece. The score keeps it at its meter's length, so exports that
// carry time (MusicXML's implicit measure, a MIDI file's onsets) ask how much
// of it is missing.
class PickupMeasure {
public:
    // The quarter notes the first measure lacks after its last note or rest
    // ends (grace notes take no time); 0 for a full or empty measure, or when
    // what is missing is rounding.
    static float shortfallOf(const ScoreView& score);
    // The first measure's length by its meter, in quarter notes.
    static float nominalLengthOf(const ScoreView& score);
};

}  // namespace tessarel
