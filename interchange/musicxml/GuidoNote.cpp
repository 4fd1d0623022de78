/*
 * Composes a note's GMN text when the note is built or set, and keeps it in fName. Whether the
 * octave is written depends on the last one recorded in the voice slot, so the notes of a voice
 * must be set in the order they are to be read.
 */
#include "interchange/musicxml/GuidoNote.h"

#include <cstdlib>

namespace tessarel {

GuidoNote::GuidoNote(GuidoNoteStatus& statuses, unsigned short voice, const std::string& name, int8_t octave,
    GuidoNoteDuration& duration, const std::string& accidental, const std::string& extra)
    : GuidoElement(Kind::Note, "", "", ""), m_statuses(statuses)
{
    set(voice, name, octave, duration, accidental, extra);
}

void GuidoNote::set(unsigned short voice, const std::string& name, int8_t octave, GuidoNoteDuration& duration,
    const std::string& accidental, const std::string& extra)
{
    GuidoNoteStatus::Status* status = m_statuses.get(voice);
    fNote = name;
    fAccidental = accidental;
    fOctave = octave;
    fExtra = extra;
    std::string text = name;
    // A rest leaves the slot's octave alone: quarters c, _ and c in octave 2 give c2/4, _/4 and
    // c/4.
    if (name.rfind('_', 0) != 0) {
        text += accidental;
        if (name != "empty") {
            if (status == nullptr) {
                text += std::to_string(octave);
            } else if (status->fOctave != octave) {
                text += std::to_string(octave);
                status->fOctave = octave;
            }
        }
    }
    if (duration.fNum < 0)
        duration.fNum = -duration.fNum;
    fDuration = duration;
    if (duration.fNum != 1)
        text += "*" + std::to_string(duration.fNum);
    text += "/" + std::to_string(duration.fDenom);
    if (status != nullptr)
        status->fDur = duration;
    // At most eight dots are written, while fDuration keeps the full count.
    for (long dot = 0; dot < duration.fDots && dot < 8; ++dot)
        text += ".";
    // Only the first word: a name given with blanks cannot split the note.
    const std::size_t blank = text.find_first_of(" \t\r\n");
    fName = text.substr(0, blank);
}

} // namespace tessarel
