// What a dynamic mark writes into the qlist, GMN, MusicXML and Lumora exports.
#include "model/signs/LMDynamics.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "interchange/LumoraRecordWriter.h"
#include "interchange/MusicXMLWriterState.h"
#include "interchange/QuotedText.h"
#include "model/core/Score.h"
#include "model/measures/MeasureInfo.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

struct XmlValues {
    std::string_view first;
    // Also what hasSecondDynamic tests to decide whether a second direction is written.
    std::string_view second;  // empty for a one-part mark
};

// MusicXML has no element for most two-part marks, so they become two
// directions, the second a little later.
constexpr std::array<XmlValues, LMDynamics::lastCode - LMDynamics::firstCode + 1> kXmlValues {{
    {"sf", "fp"}, {"ffff", {}}, {"fff", {}}, {"ff", {}}, {"f", {}}, {"mf", {}}, {"mp", {}}, {"p", {}}, {"pp", {}},
    {"ppp", {}}, {"pppp", {}}, {"fp", {}}, {"sfz", {}}, {"sf", {}}, {"sffz", {}}, {"fz", {}}, {"sfp", {}},
    {"f", "pp"}, {"f", "ppp"}, {"ff", "p"}, {"ff", "pp"}, {"ff", "ppp"}, {"fff", "p"}, {"fff", "pp"},
    {"fff", "ppp"},
}};

// Null for a code outside firstCode to lastCode, which callers must check. The table index is the
// code minus firstCode, so the entries must stay in code order.
const XmlValues* xmlValuesOf(int32_t code)
{
    if (code < LMDynamics::firstCode || code > LMDynamics::lastCode)
        return nullptr;
    return &kXmlValues[static_cast<std::size_t>(code - LMDynamics::firstCode)];
}

// The marks GMN's \intens names: 40-53 and sfp.
bool hasGuidoTag(int32_t code)
{
    return (code >= 40 && code <= 53) || code == 55;
}

// Codes 51 and 53 share one record type. Every code without a case, the two-part marks included,
// falls back to the fp type, so some record is always written.
int16_t lumoraTypeOf(int32_t code)
{
    switch (code) {
    case 40: return lumoraFFFFType;
    case 41: return lumoraFFFType;
    case 42: return lumoraFFType;
    case 43: return lumoraFType;
    case 44: return lumoraMFType;
    case 45: return lumoraMPType;
    case 46: return lumoraPType;
    case 47: return lumoraPPType;
    case 48: return lumoraPPPType;
    case 49: return lumoraPPPPType;
    case 51:
    case 53: return lumoraSFZType;
    case 52: return lumoraSFType;
    default: return lumoraFPType;
    }
}

}  // namespace

// Appends one complete message and always returns true, so the caller can count on text having
// been added.
bool LMDynamics::buildQList(std::string& text) const
{
    text += "\"#X\", \"insert\", \"dynamic\", ";
    text += std::to_string(qListValue(routineCode()));
    text += ", \";\", \";\"";
    return true;
}

void LMDynamics::buildGuido(std::string& text) const
{
    // A mark without a GMN name leaves the text untouched.
    if (!hasGuidoTag(routineCode()))
        return;
    text += "\\intens<";
    appendQuoted(text, markText(routineCode()));
    // The height is written in half spaces, so a mark at step 4 gets dy="4hs".
    text += ", dy=\"" + std::to_string(steps()) + "hs\">\n";
}

bool LMDynamics::hasSecondDynamic() const
{
    const XmlValues* values = xmlValuesOf(routineCode());
    return values != nullptr && !values->second.empty();
}

// The extra delay of a two-part mark's second direction, in the same divisions as the offset it is
// added to. One-part marks give 0. The longer delay is one and a half times the shorter.
int32_t LMDynamics::addOffset() const
{
    switch (routineCode()) {
    case 39:
    case 56:
    case 58:
    case 59:
        return 9240;
    case 57:
    case 60:
    case 61:
    case 62:
    case 63:
        return 13860;
    default:
        return 0;
    }
}

void LMDynamics::writeXMLValueTo(MusicXMLWriterState& state) const
{
    if (const XmlValues* values = xmlValuesOf(routineCode()))
        state.xml().emptyElement(values->first);
}

void LMDynamics::writeSecondXMLValueTo(MusicXMLWriterState& state) const
{
    const XmlValues* values = xmlValuesOf(routineCode());
    if (values != nullptr && !values->second.empty())
        state.xml().emptyElement(values->second);
}

void LMDynamics::writeXMLTo(int32_t counter, int32_t firstStaff, float position, MusicXMLWriterState& state) const
{
    (void)counter;
    // Without a score or measure info the beat position is used unscaled.
    const MeasureInfo* info = score() != nullptr ? score()->measureInfo(measureNum()) : nullptr;
    const float multiplier = info != nullptr ? info->beatMultiplier() : 1.0f;
    // The offset runs from the writer's current position to the mark. With a multiplier of 1, a
    // mark at beat 3 and a position of 1 pass 2 to divisionsOf; a mark before the position gives a
    // negative distance.
    const int32_t offset = state.divisionsOf(multiplier * (beatPos() - position));
    // Each step is half a staff space, or 5 tenths, counted from step 8 and lowered by 2: step 8
    // gives -2, step 10 gives 8, step 0 gives -42.
    const int32_t defaultY = (steps() - 8) * 5 - 2;
    // Prefers the attached staff, then the saved number if it is not negative, and last the part's
    // first staff.
    const int32_t globalStaff = staffAssoc() != nullptr ? staffAssoc()->gStaffNum()
                                : saveStaffNum() >= 0   ? saveStaffNum()
                                                        : firstStaff;
    // MusicXML numbers staves from 1 within the part: global staff 5 in a part that starts at 4 is
    // written as 2.
    const std::string staff = std::to_string(globalStaff - firstStaff + 1);
    const std::string placement = steps() >= 5 ? "above" : "below";

    XmlWriter& xml = state.xml();
    // Both directions share placement, height and staff; only the dynamic and the offset differ. A
    // second direction is needed because each part of the mark has its own time.
    const auto direction = [&](bool second) {
        xml.openElement("direction", {{"placement", placement}});
        xml.openElement("direction-type");
        xml.openElement("dynamics", {{"default-y", std::to_string(defaultY)}});
        if (second)
            writeSecondXMLValueTo(state);
        else
            writeXMLValueTo(state);
        xml.closeElement("dynamics");
        xml.closeElement("direction-type");
        // The schema wants the offset before the staff in every direction.
        xml.textElement("offset", std::to_string(second ? offset + addOffset() : offset));
        xml.textElement("staff", staff);
        xml.closeElement("direction");
    };
    // The first part always comes first. For code 39 with an offset of 0, the second direction
    // follows at 9240.
    direction(false);
    if (hasSecondDynamic())
        direction(true);
}

void LMDynamics::writeLMImage(LumoraRecordWriter& out) const
{
    // The position is cut to whole numbers before conversion and, unlike the clef's, does not go
    // through lMGrid.
    out.writeSymbol({lumoraTypeOf(routineCode()), out.xCoord(static_cast<int32_t>(x1())),
        out.yCoord(static_cast<int32_t>(y1()))});
}

}  // namespace tessarel
