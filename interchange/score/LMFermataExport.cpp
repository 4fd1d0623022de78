// A note-attached sign's MusicXML notation.
#include "model/signs/LMFermata.h"

#include <string>

#include "interchange/MusicXMLWriterState.h"
#include "model/core/Utilities.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

enum class XmlGroup { None, Technical, Ornaments, Fermata, Articulations };

// The default group None means there is no MusicXML counterpart. For a fermata the name is the
// shape written as element text; in the other groups it is the element's own name.
struct XmlSign {
    XmlGroup group = XmlGroup::None;
    const char* name = nullptr;
};

XmlSign xmlSignFor(int32_t code)
{
    switch (code) {
    case 440: return {XmlGroup::Articulations, "caesura"};
    // Paired codes share one shape. Whether the sign is upright or inverted comes from
    // m_relativePos in writeNotationTo, not from the code.
    case 441:
    case 442: return {XmlGroup::Fermata, "normal"};
    case 443:
    case 444: return {XmlGroup::Fermata, "square"};
    case 445:
    case 446: return {XmlGroup::Fermata, "double-square"};
    case 461: return {XmlGroup::Fermata, "angled"};
    case 448: return {XmlGroup::Technical, "open-string"};
    case 449: return {XmlGroup::Technical, "stopped"};
    case 450: return {XmlGroup::Ornaments, "turn"};
    case 451: return {XmlGroup::Ornaments, "mordent"};
    case 452: return {XmlGroup::Ornaments, "inverted-mordent"};
    case 453: return {XmlGroup::Articulations, "breath-mark"};
    case 454: return {XmlGroup::Technical, "down-bow"};
    case 455: return {XmlGroup::Technical, "up-bow"};
    case 456: return {XmlGroup::Ornaments, "trill-mark"};
    case 470: return {XmlGroup::Technical, "snap-pizzicato"};
    case 473: return {XmlGroup::Technical, "fingernails"};
    default: return {};
    }
}

// Null for any value outside 1 to 5, which makes the caller leave out the accidental mark.
const char* accidentalMarkName(int32_t accidental)
{
    switch (accidental) {
    case 1: return "double-sharp";
    case 2: return "sharp";
    case 3: return "natural";
    case 4: return "flat";
    case 5: return "flat-flat";
    default: return nullptr;
    }
}

// A staff height of 24 points is 40 tenths, so 6 points give 10. The result is rounded to a whole
// tenth.
int32_t tenthsOf(float points)
{
    return iRound(points * 40.0f / 24.0f);
}

}  // namespace

void LMFermata::writeNotationTo(MusicXMLWriterState& state) const
{
    const XmlSign sign = xmlSignFor(routineCode());
    // Signs without a counterpart write nothing. The note is required because both the horizontal
    // position and the fermata's height are measured from it.
    if (sign.group == XmlGroup::None || m_noteAssoc == nullptr)
        return;
    XmlWriter& xml = state.xml();
    const LMStaff* staff = m_noteAssoc->staffAssoc();
    const float top = staff != nullptr ? staff->top() : 0.0f;
    const float y = calcY1();
    // Taken off after the conversion, so it is in tenths: a trill mark 6 points right of its note
    // gets a default-x of 10 - 5 = 5.
    const int32_t trillShift = routineCode() == trillCode ? 5 : 0;
    const std::string defaultX = std::to_string(tenthsOf(signX() - m_noteAssoc->x1()) - trillShift);
    const std::string defaultY = std::to_string(tenthsOf(y - top));
    const char* placement = m_relativePos == 0 ? "above" : "below";
    // MusicXML places fermata directly under notations, so it is written without a group and the
    // method returns before one is opened. Its height is relative to the note, while the other
    // signs use the distance from the staff top.
    if (sign.group == XmlGroup::Fermata) {
        xml.textElement("fermata", sign.name,
            {{"default-x", defaultX}, {"relative-y", std::to_string(tenthsOf(y - m_noteAssoc->y1()))},
                {"type", m_relativePos == 0 ? "upright" : "inverted"}});
        return;
    }
    const char* group = sign.group == XmlGroup::Technical ? "technical"
        : sign.group == XmlGroup::Ornaments             ? "ornaments"
                                                        : "articulations";
    xml.openElement(group);
    xml.emptyElement(sign.name, {{"default-x", defaultX}, {"default-y", defaultY}, {"placement", placement}});
    // The accidental mark belongs to the ornament written just before it, so it must follow that
    // element and stay inside the same ornaments group. Other groups ignore the accidental.
    if (sign.group == XmlGroup::Ornaments)
        if (const char* mark = accidentalMarkName(m_accidental))
            xml.textElement("accidental-mark", mark);
    xml.closeElement(group);
}

}  // namespace tessarel
