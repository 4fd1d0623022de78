// What a rest writes into the MusicXML, GMN, Max qlist and OM exports. Every
// value comes from the rest's real duration: its code, dots, both tuplet levels
// and, for the whole-measure rest, its measure.
#include "model/notes/LMRest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>

#include "interchange/LumoraRecordWriter.h"
#include "interchange/MusicXMLWriterState.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

constexpr std::array<const char*, 9> restXmlTypes {
    "breve", "whole", "half", "quarter", "eighth", "16th", "32nd", "64th", "128th"};
// GMN denominators of codes 80-89; the four-beat rest is a whole.
constexpr std::array<int32_t, 10> restGuidoDenominators {1, 1, 2, 4, 8, 16, 32, 64, 128, 1};

template <typename... Args>
void appendRestFormat(std::string& text, const char* pattern, Args... args)
{
    std::array<char, 160> buffer {};
    const int written = std::snprintf(buffer.data(), buffer.size(), pattern, args...);
    if (written > 0)
        text.append(buffer.data(), std::min<std::size_t>(static_cast<std::size_t>(written), buffer.size() - 1));
}

// A ratio level as the durations count it: below 1 it is 1:1.
std::pair<int64_t, int64_t> usableRatio(int32_t tuplet, int32_t inTimeOf)
{
    if (tuplet < 1 || inTimeOf < 1)
        return {1, 1};
    return {tuplet, inTimeOf};
}

// Whole points toward zero; positions no page holds are pinned first.
int32_t restWholePoints(float value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, -1.0e6f, 1.0e6f));
}

int32_t pinnedInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

// ---- MusicXML ---------------------------------------------------------------------------------

const char* LMRest::xmlRestType() const
{
    const int32_t code = routineCode();
    if (longDots() >= 0)
        return "long";
    if (code == fourBeatCode)
        return "whole";
    if (code >= doubleWholeCode && code <= hundredTwentyEighthCode)
        return restXmlTypes[static_cast<std::size_t>(code - doubleWholeCode)];
    return "quarter";
}

void LMRest::writeXMLTo(float measureX, int32_t voice, int32_t firstStaff, MusicXMLWriterState& state) const
{
    XmlWriter& xml = state.xml();
    const float tenths = (x1() - measureX) * 40.0f / 24.0f;
    const std::string x = std::to_string(std::isfinite(tenths) ? iRound(tenths) : 0);
    // A hidden rest holds its time unseen, as readers keep it.
    if (m_isHidden)
        xml.openElement("note", {{"default-x", x}, {"print-object", "no"}});
    else
        xml.openElement("note", {{"default-x", x}});
    // A whole-measure rest says so, and lasts its measure whatever its meter:
    // readers give it the measure's centred rest rather than a value's. Its
    // type is a whole only where the measure is no longer; past that, no value
    // is the measure's, and the type is left to the reader.
    const bool measureRest = isMeasureRest();
    const float quarters = getXMLNoteDuration();
    if (measureRest)
        xml.openElement("rest", {{"measure", "yes"}});
    else
        xml.openElement("rest");
    writeXMLDisplayLocTo(state);
    xml.closeElement("rest");
    xml.textElement("duration", std::to_string(std::max(0, state.divisionsOf(quarters))));
    xml.textElement("voice", std::to_string(voice));
    constexpr float wholeQuarters = 4.0f;
    if (!measureRest || quarters <= wholeQuarters)
        writeRestTypeTo(state);
    // The measure's length is the rest's whatever dots it carries.
    for (int32_t dot = 0; !measureRest && dot < m_dotted && dot < maxDots; ++dot)
        xml.emptyElement("dot");
    // A measure's or a long rest's ratio (of equal counts, which the chooser
    // gives a length past its value's) changes nothing of its time.
    if (!measureRest && longDots() < 0)
        writeTimeModTo(state);
    const int32_t staffNumber = staffAssoc() != nullptr ? staffAssoc()->gStaffNum() : 0;
    xml.textElement("staff", std::to_string(staffNumber - firstStaff + 1));
    if (m_isBeamed && m_beam)
        m_beam->writeBeamAtTo(this, state);
    writeNotationsTo(state);
    xml.closeElement("note");
}

void LMRest::writeXMLDisplayLocTo(MusicXMLWriterState& state) const
{
    // A rest on the middle line stands where every reader puts it.
    if (steps() == 4)
        return;
    int32_t clef = 0;
    if (score() != nullptr)
        if (const MeasureInfo* info = score()->measureInfo(measureNum()); info != nullptr)
            clef = info->clefOnAt(voiceNum() / Score::voicesPerStaff, beatPos());
    const int32_t degree = steps() + getBaseValue(clef == 0 ? 10 : clef);
    const int32_t letter = ((degree % 7) + 7) % 7;
    const int32_t octave = (degree - letter) / 7 - 1;
    state.xml().textElement("display-step", std::string(1, "CDEFGAB"[letter]));
    state.xml().textElement("display-octave", std::to_string(octave));
}

void LMRest::writeRestTypeTo(MusicXMLWriterState& state) const
{
    state.xml().textElement("type", xmlRestType());
}

void LMRest::writeTimeModTo(MusicXMLWriterState& state) const
{
    // The same numbers the duration is made of, so the two always agree.
    const auto [outerActual, outerNormal] = usableRatio(m_tuplet, m_inTimeOf);
    const auto [innerActual, innerNormal] = usableRatio(m_tuplet2, m_inTimeOf2);
    const int64_t actual = outerActual * innerActual;
    const int64_t normal = outerNormal * innerNormal;
    if (actual <= 1 && normal <= 1)
        return;
    XmlWriter& xml = state.xml();
    xml.openElement("time-modification");
    xml.textElement("actual-notes", std::to_string(actual));
    xml.textElement("normal-notes", std::to_string(normal));
    xml.closeElement("time-modification");
}

void LMRest::writeTupletRestTypeTo(MusicXMLWriterState& state) const
{
    state.xml().textElement("tuplet-type", xmlRestType());
}

void LMRest::writeNestedNoteTypeTo(MusicXMLWriterState& state) const
{
    state.xml().textElement("tuplet-type", nestedTupletType());
}

const char* LMRest::nestedTupletType() const
{
    if (!m_tupletImage)
        return xmlRestType();
    const std::optional<float> unit = m_tupletImage->nestedUnitFrom(measureNum(), beatPos());
    return unit ? LMTuplet::xmlTypeForQuarters(*unit) : xmlRestType();
}

void LMRest::writeNotationsTo(MusicXMLWriterState& state) const
{
    XmlWriter& xml = state.xml();
    xml.openElement("notations");
    if (m_tupletImage) {
        if (m_drawsTuplet) {
            const char* type = m_tupletImage2 ? nestedTupletType() : xmlRestType();
            m_tupletImage->writeXMLStartTo(state, 1, m_tupletImage->direction(), type, type);
        } else if (m_tupletImage->endNote() == this) {
            xml.emptyElement("tuplet", {{"number", "1"}, {"type", "stop"}});
        }
    }
    if (m_tupletImage2) {
        if (m_drawsTuplet2) {
            const int32_t placement = m_tupletImage ? m_tupletImage->direction() : m_tupletImage2->direction();
            m_tupletImage2->writeXMLStartTo(state, 2, placement, xmlRestType(), xmlRestType());
        } else if (m_tupletImage2->endNote() == this) {
            xml.emptyElement("tuplet", {{"number", "2"}, {"type", "stop"}});
        }
    }
    xml.closeElement("notations");
}

// ---- GMN --------------------------------------------------------------------------------------

void LMRest::calcGuidoDuration(int32_t& numerator, int32_t& denominator, int32_t dots) const
{
    const int32_t code = routineCode();
    // A long rest keeps the double whole's code: four wholes, not two.
    numerator = code == doubleWholeCode ? (longDots() >= 0 ? 4 : 2) : 1;
    if (code < doubleWholeCode || code > fourBeatCode)
        return;
    int64_t top = numerator;
    int64_t bottom = restGuidoDenominators[static_cast<std::size_t>(code - doubleWholeCode)];
    if (code == wholeCode) {
        // The measure's length in quarters over 4, in the first power of two that
        // makes it whole (3/4, 7/8, 7/16 ...).
        const double quarters = calcDur();
        top = 1;
        bottom = 4;
        for (int64_t scale = 1; scale <= 1024; scale *= 2) {
            const double scaled = quarters * static_cast<double>(scale);
            if (std::fabs(scaled - std::round(scaled)) < 1.0e-4) {
                top = static_cast<int64_t>(std::llround(scaled));
                bottom = 4 * scale;
                break;
            }
        }
    }
    const int32_t dotCount = std::clamp(dots, 0, static_cast<int32_t>(maxDots));
    top *= (int64_t {1} << (dotCount + 1)) - 1;
    bottom <<= dotCount;
    const auto [outerTuplet, outerInTime] = usableRatio(m_tuplet, m_inTimeOf);
    const auto [innerTuplet, innerInTime] = usableRatio(m_tuplet2, m_inTimeOf2);
    const bool plain = outerTuplet == 1 && outerInTime == 1 && innerTuplet == 1 && innerInTime == 1;
    if (!plain) {
        top *= outerInTime * innerInTime;
        bottom *= outerTuplet * innerTuplet;
        const int64_t common = std::gcd(top, bottom);
        if (common > 1) {
            top /= common;
            bottom /= common;
        }
    }
    numerator = pinnedInt32(top);
    denominator = pinnedInt32(bottom);
}

void LMRest::buildGuido(std::string& text) const
{
    int32_t numerator = 1;
    int32_t denominator = 4;
    calcGuidoDuration(numerator, denominator, m_dotted);
    // A hidden rest is GMN's unseen one.
    const bool lines = preferences().gmnOptions().gdShouldUseCR();
    if (m_isHidden && lines)
        appendRestFormat(text, "empty\t*\t%d\t/%d\n", numerator, denominator);
    else if (m_isHidden)
        appendRestFormat(text, "empty*%d/%d ", numerator, denominator);
    else if (lines)
        appendRestFormat(text, "_\t*\t%d\t/%d\n", numerator, denominator);
    else
        appendRestFormat(text, "_*%d/%d ", numerator, denominator);
}

// ---- Lumora ---------------------------------------------------------------------------------------

void LMRest::writeLMImage(LumoraRecordWriter& out) const
{
    if (m_drawsTuplet && m_tupletImage)
        m_tupletImage->writeLMImage(out);
    if (m_drawsTuplet2 && m_tupletImage2)
        m_tupletImage2->writeLMImage(out);
    LumoraRestRecord record;
    record.x = lMGrid(out.xCoord(restWholePoints(x1())));
    record.y = lMGrid(out.yCoord(restWholePoints(y1())));
    record.dotted = m_dotted != 0;
    const auto withinStaff = [](int32_t step) { return step >= 0 && step <= 8; };
    switch (routineCode()) {
    case doubleWholeCode:
    case wholeCode:
    case fourBeatCode:
        record.type = withinStaff(steps() + 2) ? lumoraWholeRestType : lumoraWholeDashRestType;
        break;
    case halfCode: record.type = withinStaff(steps()) ? lumoraHalfRestType : lumoraHalfDashRestType; break;
    case quarterCode: record.type = lumoraQuarterRestType; break;
    case eighthCode: record.type = lumoraEighthRestType; break;
    case 85: record.type = lumoraSixteenthRestType; break;
    case 86: record.type = lumoraThirtySecondRestType; break;
    // Lumora has no hundred-twenty-eighth rest: the shortest it has keeps the
    // rest in the file rather than losing it.
    case 87:
    case hundredTwentyEighthCode: record.type = lumoraSixtyFourthRestType; break;
    default: return;
    }
    out.writeRest(record);
}

// ---- Max qlist and OM ---------------------------------------------------------------------------

bool LMRest::buildQList(std::string& text) const
{
    float tempo = 60.0f;
    if (preferences().useScoreTempo() && score() != nullptr && score()->scoreTempo() > 0.0f)
        tempo = score()->scoreTempo();
    const double seconds = 60.0 / static_cast<double>(tempo) * static_cast<double>(calcDur());
    // The notes of the same file choose the unit; a rest follows them.
    if (preferences().qlistInSeconds()) {
        appendRestFormat(text, "\"#X\", \"insert\", \"rest\", %d, %f, \";\", \";\"", voiceNum() + 1, seconds);
    } else {
        const double milliseconds = std::isfinite(seconds) ? std::clamp(seconds * 1000.0, -2.0e9, 2.0e9) : 0.0;
        appendRestFormat(text, "\"#X\", \"insert\", \"rest\", %d, %d, \";\", \";\"", voiceNum() + 1,
            static_cast<int32_t>(milliseconds));
    }
    return true;
}

int32_t LMRest::omDuration() const
{
    const float units = calcDur() * 1024.0f;
    if (!std::isfinite(units))
        return 0;
    return iRound(std::clamp(units, -2.0e9f, 2.0e9f));
}

}  // namespace tessarel
