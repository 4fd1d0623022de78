// Page, system, staff and format tags: the staff and voice each sequence
// writes into (in every pass, so that all three passes count alike), the page
// format, page and system breaks, margins, staff distances, braces and labels
// of the layout description (first pass), and the note-head format (full pass).
#include "interchange/gmn/GuidoConverter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/score/ScoreView.h"
#include "layout/PageData.h"

namespace tessarel {

namespace {

// An integer argument, or a string's leading integer; -1 for another type.
int32_t guidoLayoutInt(const GuidoTag& tag, int32_t index)
{
    switch (tag.getArgTypeAt(index)) {
    case 'i': return tag.getIntAt(index);
    case 'f': return static_cast<int32_t>(std::clamp(tag.getFloatAt(index), -2.0e9f, 2.0e9f));
    case 's': return std::atoi(tag.getStringAt(index).c_str());
    default: return -1;
    }
}

// The last integer argument of a name; -1 when there is none.
int32_t guidoNamedInt(const GuidoTag& tag, const char* name)
{
    int32_t value = -1;
    for (int32_t i = 0; i < tag.numArgs(); ++i)
        if (tag.getTagNameAt(i) == name)
            value = guidoLayoutInt(tag, i);
    return value;
}

}  // namespace

float GuidoConverter::lengthInPoints(const GuidoTag& tag, int32_t index)
{
    float value = 0.0f;
    int32_t unit = tag.getUnitAt(index);
    switch (tag.getArgTypeAt(index)) {
    case 'f': value = tag.getFloatAt(index); break;
    case 'i': value = static_cast<float>(tag.getIntAt(index)); break;
    case 's': {
        // A length written as text carries its unit after the number ("56.69pt").
        const std::string& text = tag.getStringAt(index);
        char* end = nullptr;
        value = std::strtof(text.c_str(), &end);
        std::string suffix(end != nullptr ? end : "");
        suffix.erase(std::remove(suffix.begin(), suffix.end(), ' '), suffix.end());
        unit = GuidoTag::unitCode(suffix);
        break;
    }
    default: return 0.0f;
    }
    // Half spaces and relative lengths mean nothing for a page: a number
    // without a unit is in points, as the program's own files write it.
    if (unit == GuidoTag::HalfSpaces || unit == GuidoTag::Relative)
        unit = GuidoTag::Points;
    const float points = GuidoTag::convertToPoints(unit, value);
    return std::isfinite(points) ? points : 0.0f;
}

bool GuidoConverter::layoutVoiceGate() const
{
    const GuidoImportState& state = *m_state;
    if (state.guidoPass != 1 || state.seqNum != -1)
        return false;
    int32_t voice = state.voiceNum;
    if (state.currentCrossStaff > 0)
        voice -= 3 * state.currentCrossStaff;
    return voice <= 0;
}

// ---- Staves and voices ---------------------------------------------------------------------------

void GuidoConverter::addStaffUsing(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    if (tag.durPos() != 0.0f)
        return;
    state.crossHomeStaff = -1;
    const int32_t before = state.staffNum;
    const int32_t n = tag.getArgTypeAt(0) == 'i' ? tag.getIntAt(0) : -1;
    if (n == -1 || n == 0) {
        const int32_t staff = state.staffNum + 1;
        if (staff >= ScoreBuilder::maxStaves) {
            refuse("staff " + std::to_string(staff + 1) + " is beyond the staves a score may have ("
                + std::to_string(ScoreBuilder::maxStaves) + ")");
            return;
        }
        state.staffNum = staff;
        state.voiceNum = 3 * staff;
        ++state.sequencesOnStaff[staff];
        state.voicesTaken[staff] |= 1;
        if (before >= state.totalNumberOfStaves)
            state.totalNumberOfStaves = staff;
    } else {
        if (n < 1 || n > ScoreBuilder::maxStaves) {
            refuse("staff " + std::to_string(n) + " is beyond the staves a score may have ("
                + std::to_string(ScoreBuilder::maxStaves) + ")");
            return;
        }
        const int32_t t = n - 1;
        // Each sequence of a staff has a voice of its own, also when
        // sequences of other staves stand between them (MusicXML writes its
        // voices in voice number order, whatever their staves): the first
        // takes the staff's first voice, the next two the upper and the lower
        // voice as their first notes' stems choose (sequenceVoice). A staff
        // has three voices: a fourth sequence on it goes back to the first
        // and shares a voice note by note, as the stems point.
        const int32_t taken = state.sequencesOnStaff[t]++;
        const int32_t voice = 3 * t + taken % 3;
        if (taken == 0)
            state.voicesTaken[t] |= 1;
        state.voiceNum = voice;
        state.staffNum = t;
        state.prevVoiceNum = voice;
        state.totalNumberOfStaves = std::max(state.totalNumberOfStaves, t);
        state.startingStaffNum = t;
        state.voiceOnStaff = taken > 0;
        state.voicePending = taken == 1 || taken == 2;
        state.voiceShared = taken >= 3;
        return;
    }
    state.voiceOnStaff = state.staffNum == before;
}

void GuidoConverter::loadCrossStaff(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    if (state.guidoPass == 2)
        return;
    const char type = tag.getArgTypeAt(0);
    if (type != 'i' && type != 's')
        return;
    const int32_t v = type == 'i' ? tag.getIntAt(0) : std::atoi(tag.getStringAt(0).c_str());
    if (v == -1)
        return;
    // Staff 0 is the one above the first (a MusicXML note on a staff its part
    // does not declare is written so): the move up ends on the first staff, as a
    // voice moved below 0 does. Further out the import is refused.
    if (v < 0 || v > ScoreBuilder::maxStaves) {
        refuse("staff " + std::to_string(v) + " is beyond the staves a score may have ("
            + std::to_string(ScoreBuilder::maxStaves) + ")");
        return;
    }
    const int32_t t = v - 1;
    const int32_t from = state.staffNum;
    state.currentCrossStaff = std::max(t, 0);
    if (state.guidoPass == 1)
        state.totalNumberOfStaves = std::max(state.totalNumberOfStaves, t);
    if (t == state.staffNum + 1 && state.staffNum < state.totalNumberOfStaves) {
        state.voiceNum += 3;
        state.staffNum = t;
    } else if (t == state.staffNum - 1) {
        state.voiceNum -= 3;
        state.staffNum = t;
    }
    // The notes moved keep the voice of the staff they came from, one voice
    // drawn across the staves, as a note moved to another staff in the editor
    // keeps its voice; the tags' voice and staff above follow the move.
    if (state.staffNum != from && from >= 0) {
        if (state.crossHomeStaff < 0)
            state.crossHomeStaff = from;
        else if (state.staffNum == state.crossHomeStaff)
            state.crossHomeStaff = -1;
    }
    if (state.voiceNum < 0)
        state.voiceNum = state.staffNum = 0;
}

// ---- Pages and systems (first pass) --------------------------------------------------------------

void GuidoConverter::loadPageFormat(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    if (!layoutVoiceGate() || tag.durPos() != 0.0f)
        return;
    static const char* const names[] = {"w", "h", "lm", "rm", "bm", "tm"};
    for (int32_t i = 0; i < tag.numArgs(); ++i)
        for (std::size_t k = 0; k < 6; ++k)
            if (tag.getTagNameAt(i) == names[k]) {
                float points = lengthInPoints(tag, i);
                // A margin past the paper's edge (written by programs that
                // subtract a distance from a small margin) is no margin.
                if (k >= 2 && points < 0.0f && points > -14400.0f)
                    points = 0.0f;
                // A page of no size, or one larger than a wall, is no page.
                if (points < 0.0f || points > 14400.0f) {
                    refuse("the page format's " + std::string(names[k]) + " is not a length a page can have");
                    return;
                }
                state.pageData[k] = points;
            }
    PageData data;
    data.pageWidth = state.pageData[0];
    data.pageHeight = state.pageData[1];
    data.lMargin = state.pageData[2];
    data.rMargin = state.pageData[3];
    data.bMargin = state.pageData[4];
    data.tMargin = state.pageData[5];
    m_scoreBuilder.passPageDataOnPage(data, std::max(0, state.pageNum));
}

void GuidoConverter::loadNewPage(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    if (!layoutVoiceGate() || tag.durPos() <= state.pageDur)
        return;
    m_scoreBuilder.startNewPage(tag.durPos());
    ++state.pageNum;
    state.pageDur = tag.durPos();
}

void GuidoConverter::loadNewSystem(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    if (!layoutVoiceGate())
        return;
    if (state.pageNum == -1) {
        m_scoreBuilder.startNewPage(0.0f);
        state.pageNum = 0;
        state.pageDur = 0.0f;
    }
    m_scoreBuilder.startNewSystem(tag.durPos());
    state.systemBreaksGiven = true;
}

void GuidoConverter::loadStaffFormat(GuidoTag& tag)
{
    // The size is an eighth of the staff's height, as the program's own GMN
    // writer gives it. The first size the layout pass reads is the score's;
    // staves of other sizes are left at it.
    if (m_state->guidoPass != 1)
        return;
    for (int32_t i = 0; i < tag.numArgs(); ++i)
        if (tag.getTagNameAt(i) == "size") {
            m_scoreBuilder.setStaffPointSize(8.0f * lengthInPoints(tag, i));
            return;
        }
}

void GuidoConverter::loadDefaultSystemMargins(GuidoTag& tag)
{
    if (!layoutVoiceGate())
        return;
    m_scoreBuilder.setDefaultMargins(guidoNamedInt(tag, "lm"), guidoNamedInt(tag, "rm"),
        guidoNamedInt(tag, "sysDist"), guidoNamedInt(tag, "topSysDist"));
}

void GuidoConverter::loadSystemMargins(GuidoTag& tag)
{
    if (!layoutVoiceGate())
        return;
    m_scoreBuilder.adjustSystemMarginsAt(
        guidoNamedInt(tag, "lm"), guidoNamedInt(tag, "rm"), guidoNamedInt(tag, "sysDist"), tag.durPos());
}

void GuidoConverter::loadDefaultStaffLayout(GuidoTag& tag)
{
    if (!layoutVoiceGate())
        return;
    m_scoreBuilder.setDefaultStaffDistance(guidoNamedInt(tag, "staffDist"));
}

void GuidoConverter::loadStaffLayout(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    if (state.guidoPass != 1)
        return;
    const int32_t number = guidoNamedInt(tag, "number");
    const int32_t staff = number >= 2 ? state.staffNum + number - 1 : state.staffNum;
    if (staff < 0 || staff >= ScoreBuilder::maxStaves)
        return;
    m_scoreBuilder.setStaffDistanceAt(staff, guidoNamedInt(tag, "staffDist"), tag.durPos());
}

void GuidoConverter::loadBraceFormat(GuidoTag& tag)
{
    if (m_state->guidoPass != 1)
        return;
    int32_t type = -1;
    bool barline = false;
    for (int32_t i = 0; i < tag.numArgs(); ++i) {
        if (tag.getTagNameAt(i) == "style") {
            const std::string& style = tag.getStringAt(i);
            type = style == "straightBrace" ? 1 : style == "pianoBrace" ? 0 : style == "thinBrace" ? 2 : -1;
        } else if (tag.getTagNameAt(i) == "barline" && tag.getStringAt(i) == "yes") {
            barline = true;
        }
    }
    const int32_t start = guidoNamedInt(tag, "start");
    const int32_t end = guidoNamedInt(tag, "end");
    if (start < 0 || end < start || end >= ScoreBuilder::maxStaves)
        return;
    m_scoreBuilder.addBraceFormat(type, start, end, barline);
}

namespace {

// A staff label: the last string argument of one of the names.
std::string guidoLabelText(const GuidoTag& tag, std::initializer_list<const char*> names)
{
    std::string text;
    for (int32_t i = 0; i < tag.numArgs(); ++i) {
        if (tag.getArgTypeAt(i) != 's')
            continue;
        for (const char* name : names)
            if (tag.getTagNameAt(i) == name)
                text = tag.getStringAt(i);
    }
    return text;
}

}  // namespace

void GuidoConverter::loadLabel(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    if (state.guidoPass != 1 || tag.durPos() != 0.0f)
        return;
    const std::string text = guidoLabelText(tag, {"", "instr"});
    if (text.empty())
        return;
    if (state.staffNum == -1)
        state.staffNum = state.voiceNum / 3;
    // The label is its sequence's staff: the staff an earlier sequence's left
    // in force is another when this sequence names none.
    m_scoreBuilder.passLabelForStaff(text, std::max(0, state.voiceNum) / 3);
}

void GuidoConverter::loadAbbrev(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    if (state.guidoPass != 1 || tag.durPos() != 0.0f)
        return;
    const std::string text = guidoLabelText(tag, {"", "abbrev", "abbreviation"});
    if (text.empty())
        return;
    if (state.staffNum == -1)
        state.staffNum = state.voiceNum / 3;
    // The abbreviation is its sequence's staff: the staff an earlier sequence's left
    // in force is another when this sequence names none.
    m_scoreBuilder.passAbbrevForStaff(text, std::max(0, state.voiceNum) / 3);
}

// ---- Note heads ----------------------------------------------------------------------------------

void GuidoConverter::loadNoteFormat(GuidoTag& tag)
{
    GuidoImportState::NoteFormat& format = m_state->currentNoteFormat;
    format = {};
    if (tag.numArgs() == 0)
        return;
    static const struct {
        const char* name;
        int32_t head;
    } styles[] = {{"normal", 0}, {"diamond", 1}, {"x", 2}, {"none", 3}, {"soliddiamond", 4}, {"opendiamond", 5},
        {"square", 6}, {"circle", 6}, {"triangle", 7}, {"arrow", 8}, {"inhale", 12}, {"exhale", 13}, {"slash", 14}};
    for (int32_t i = 0; i < tag.numArgs(); ++i) {
        const std::string& name = tag.getTagNameAt(i);
        const std::string& word = tag.getStringAt(i);
        if (name == "style") {
            for (const auto& style : styles)
                if (word == style.name)
                    format.headType = style.head;
        } else if (name == "size") {
            float size = tag.getArgTypeAt(i) == 'f' ? tag.getFloatAt(i) : static_cast<float>(guidoLayoutInt(tag, i));
            // A head no larger than four times its size, and not vanishing.
            format.sizeFactor = std::isfinite(size) ? std::clamp(size, 0.25f, 4.0f) : 1.0f;
        } else if (name == "filled") {
            if (word == "yes")
                format.fill = 1;
            else if (word == "no")
                format.fill = 0;
        } else if (name == "bracket" && word == "yes") {
            format.bracket = true;
        }
    }
    if (format.fill == 1 && format.headType == 1)
        format.headType = 4;
    else if (format.fill == 0 && format.headType == 4)
        format.headType = 5;
    else if (format.fill == 0 && format.headType == 14)
        format.headType = 15;
}

}  // namespace tessarel
