// Tag dispatch: what each tag's start and end switch in the import state, and
// the few layout tags the import reads at the start of a sequence.
#include "interchange/gmn/GuidoConverter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

namespace tessarel {

namespace {

// The tag types whose meaning lies with the tag handlers (dynamics, tempo
// changes, texts, lyrics, barlines and repeats, page and system layout,
// staves, tuplets, grace notes, tremolos, glissandi, ornaments, lines,
// marks): they are recorded and matched to their ends, and act on nothing yet.
constexpr std::array<int32_t, 70> guidoUnhandledTags = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16, 22, 24, 25,
    26, 29, 30, 34, 35, 37, 38, 42, 43, 44, 45, 46, 47, 48, 49, 50, 55, 56, 62, 64, 71, 72, 73, 74, 75, 76, 77, 78,
    79, 80, 81, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 102, 119, 120, 123, 127, 129, 130};

// A clef name of the "\clef" tag as a clef code; 0 for one not read here.
int32_t guidoClefCode(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name == "treble" || name == "g" || name == "g2" || name == "violin")
        return 10;
    if (name == "bass" || name == "f" || name == "f4" || name == "basso")
        return 11;
    if (name == "alto" || name == "c" || name == "c3")
        return 12;
    if (name == "tenor" || name == "c4")
        return 13;
    if (name == "treble+8" || name == "g+8" || name == "g2+8" || name == "treble8va")
        return 14;
    if (name == "treble-8" || name == "g-8" || name == "g2-8" || name == "treble8vb")
        return 15;
    if (name == "bass-8" || name == "f-8" || name == "f4-8")
        return 16;
    if (name == "perc" || name == "percussion")
        return 17;
    return 0;
}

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
    }
    return minor ? fifths - 3 : fifths;
}

}  // namespace

bool GuidoConverter::isUnhandledTag(int32_t tagType)
{
    return tagType < 0
        || std::find(guidoUnhandledTags.begin(), guidoUnhandledTags.end(), tagType) != guidoUnhandledTags.end();
}

void GuidoConverter::applyArticulationRule(int32_t tagType)
{
    int32_t& held = m_state->articType;
    switch (tagType) {
    case 18: held = held == 120 ? 126 : held == 122 ? 125 : 121; break;
    case 19: held = held == 120 ? 127 : held == 121 ? 125 : 122; break;
    case 21: held = held == 121 ? 126 : held == 122 ? 127 : 120; break;
    default: break;
    }
}

void GuidoConverter::startTag(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    const auto newGroup = [](auto& list, int32_t& counter) {
        if (counter == 0)
            list.emplace_back();
        ++counter;
    };
    switch (const int32_t type = tag.tagType()) {
    case 15: newGroup(state.masterTieList.back(), state.gatherNotesForTie); break;
    case 17:
    case 51:
        state.slurList.emplace_back();
        state.gatherNotesForSlur = 1;
        break;
    case 18:
    case 19:
    case 21: applyArticulationRule(type); break;
    case 20:
    case 61: state.articType = 123; break;
    case 57: state.articType = 124; break;
    case 58: state.articType = 127; break;
    case 59: state.articType = 126; break;
    case 60: state.articType = 125; break;
    case 63: state.articType = 128; break;
    case 65: state.articType = 180; break;
    case 66: state.articType = 181; break;
    case 67: state.articType = 182; break;
    case 68: state.articType = 183; break;
    case 118: state.articType = 0; break;
    case 23: state.symbolType = 451; break;
    case 144: state.symbolType = 455; break;
    case 145: state.symbolType = 454; break;
    case 153: state.symbolType = 450; break;
    case 154: state.symbolType = 452; break;
    case 155: state.symbolType = 473; break;
    case 156: state.symbolType = 470; break;
    case 158: state.symbolType = 0; break;
    case 159: state.fermType = 2; break;
    case 160: state.fermType = 1; break;
    case 164: state.fermType = 3; break;
    // Grace notes wait apart from the others until their range ends.
    case 27:
    case 100: state.isGraceNote = true; break;
    case 28:
    case 116: state.isCueNote = true; break;
    case 117: state.isCueNote = false; break;
    case 36:
    case 69: newGroup(state.beamList, state.gatherNotesForBeam); break;
    case 70: state.gatherNotesForBeam = std::max(0, state.gatherNotesForBeam - 1); break;
    case 39: state.guidoStemDirection = 0; break;
    case 40: state.guidoStemDirection = 1; break;
    case 41: state.guidoStemDirection = -1; break;
    case 103: state.currentNoteFormat.headType = 0; break;
    case 104: state.currentNoteFormat.headType = 14; break;
    case 105:
    case 106: state.currentNoteFormat.headType = 7; break;
    case 107:
    case 108:
    case 113:
    case 114: state.currentNoteFormat.headType = 6; break;
    case 109: state.currentNoteFormat.headType = 4; break;
    case 110: state.currentNoteFormat.headType = 1; break;
    case 111:
    case 112: state.currentNoteFormat.headType = 2; break;
    case 115: state.currentNoteFormat.headType = 3; break;
    case 121:
    case 122: state.currentNoteFormat.headType = 8; break;
    case 150:
    case 151: state.currentNoteFormat.bracket = true; break;
    case 152: state.currentNoteFormat.bracket = false; break;
    case 146:
    case 147: newGroup(state.tremoloList, state.gatherNotesForTrem); break;
    case 148: state.gatherNotesForTrem = std::max(0, state.gatherNotesForTrem - 1); break;
    case 82:
        if (state.guidoPass == 1)
            m_scoreBuilder.setRepeatBegin(tag.durPos());
        break;
    default: break;
    }
}

void GuidoConverter::endTag(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    switch (tag.tagType()) {
    case 15: state.gatherNotesForTie = std::max(0, state.gatherNotesForTie - 1); break;
    case 17:
    case 52: state.gatherNotesForSlur = 0; break;
    case 18:
    case 19:
    case 20:
    case 21:
    case 57:
    case 58:
    case 59:
    case 60:
    case 61:
    case 63:
    case 65:
    case 66:
    case 67:
    case 68: state.articType = 0; break;
    case 23:
    case 144:
    case 145:
    case 153:
    case 154:
    case 155:
    case 156:
    case 158: state.symbolType = 0; break;
    case 27:
    case 101: state.isGraceNote = false; break;
    case 28: state.isCueNote = false; break;
    case 36: state.gatherNotesForBeam = std::max(0, state.gatherNotesForBeam - 1); break;
    case 150: state.currentNoteFormat.bracket = false; break;
    case 146: state.gatherNotesForTrem = std::max(0, state.gatherNotesForTrem - 1); break;
    case 32:
        if (state.guidoPass == 1)
            loadMeterAtStart(tag);
        break;
    case 31:
        if (state.guidoPass == 2)
            loadClefAtStart(tag);
        break;
    case 33:
        if (state.guidoPass == 2)
            loadKeyAtStart(tag);
        break;
    case 8:
        if (state.guidoPass == 3)
            addTempoUsing(tag);
        break;
    default: break;
    }
}

// ---- The layout read at a sequence's start --------------------------------------------------------
// Only what a sequence states before its first note: the meter of the first
// sequence, and each staff's first clef and key. Later changes are left to the
// layout handlers.

void GuidoConverter::loadMeterAtStart(const GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    if (state.seqNum != -1 || state.meterGiven || tag.durPos() != 0.0f)
        return;
    const std::string& text = tag.getStringAt(0);
    MeasureData meter;
    if (text == "C") {
        meter.meterNum = meter.meterDenom = 4;
    } else if (text == "C/") {
        meter.meterNum = meter.meterDenom = 2;
    } else {
        const std::size_t slash = text.find('/');
        if (slash == std::string::npos)
            return;
        const int32_t num = std::atoi(text.substr(0, slash).c_str());
        const int32_t denom = std::atoi(text.substr(slash + 1).c_str());
        static constexpr std::array<int32_t, 6> denominators = {1, 2, 4, 8, 16, 32};
        if (num < 1 || num > 32 || std::find(denominators.begin(), denominators.end(), denom) == denominators.end())
            return;
        meter.meterNum = num;
        meter.meterDenom = denom;
    }
    meter.meterEncodeNum = meter.meterNum;
    meter.meterEncodeDenom = meter.meterDenom;
    state.firstMeter = meter;
    state.meterGiven = true;
}

void GuidoConverter::loadClefAtStart(const GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    const std::size_t staff = static_cast<std::size_t>(std::max(0, state.voiceNum) / 3);
    if (tag.durPos() != 0.0f || staff >= state.firstClefs.size() || state.firstClefs[staff] != 0)
        return;
    state.firstClefs[staff] = guidoClefCode(tag.getStringAt(0));
}

void GuidoConverter::loadKeyAtStart(const GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    const std::size_t staff = static_cast<std::size_t>(std::max(0, state.voiceNum) / 3);
    if (tag.durPos() != 0.0f || staff >= state.firstKeys.size() || state.firstKeys[staff] != 0)
        return;
    const int32_t key = tag.getArgTypeAt(0) == 'i' ? tag.getIntAt(0) : guidoKeyFromName(tag.getStringAt(0));
    if (key >= -7 && key <= 7)
        state.firstKeys[staff] = key;
}

void GuidoConverter::addTempoUsing(const GuidoTag& tag)
{
    // "1/4=120" in any string argument gives the beats per minute.
    GuidoImportState& state = *m_state;
    for (int32_t i = 0; i < tag.numArgs(); ++i) {
        const std::string& text = tag.getStringAt(i);
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos)
            continue;
        const int32_t tempo = std::atoi(text.substr(equals + 1).c_str());
        if (tempo <= 0 || tempo > 1000 || state.tempoCounter >= static_cast<int32_t>(GuidoImportState::tempoEntries))
            return;
        state.tStruct[static_cast<std::size_t>(state.tempoCounter++)] = {tempo, tag.durPos(), 3};
        return;
    }
}

}  // namespace tessarel
