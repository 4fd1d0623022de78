#pragma once

#include <cstdint>
#include <string>

#include "interchange/musicxml/GuidoElement.h"
#include "interchange/musicxml/GuidoNoteStatus.h"

namespace tessarel {

// A note, rest ("_") or filler ("empty", "negempty") of the GMN tree. Its text
// is composed when it is set: name, accidental, the octave when it changed in
// the voice slot, "*" and the numerator unless 1, "/" and the denominator, and
// one "." per dot (‘c#2/4’, ‘_/8.’, ‘empty*3/4’).
class GuidoNote : public GuidoElement {
public:
    // The statuses of the conversion the note belongs to. The duration is
    // taken by reference as it is made positive when it comes negative.
    GuidoNote(GuidoNoteStatus& statuses, unsigned short voice, const std::string& name, int8_t octave,
        GuidoNoteDuration& duration, const std::string& accidental, const std::string& extra = "");

    void set(unsigned short voice, const std::string& name, int8_t octave, GuidoNoteDuration& duration,
        const std::string& accidental, const std::string& extra = "");

    std::string fNote;
    std::string fAccidental;
    std::string fExtra;
    int8_t fOctave = 0;
    GuidoNoteDuration fDuration;

private:
    GuidoNoteStatus& m_statuses;
};

} // namespace tessarel
