// Meter, key, clef, barline and volta tags: the measures of the layout
// description with their meters (additive ones coded part by part), barlines
// and repeats (first pass), keys and clefs of every staff (second pass), the
// beat adjustment barlines carry, and volta brackets (full pass).
#include "interchange/gmn/GuidoConverter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "document/score/ScoreView.h"
#include "model/lines/LMGraphics.h"
#include "model/signs/LMClef.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

constexpr int32_t guidoCommonTime = -34;
constexpr int32_t guidoCutTime = -33;

// A key given by name: a letter (upper case major, lower case minor) with
// "#" or "&" after it; a value outside -7 to 7 when it is not one.
int32_t guidoKeyFromName(const std::string& name)
{
    if (name.empty())
        return 99;
    static constexpr std::array<int32_t, 7> majorFifths = {3, 5, 0, 2, 4, -1, 1};  // a b c d e f g
    const char letter = name[0];
    const bool minor = letter >= 'a' && letter <= 'g';
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    if (lower < 'a' || lower > 'g')
        return 99;
    int32_t fifths = majorFifths[static_cast<std::size_t>(lower - 'a')];
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (name[i] == '#')
            fifths += 7;
        else if (name[i] == '&' || name[i] == 'b')
            fifths -= 7;
        else
            return 99;
    }
    return minor ? fifths - 3 : fifths;
}

// Rounded to five decimals, halves away from zero.
float guidoRoundFive(double value)
{
    const double scaled = value * 100000.0;
    return static_cast<float>(std::trunc(scaled + std::copysign(0.49999999999999994, scaled)) / 100000.0);
}

}  // namespace

int32_t GuidoConverter::clefCodeFrom(const std::string& text)
{
    std::string name = text;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    static const struct {
        const char* name;
        int32_t code;
    } aliases[] = {{"treble", 10}, {"g", 10}, {"violin", 10}, {"bass", 11}, {"f", 11}, {"basso", 11}, {"alto", 12},
        {"c", 12}, {"tenor", 13}, {"g2+1", 14}, {"g+8", 14}, {"treble+8", 14}, {"treble8va", 14}, {"g2-1", 15},
        {"g2-8", 15}, {"g-8", 15}, {"treble-8", 15}, {"treble8vb", 15}, {"f4-1", 16}, {"f-8", 16}, {"bass-8", 16},
        {"perc1", 17}, {"perc3", 17}, {"perc4", 17}, {"perc5", 17}, {"percussion", 17}, {"g2+2", 320},
        {"f4-2", 321}, {"f4+1", 329}, {"g2-2", 394}, {"g-15", 394}, {"treble-15", 394}, {"f4+2", 395},
        {"f+15", 395}, {"bass+15", 395}};
    for (const auto& alias : aliases)
        if (name == alias.name)
            return alias.code;
    // The names the program's own writer gives, "f3" and "f5" by the line they name.
    return LMClef::getClefFrom(name);
}

bool GuidoConverter::massageTime(MeterParts& parts, std::string* error)
{
    // A part of 33 or more beats is written as whole groups and the rest, so
    // that every numerator fits one base-40 digit: the second part first.
    for (const std::size_t index : {std::size_t {1}, std::size_t {0}}) {
        auto& [num, den] = parts[index];
        if (num < 33)
            continue;
        if (den != 8 && den != 16 && den != 32) {
            if (error != nullptr)
                *error = "the meter part " + std::to_string(num) + "/" + std::to_string(den) + " is too long to write";
            return false;
        }
        const int32_t a = num > 64 ? 2 : 1;
        const std::array<int32_t, 2> rest = {num - 32 * a, den};
        for (std::size_t k = 5; k > index + 1; --k)
            parts[k] = parts[k - 1];
        parts[index] = {4 * a, den / 8};
        parts[index + 1] = rest;
    }
    return true;
}

std::optional<MeasureData> GuidoConverter::meterData(MeterParts parts, std::string* error)
{
    const auto fail = [error](std::string why) -> std::optional<MeasureData> {
        if (error != nullptr)
            *error = std::move(why);
        return std::nullopt;
    };
    if (!massageTime(parts, error))
        return std::nullopt;
    MeasureData data;
    const bool additive = parts[1][0] != 0 && parts[1][1] != 0;
    if (!additive) {
        data.meterNum = data.meterEncodeNum = parts[0][0];
        data.meterDenom = data.meterEncodeDenom = parts[0][1];
        const bool symbol = (data.meterNum == guidoCommonTime || data.meterNum == guidoCutTime)
            && data.meterNum == data.meterDenom;
        if (!symbol && (data.meterNum < 1 || data.meterDenom < 1 || data.meterNum > 999 || data.meterDenom > 128))
            return fail("the meter " + std::to_string(data.meterNum) + "/" + std::to_string(data.meterDenom)
                + " is no meter a measure can have");
    } else {
        int64_t numerators = 0;
        int64_t denominators = 0;
        int64_t place = 1;
        for (const auto& [num, den] : parts) {
            // Each part is one base-40 digit, and the codes are 32-bit.
            if (num < 0 || num >= 40 || den < 0 || den >= 40)
                return fail("the meter part " + std::to_string(num) + "/" + std::to_string(den)
                    + " does not fit the meter's code");
            numerators += num * place;
            denominators += den * place;
            place *= 40;
        }
        if (numerators > INT32_MAX || denominators > INT32_MAX)
            return fail("the meter has more parts than its code holds");
        data.meterEncodeNum = static_cast<int32_t>(numerators);
        data.meterEncodeDenom = static_cast<int32_t>(denominators);
        const int32_t g = meterFromCode(data.meterEncodeNum, data.meterEncodeDenom);
        if (g <= 0)
            return fail("the meter lasts no time");
        if (g % 8 == 0) {
            data.meterNum = g / 8;
            data.meterDenom = 4;
        } else if (g % 4 == 0) {
            data.meterNum = g / 4;
            data.meterDenom = 8;
        } else if (g % 2 == 1) {
            data.meterNum = g;
            data.meterDenom = 32;
        } else {
            data.meterNum = g / 2;
            data.meterDenom = 16;
        }
    }
    data.measureNum = 0;
    data.barlineType = 19;
    data.isSet = true;
    data.isIncomplete = false;
    return data;
}

bool GuidoConverter::measureGate() const
{
    return m_state->guidoPass == 1 && measureVoice();
}

bool GuidoConverter::measureVoice() const
{
    const GuidoImportState& state = *m_state;
    if (state.seqNum != -1)
        return false;
    // The first voice of the first staff gives the measures, whether or not a
    // staff tag named it; a cross-staff passage moves that voice.
    if (state.currentCrossStaff > 0)
        return state.voiceNum == 3 * state.currentCrossStaff;
    return state.voiceNum <= 0;
}

void GuidoConverter::loadMeter(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    if (!measureGate())
        return;
    MeterParts parts {};
    parts[0] = {4, 4};
    if (tag.getArgTypeAt(0) == 's') {
        const std::string& text = tag.getStringAt(0);
        std::size_t part = 0;
        std::size_t from = 0;
        while (from <= text.size() && part < 6) {
            const std::size_t plus = std::min(text.find('+', from), text.size());
            std::string component = text.substr(from, plus - from);
            component.erase(std::remove(component.begin(), component.end(), ' '), component.end());
            from = plus + 1;
            if (component.empty())
                continue;
            if (component == "C" || component == "c") {
                parts[part] = {guidoCommonTime, guidoCommonTime};
            } else if (component == "C/" || component == "c/") {
                parts[part] = {guidoCutTime, guidoCutTime};
            } else if (const std::size_t slash = component.find('/'); slash != std::string::npos) {
                parts[part] = {std::atoi(component.substr(0, slash).c_str()), std::atoi(component.c_str() + slash + 1)};
            }
            ++part;
        }
    } else if (tag.getArgTypeAt(0) == 'i') {
        parts[0][0] = tag.getIntAt(0);
        if (tag.getArgTypeAt(1) == 'i')
            parts[0][1] = tag.getIntAt(1);
    }
    addMeterAt(parts, tag.durPos() + state.masterBeatAdjuster);
}

void GuidoConverter::addMeterAt(const MeterParts& parts, float position)
{
    std::string error;
    std::optional<MeasureData> data = meterData(parts, &error);
    if (!data) {
        refuse(error);
        return;
    }
    data->beatPosStart = position;
    m_scoreBuilder.addMeasureData(*data);
}

namespace {

// The staff of a key or clef: the one the sequence's voice lies on, whether a
// staff tag chose it or the sequence took the next staff.
int32_t guidoSignatureStaff(const GuidoImportState& state)
{
    return std::max(0, state.voiceNum) / 3;
}

}  // namespace

void GuidoConverter::loadKeySig(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    if (state.guidoPass != 2)
        return;
    int32_t key = 0;
    if (tag.getArgTypeAt(0) == 'i') {
        key = tag.getIntAt(0);
    } else if (tag.getArgTypeAt(0) == 's') {
        const std::string& text = tag.getStringAt(0);
        const char first = text.empty() ? '\0' : text[0];
        // A number as text reads as the number, a key name as its signature.
        key = (first == '-' || first == '+' || std::isdigit(static_cast<unsigned char>(first)) != 0)
            ? std::atoi(text.c_str())
            : guidoKeyFromName(text);
        // A name that is no key leaves the key as it is.
        if (key == 99)
            key = 0;
    }
    if (key < -7 || key > 7) {
        refuse("the key " + tag.getStringAt(0) + (tag.getArgTypeAt(0) == 'i' ? std::to_string(key) : "")
            + " is no key signature");
        return;
    }
    const int32_t staff = guidoSignatureStaff(state);
    if (staff >= std::min(ScoreBuilder::maxStaves, m_scoreBuilder.totalStaves())) {
        refuse("a key on staff " + std::to_string(staff + 1) + " lies beyond the score's staves");
        return;
    }
    m_scoreBuilder.addKeySignatureAtOnStaff(key, tag.durPos(), staff);
}

void GuidoConverter::loadClef(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    if (state.guidoPass != 2)
        return;
    const int32_t code = tag.getArgTypeAt(0) == 's' ? clefCodeFrom(tag.getStringAt(0)) : 10;
    const int32_t staff = guidoSignatureStaff(state);
    if (staff >= std::min(ScoreBuilder::maxStaves, m_scoreBuilder.totalStaves())) {
        refuse("a clef on staff " + std::to_string(staff + 1) + " lies beyond the score's staves");
        return;
    }
    m_scoreBuilder.addClefAtOnStaff(code, tag.durPos(), staff);
}

// ---- Barlines ------------------------------------------------------------------------------------

void GuidoConverter::checkBeatAdjustment(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    float beatPos = -1.0f;
    for (int32_t i = 0; i < tag.numArgs(); ++i) {
        if (tag.getTagNameAt(i) != "beatPos")
            continue;
        switch (tag.getArgTypeAt(i)) {
        case 'f': beatPos = tag.getFloatAt(i); break;
        case 'i': beatPos = static_cast<float>(tag.getIntAt(i)); break;
        case 's': beatPos = static_cast<float>(std::atof(tag.getStringAt(i).c_str())); break;
        default: break;
        }
    }
    if (beatPos == -1.0f || !std::isfinite(beatPos))
        return;
    const float current = guidoRoundFive(static_cast<double>(state.masterBeatAdjuster) + tag.durPos());
    if (beatPos != current)
        state.masterBeatAdjuster = guidoRoundFive(static_cast<double>(beatPos) - tag.durPos());
}

void GuidoConverter::addBarlineTag(GuidoTag& tag, int32_t code)
{
    if (measureGate()) {
        if ((code == 19) && tag.durPos() < 0.0f) {
            systemLog(" Barline ERROR");
        } else {
            m_scoreBuilder.addBarlineAt(code, tag.durPos());
            m_state->barlinesGiven[tag.durPos()] = code;
            // A barline the text writes before its meter's measure is full
            // ends the measure there, whatever its kind: an upbeat, the part
            // of a measure before a repeat, a measure the text leaves short.
            m_scoreBuilder.checkForShortMeasure(tag.durPos());
        }
    }
    if (m_state->guidoPass == 1 || m_state->guidoPass == 3)
        checkBeatAdjustment(tag);
    if (m_state->guidoPass == 3) {
        closeTrailingGraces();
        noteRepeatBarline(tag, code);
        m_state->lastBarlineAt = tag.durPos();
    }
}

void GuidoConverter::loadBarline(GuidoTag& tag) { addBarlineTag(tag, 19); }
void GuidoConverter::loadDBarline(GuidoTag& tag) { addBarlineTag(tag, 24); }
void GuidoConverter::loadThinDoubleBarline(GuidoTag& tag) { addBarlineTag(tag, 25); }
void GuidoConverter::loadDottedBarline(GuidoTag& tag) { addBarlineTag(tag, 22); }
void GuidoConverter::loadRBBarline(GuidoTag& tag) { addBarlineTag(tag, 26); }
void GuidoConverter::loadREBarline(GuidoTag& tag) { addBarlineTag(tag, 27); }
void GuidoConverter::loadRBothBarline(GuidoTag& tag) { addBarlineTag(tag, 29); }
void GuidoConverter::loadNoBarline(GuidoTag& tag) { addBarlineTag(tag, 28); }
void GuidoConverter::loadTickBarline(GuidoTag& tag) { addBarlineTag(tag, 31); }
void GuidoConverter::loadShortBarline(GuidoTag& tag) { addBarlineTag(tag, 31); }

// ---- Volta brackets ------------------------------------------------------------------------------

void GuidoConverter::loadVolta(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    noteEnding(tag);
    if (state.guidoPass != 3 || state.voiceNum > 0 || m_score == nullptr)
        return;
    int32_t n = -1;
    if (tag.getArgTypeAt(0) == 's')
        n = std::atoi(tag.getStringAt(0).c_str());
    else if (tag.getArgTypeAt(0) == 'i')
        n = tag.getIntAt(0);
    auto line = std::make_shared<LMGraphics>(140);
    line->setTheLineType(n == 1 ? 12 : n == 2 ? 13 : 14);
    line->setSteps(16);
    line->setSteps2(16);
    setUpImported(line, tag.durPos());
    line->setDeltaBeat2(static_cast<float>(static_cast<double>(tag.durPos2()) - 0.1) - tag.durPos());
}

}  // namespace tessarel
