// The MusicXML slur marks of a note-bound slur.
#include <cmath>
#include <optional>
#include <string>

#include "interchange/MusicXMLWriterState.h"
#include "interchange/XmlWriter.h"
#include "model/lines/LMSmartSlur.h"
#include "model/core/Utilities.h"
#include "model/notes/LMChord.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// MusicXML numbers spans 1 to 16.
constexpr int32_t smartSlurMaxNumber = 16;

std::string smartSlurTenths(float points)
{
    const float tenths = points * 40.0f / 24.0f;
    return std::to_string(std::isfinite(tenths) ? iRound(tenths) : 0);
}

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
    // The end's place from the note and the top of its staff; the curve's
    // control point at that end from the end itself, as MusicXML reads it.
    const LMStaff* staff = note.staffAssoc();
    const float top = staff != nullptr ? staff->topLine() : 0.0f;
    const float endX = starts ? x1() : x3();
    const float endY = starts ? y1() : y3();
    const std::string defaultX = smartSlurTenths(endX - note.x1());
    const std::string defaultY = smartSlurTenths(endY - top);
    const std::string bezierX = smartSlurTenths((starts ? bezierX1() : bezierX2()) - endX);
    const std::string bezierY = smartSlurTenths((starts ? bezierY1() : bezierY2()) - endY);
    XmlWriter& xml = state.xml();
    if (number && *number <= smartSlurMaxNumber) {
        const std::string numbered = std::to_string(*number);
        if (starts)
            xml.emptyElement("slur", {{"type", type}, {"number", numbered}, {"placement", placement},
                                         {"default-x", defaultX}, {"default-y", defaultY}, {"bezier-x", bezierX},
                                         {"bezier-y", bezierY}});
        else
            xml.emptyElement("slur", {{"type", type}, {"number", numbered}, {"default-x", defaultX},
                                         {"default-y", defaultY}, {"bezier-x", bezierX}, {"bezier-y", bezierY}});
    } else if (starts) {
        xml.emptyElement("slur", {{"type", type}, {"placement", placement}, {"default-x", defaultX},
                                     {"default-y", defaultY}, {"bezier-x", bezierX}, {"bezier-y", bezierY}});
    } else {
        xml.emptyElement("slur", {{"type", type}, {"default-x", defaultX}, {"default-y", defaultY},
                                     {"bezier-x", bezierX}, {"bezier-y", bezierY}});
    }
}

}  // namespace tessarel
