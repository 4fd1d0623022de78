// The articulation's GMN tag, MusicXML notations and Lumora records.
#include "model/signs/LMArticulation.h"

#include <array>
#include <string>
#include <string_view>

#include "interchange/LumoraRecordWriter.h"
#include "interchange/MusicXMLWriterState.h"
#include "interchange/score/LumoraSignRecords.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// What one mark stands for in MusicXML: up to two marks of a group, and a
// let-ring tie for the laissez-vibrer forms.
struct XmlArticulation {
    // Chooses the enclosing element, technical when true and articulations when false; it has no
    // effect when both names are null.
    bool technical = false;
    // A null slot is unused. If the first name is null, writeArticulationTo opens no group element
    // at all.
    std::array<const char*, 2> names {nullptr, nullptr};
    bool letRing = false;
};

// The paired marks list the accent first, and that order is the order of the written elements. A
// code without a case still yields a mark, other-articulation, so the caller never has to deal
// with an unknown code.
XmlArticulation xmlArticulationFor(int32_t code)
{
    switch (code) {
    case 120: return {false, {"accent", nullptr}, false};
    case 121: return {false, {"staccato", nullptr}, false};
    case 122: return {false, {"tenuto", nullptr}, false};
    case 123: return {false, {"strong-accent", nullptr}, false};
    case 124: return {false, {"staccatissimo", nullptr}, false};
    case 125: return {false, {"detached-legato", nullptr}, false};
    case 126: return {false, {"accent", "staccato"}, false};
    case 127: return {false, {"accent", "tenuto"}, false};
    case 128: return {true, {"stopped", nullptr}, false};
    case 129: return {true, {"open-string", nullptr}, false};
    // The one form with no named mark: only the let-ring tie is written for it.
    case 180: return {false, {nullptr, nullptr}, true};
    case 181: return {false, {"accent", nullptr}, true};
    case 182: return {false, {"tenuto", nullptr}, true};
    case 183: return {false, {"strong-accent", nullptr}, true};
    default: return {false, {"other-articulation", nullptr}, false};
    }
}

}  // namespace

void LMArticulation::buildGuido(std::string& text) const
{
    // The position in this table is the routine code minus 120, so the order must follow the
    // codes. Each tag ends with its opening parenthesis, and this method does not append the
    // closing one.
    static constexpr std::array<std::string_view, 10> tags {"\\accent(", "\\stacc(", "\\ten(", "\\marcato(",
        "\\staccmo(", "\\tenStacc(", "\\accentStacc(", "\\accentTen(", "\\hornClose(", "\\hornOpen("};
    // Code 120 gives index 0 and \accent(, code 129 gives index 9 and \hornOpen(. Code 180 gives
    // 60, which is past the table, so the let-ring forms append nothing.
    const int32_t index = routineCode() - 120;
    if (index >= 0 && index < static_cast<int32_t>(tags.size()))
        text += tags[static_cast<std::size_t>(index)];
}

void LMArticulation::writeArticulationTo(MusicXMLWriterState& state) const
{
    const XmlArticulation mark = xmlArticulationFor(routineCode());
    XmlWriter& xml = state.xml();
    // Without a note or a staff the top counts as 0, so the height is then written from the page
    // coordinate itself.
    const LMStaff* staff = m_noteAssoc != nullptr ? m_noteAssoc->staffAssoc() : nullptr;
    const float top = staff != nullptr ? staff->top() : 0.0f;
    // Converts to MusicXML tenths, where a staff height of 24 units equals 40 tenths: a distance
    // of 12 from the staff top becomes 20.
    const std::string defaultY = std::to_string(iRound((calcY1() - top) * 40.0f / 24.0f));
    const char* placement = isAbove() ? "above" : "below";
    if (mark.names[0] != nullptr) {
        const char* group = mark.technical ? "technical" : "articulations";
        xml.openElement(group);
        // A pair such as code 126 puts two elements, accent and then staccato, into one group with
        // the same height and placement.
        for (const char* name : mark.names)
            if (name != nullptr)
                xml.emptyElement(name, {{"default-y", defaultY}, {"placement", placement}});
        xml.closeElement(group);
    }
    // The tie stands beside the articulations group, not inside it, because MusicXML takes tied
    // directly under notations. It must therefore come after the group is closed.
    if (mark.letRing)
        xml.emptyElement("tied", {{"type", "let-ring"}, {"orientation", isAbove() ? "over" : "under"}});
}

void LMArticulation::writeLMImage(LumoraRecordWriter& out) const
{
    // The position drawing stored, with the user's offset.
    const int32_t x = out.xCoord(static_cast<int32_t>(x1()));
    const int32_t y = out.yCoord(static_cast<int32_t>(LMImage::y1() + xOffset()));
    const bool up = isAbove();
    switch (routineCode()) {
    case 120:
    case 124: writeLMAccent(out, x, y); break;
    case 121: writeLMDots(out, x, y, 1); break;
    case 122: writeLMTenuto(out, x, y); break;
    case 123:
        if (up)
            writeLMHatAccentAbove(out, x, y);
        else
            writeLMHatAccentBelow(out, x, y);
        break;
    case 125:
        // The dot and the line trade places with the side of the note, so each side has its own
        // record.
        if (up)
            writeLMTenutoDot(out, x, y);
        else
            writeLMDotTenuto(out, x, y);
        break;
    // Pairs without a record of their own: the outer sign two units further out.
    case 126:
        // With y at 50, a mark above puts the accent at 52 and the dot at 48. Below, the dot goes
        // to 52 and the accent to 48, which keeps the accent on the outside both times.
        if (up) {
            writeLMAccent(out, x, y + 2);
            writeLMDots(out, x, y - 2, 1);
        } else {
            writeLMDots(out, x, y + 2, 1);
            writeLMAccent(out, x, y - 2);
        }
        break;
    case 127:
        // The same spacing as the accent and dot pair, with the tenuto line on the inside.
        if (up) {
            writeLMAccent(out, x, y + 2);
            writeLMTenuto(out, x, y - 2);
        } else {
            writeLMTenuto(out, x, y + 2);
            writeLMAccent(out, x, y - 2);
        }
        break;
    case 129: writeLMHarmonic(out, x, y); break;
    // Code 128 and the let-ring codes 180 to 183 end here and write no record.
    default: break;
    }
}

}  // namespace tessarel
