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

// The tag types that make nothing here: accelerando and ritardando words,
// ornaments, the plain octave tag, automatic beams, tactus, labels, spaces,
// figured bass, system, staff and measure formats.
constexpr std::array<int32_t, 17> guidoUnhandledTags = {9, 10, 11, 12, 13, 14, 24, 34, 37, 38, 44, 49, 50, 56, 73,
    75, 133};

}  // namespace

// Negative types and those in the table count as unhandled. A type found in neither the table nor
// the two switches, such as 98, returns false here and falls to their defaults without effect.
bool GuidoConverter::isUnhandledTag(int32_t tagType)
{
    return tagType < 0
        || std::find(guidoUnhandledTags.begin(), guidoUnhandledTags.end(), tagType) != guidoUnhandledTags.end();
}

// Combines 18, 19 and 21 in pairs, in either order: 18 with 19 gives 125, 18 with 21 gives 126, 19
// with 21 gives 127. Any other held code is replaced by the new tag's own, so a third tag on top
// of a pair leaves just its single code.
void GuidoConverter::applyArticulationRule(int32_t tagType)
{
    int32_t& held = m_state->articType;
    switch (tagType) {
    // With 120 held from tag 21, tag 18 makes 126; with nothing held it makes 121, which a
    // following 21 turns into the same 126.
    case 18: held = held == 120 ? 126 : held == 122 ? 125 : 121; break;
    case 19: held = held == 120 ? 127 : held == 121 ? 125 : 122; break;
    case 21: held = held == 121 ? 126 : held == 122 ? 127 : 120; break;
    default: break;
    }
}

// Dispatches what must be in force before the notes of the range are read. Many marks come in two
// forms: a range tag, undone by its own end in endTag, and a begin tag that stays in force until a
// separate closing tag. State is switched in whichever pass is running; only the score write under
// 82 is tied to a pass here.
void GuidoConverter::startTag(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    const auto newGroup = [](auto& list, int32_t& counter) {
        // The counter is a nesting depth, and only the outermost start opens a group. Two starts
        // in a row add one list and leave the counter at 2, so the group closes after two ends.
        if (counter == 0)
            list.emplace_back();
        ++counter;
    };
    const int32_t type = tag.tagType();
    // Every tag that sets the articulation then reads its position.
    const auto articulation = [&](int32_t code) {
        // Overwrites the held code, where 18, 19 and 21 go through applyArticulationRule and may
        // combine with it.
        state.articType = code;
        getArticulationPos(tag);
    };
    switch (type) {
    case 15: newGroup(state.masterTieList[GuidoImportState::rangeTies], state.gatherNotesForTie); break;
    case 17:
    case 51:
        // Unlike the counted groups, every slur start opens its own list, even while another slur
        // is gathering; the flag is set to 1, not incremented.
        state.slurList.emplace_back();
        state.gatherNotesForSlur = 1;
        break;
    case 18:
    case 19:
    case 21:
        applyArticulationRule(type);
        getArticulationPos(tag);
        break;
    case 20:
    case 61: articulation(123); break;
    case 57: articulation(124); break;
    case 58: articulation(127); break;
    case 59: articulation(126); break;
    case 60: articulation(125); break;
    case 63: articulation(128); break;
    case 65: articulation(180); break;
    case 66: articulation(181); break;
    case 67: articulation(182); break;
    case 68: articulation(183); break;
    // Code 0 takes the held articulation away from here on, so this tag needs no case in endTag.
    case 118: articulation(0); break;
    case 23: startSymbol(tag, 451); break;
    case 144: startSymbol(tag, 455); break;
    case 145: startSymbol(tag, 454); break;
    case 153: startSymbol(tag, 450); break;
    case 154: startSymbol(tag, 452); break;
    case 155: startSymbol(tag, 473); break;
    case 156: startSymbol(tag, 470); break;
    case 158: state.symbolType = 0; break;
    case 25:
    // 25 lasts for its own range, while 95 holds until 96 clears the value; both clearings are in
    // endTag.
    case 95: calcTremolo(tag); break;
    case 26: startFermata(tag, 0); break;
    case 159: startFermata(tag, 2); break;
    case 160: startFermata(tag, 1); break;
    case 164: startFermata(tag, 3); break;
    case 27:
    case 100: startGrace(tag); break;
    case 28:
    // The end of 28 clears the flag, but the end of 116 does not: its cue notes run on until 117.
    case 116: state.isCueNote = true; break;
    case 117: state.isCueNote = false; break;
    case 36:
    case 69: newGroup(state.beamList, state.gatherNotesForBeam); break;
    // The closing tag of 69 lowers the beam counter as it starts; range 36 does the same from
    // endTag.
    case 70: addBeamUsing(tag); break;
    // No end case restores the stem direction, so it holds for later notes until another of these
    // three tags changes it.
    case 39: state.guidoStemDirection = 0; break;
    case 40: state.guidoStemDirection = 1; break;
    case 41: state.guidoStemDirection = -1; break;
    case 53: startTie(tag); break;
    case 54: endTie(tag); break;
    case 62:
    case 64: startHarmonics(tag); break;
    case 82:
        // The repeat is written into the score in pass 1 only, while noteRepeatBegin is called in
        // every pass.
        if (state.guidoPass == 1)
            m_scoreBuilder.setRepeatBegin(tag.durPos());
        noteRepeatBegin(tag);
        break;
    case 90:
    case 91: tupletBegin(tag); break;
    // Head types persist like stem directions: the end of the tag does not undo them, and 103 puts
    // the type back to 0.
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
    case 137:
    case 140: glissBegin(tag); break;
    case 146:
    case 147: newGroup(state.tremoloList, state.gatherNotesForTrem); break;
    // Closes the group 147 opened. 146 shares the counter but lowers it at its own end, and the
    // floor at 0 absorbs a close without a start.
    case 148: state.gatherNotesForTrem = std::max(0, state.gatherNotesForTrem - 1); break;
    case 150:
    case 151: state.currentNoteFormat.bracket = true; break;
    case 152: state.currentNoteFormat.bracket = false; break;
    default: break;
    }
}

// Runs when a tag closes. Objects spanning a range are made here because they use both of its
// ends, as addCrescUsing does with durPos and durPos2; the remaining cases undo what startTag
// switched on or load tags that act once.
void GuidoConverter::endTag(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    switch (tag.tagType()) {
    case 1: addDynamicUsing(tag); break;
    case 2: addCrescUsing(tag); break;
    case 3: addDimUsing(tag); break;
    case 4: startCresc(tag); break;
    case 5: endCresc(tag); break;
    case 6: startDim(tag); break;
    case 7: endDim(tag); break;
    case 8: addTempoUsing(tag); break;
    case 15: addTieUsing(tag); break;
    case 16: loadLabel(tag); break;
    case 17:
        addSlurUsing(tag);
        // Only the range form stops gathering here. The end of 51 records the slur's side and
        // leaves gathering on until 52.
        state.gatherNotesForSlur = 0;
        break;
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
    // One code holds the whole combination, so the end of either tag of a pair clears both
    // articulations.
    case 68: state.articType = 0; break;
    case 22: addTrillUsing(tag); break;
    case 23:
    case 144:
    case 145:
    case 153:
    case 154:
    case 155:
    case 156:
    case 158: state.symbolType = 0; break;
    case 25:
    case 96: state.guidoTremoloValue = 0; break;
    case 26:
    case 159:
    case 160:
    case 164: endFermata(tag); break;
    case 27:
        // The duration is read before the grace is closed. The split form keeps that order, with
        // 100 reading it and 101 closing.
        getGraceDur(tag);
        endGrace(tag);
        break;
    case 100: getGraceDur(tag); break;
    case 101: endGrace(tag); break;
    case 28: state.isCueNote = false; break;
    case 29: loadRBBarline(tag); break;
    case 30: loadREBarline(tag); break;
    case 31: loadClef(tag); break;
    case 32: loadMeter(tag); break;
    case 33: loadKeySig(tag); break;
    case 35: addStaffUsing(tag); break;
    case 36: addBeamUsing(tag); break;
    case 42: loadBarline(tag); break;
    case 43: loadDBarline(tag); break;
    case 45:
    case 48: addTextUsing(tag); break;
    case 46: addTitleUsing(tag); break;
    case 47: addComposerUsing(tag); break;
    case 51: addSlurUsing(tag); break;
    case 52: state.gatherNotesForSlur = 0; break;
    // Must wait for the end of the range: addLyricUsing takes the onsets noteLyricEvent collected
    // while the tag was open, and matches syllables to them.
    case 55: addLyricUsing(tag); break;
    case 56: addFigureBassUsing(tag); break;
    case 62:
    case 64: endHarmonics(tag); break;
    case 71:
    case 85: loadPageFormat(tag); break;
    case 72: loadNewPage(tag); break;
    case 74: loadNewSystem(tag); break;
    case 76:
    case 89: state.alterInterval = 0.0f; break;
    case 77: addPageTextUsing(tag); break;
    case 78: loadRBothBarline(tag); break;
    case 79: loadThinDoubleBarline(tag); break;
    case 80: loadDottedBarline(tag); break;
    case 81: loadVolta(tag); break;
    case 83: loadSystemMargins(tag); break;
    case 84: loadDefaultSystemMargins(tag); break;
    case 86: loadStaffLayout(tag); break;
    case 87: loadDefaultStaffLayout(tag); break;
    case 90:
        // Same order as the split form, where 91 adds the tuplet and 92 ends it.
        addTupletUsing(tag);
        tupletEnd(tag);
        break;
    case 91: addTupletUsing(tag); break;
    case 92: tupletEnd(tag); break;
    case 93: startTrill(tag); break;
    case 94: endTrill(tag); break;
    case 97: loadNoteFormat(tag); break;
    case 102: loadCrossStaff(tag); break;
    case 119: loadArticulation(tag); break;
    case 120: setStemPos(tag); break;
    case 123: startHLine(tag); break;
    case 124: endHLine(tag); break;
    case 127: startOctava(tag); break;
    case 128: endOctava(tag); break;
    case 129: loadBraceFormat(tag); break;
    case 130: addRestPosUsing(tag); break;
    case 131: addArpeggioUsing(tag); break;
    case 132: addRehearsalUsing(tag); break;
    case 133: loadMeasureFormat(tag); break;
    case 73: loadSysFormat(tag); break;
    case 75: loadStaffFormat(tag); break;
    case 134: loadTickBarline(tag); break;
    case 135: loadShortBarline(tag); break;
    case 136: loadNoBarline(tag); break;
    case 137:
    case 139:
    case 140:
    case 142: glissEnd(tag); break;
    case 138:
    // These two begin the glissando when the tag itself closes, whereas 137 and 140 begin at their
    // start and end at their end.
    case 141: glissBegin(tag); break;
    case 143: addBreathMark(tag); break;
    case 146: state.gatherNotesForTrem = std::max(0, state.gatherNotesForTrem - 1); break;
    case 147: calcFingeredTrem(tag); break;
    case 149: loadAbbrev(tag); break;
    case 150: state.currentNoteFormat.bracket = false; break;
    case 157: loadSymbol(tag); break;
    case 163: loadDocScale(tag); break;
    case 165: loadJump(tag, GuidoImportState::RepeatMark::DaCapo); break;
    case 166: loadJump(tag, GuidoImportState::RepeatMark::DalSegno); break;
    case 167: loadJump(tag, GuidoImportState::RepeatMark::ToCoda); break;
    case 168: loadJump(tag, GuidoImportState::RepeatMark::Fine); break;
    case 169: loadJump(tag, GuidoImportState::RepeatMark::Segno); break;
    case 170: loadJump(tag, GuidoImportState::RepeatMark::Coda); break;
    // Read once the arguments are known: which staff, counted from the sequence's own.
    case 172: pedalDown(tag); break;
    case 173: pedalUp(tag); break;
    case 174: pedalChange(tag); break;
    case 175: loadAuto(tag); break;
    case 161: staffOnOff(tag, true); break;
    case 162: staffOnOff(tag, false); break;
    default: break;
    }
}

// ---- Range counters and switches ----------------------------------------------------------------

void GuidoConverter::addTieUsing(GuidoTag&)
{
    // Held at 0 because newGroup tests for exactly 0: at -1, the next start would only bring the
    // counter back to 0 and open no group for its notes.
    m_state->gatherNotesForTie = std::max(0, m_state->gatherNotesForTie - 1);
}

void GuidoConverter::addBeamUsing(GuidoTag&)
{
    m_state->gatherNotesForBeam = std::max(0, m_state->gatherNotesForBeam - 1);
}

// Records -1 when the tag names no side, 0 for up and 1 for down. With several "curve" arguments
// the last readable one wins, and an unknown word leaves the side as it was.
void GuidoConverter::addSlurUsing(GuidoTag& tag)
{
    // The slur's side from "curve"; its offsets are kept by no slur of ours.
    int32_t side = -1;
    for (int32_t i = 0; i < tag.numArgs(); ++i) {
        if (tag.getTagNameAt(i) != "curve")
            continue;
        // An integer counts as down unless it is 0, so both 1 and -1 give side 1.
        if (tag.getArgTypeAt(i) == 'i')
            side = tag.getIntAt(i) != 0 ? 1 : 0;
        else if (tag.getStringAt(i) == "up")
            side = 0;
        else if (tag.getStringAt(i) == "down")
            side = 1;
    }
    // Pushed even when the side is -1, so that each slur adds an entry here as its start did in
    // slurList.
    m_state->slurDataList.push_back(side);
}

void GuidoConverter::startSymbol(GuidoTag&, int32_t code)
{
    // One symbol is held at a time: a later start replaces it, and the end of any symbol tag sets
    // it to 0.
    m_state->symbolType = code;
}

void GuidoConverter::startFermata(GuidoTag& tag, int32_t kind)
{
    // Every note and rest of the range gets the fermata.
    m_state->fermType = kind;
    // A copy is kept, so it does not depend on the caller's tag staying alive. Its presence marks
    // an open fermata; fermType cannot, since 0 is one of the kinds.
    m_state->fermataTag = std::make_shared<GuidoTag>(tag);
}

void GuidoConverter::endFermata(GuidoTag&)
{
    // fermType keeps its last value, which the next startFermata overwrites.
    m_state->fermataTag.reset();
}

void GuidoConverter::startHarmonics(GuidoTag& tag)
{
    // Only the first note of the range gets the circle.
    m_state->harmonicsTag = std::make_shared<GuidoTag>(tag);
}

void GuidoConverter::endHarmonics(GuidoTag&)
{
    // Drops the tag if it is still held, and does nothing if it is already gone.
    m_state->harmonicsTag.reset();
}

void GuidoConverter::addBreathMark(GuidoTag& tag)
{
    // The next note takes it.
    m_state->breathMarkTag = std::make_shared<GuidoTag>(tag);
}


}  // namespace tessarel
