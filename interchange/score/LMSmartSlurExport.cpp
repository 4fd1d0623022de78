// The MusicXML slur marks of a note-bound slur.
#include <optional>
#include <string>

#include "interchange/MusicXMLWriterState.h"
#include "model/lines/LMSmartSlur.h"
#include "model/notes/LMChord.h"

namespace tessarel {

namespace {

// MusicXML numbers spans 1 to 16.
constexpr int32_t smartSlurMaxNumber = 16;

}  // namespace

void LMSmartSlur::writeXMLSlurTo(const LMNote& note, MusicXMLWriterState& state) const
{
    // The members of a chord share one mark, written by the first of them.
    const LMNote* entry = &note;
    if (const LMNote* chord = note.chord()) {
        const auto* asChord = dynamic_cast<const LMChord*>(chord);
        if (asChord != nullptr && !asChord->noteList().empty() && asChord->noteList().front().get() != &note)
            return;
        entry = chord;
    }
    const bool starts = isFirstNoteOrChord(entry) || (entry != &note && isFirstNoteOrChord(&note));
    const bool stops = isLastNoteOrChord(entry) || (entry != &note && isLastNoteOrChord(&note));
    if (starts == stops)
        return;
    const char* placement = direction() == 1 ? "above" : "below";
    // Each slur takes the lowest number free in this run, so overlapping slurs
    // pair their starts and stops correctly; beyond sixteen open slurs the mark
    // goes without a number rather than borrow another's.
    std::optional<int32_t> number = starts ? std::optional<int32_t>(state.slurs().open(this)) : state.slurs().close(this);
    const std::string type = starts ? "start" : "stop";
    if (number && *number <= smartSlurMaxNumber) {
        if (starts)
            state.xml().emptyElement(
                "slur", {{"type", type}, {"number", std::to_string(*number)}, {"placement", placement}});
        else
            state.xml().emptyElement("slur", {{"type", type}, {"number", std::to_string(*number)}});
    } else if (starts) {
        state.xml().emptyElement("slur", {{"type", type}, {"placement", placement}});
    } else {
        state.xml().emptyElement("slur", {{"type", type}});
    }
}

}  // namespace tessarel
