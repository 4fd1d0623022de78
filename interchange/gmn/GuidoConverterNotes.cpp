// Notes and rests: each one the parser reports becomes a score object with its
// length, tuplet ratio, pitch, staff step, voice and stem, the marks open tags
// ask for, and a place in the groups open range tags gather.
#include "interchange/gmn/GuidoConverter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

#include "document/score/ScoreView.h"
#include "layout/MeasureBuilder.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/Durations.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/notes/Pitch.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "model/text/LMText.h"

namespace tessarel {

namespace {

// The length in quarters of the measure the layout pass laid out from a
// position, 0 where none begins there; a text pasted into a score, which lays
// out no measures of its own, measures by the score's first measure.
float guidoMeasureLengthAt(const ScoreBuilder& builder, const ScoreView& score, float position)
{
    const auto& measures = builder.measureArray();
    if (measures.empty()) {
        const MeasureInfo* first = score.measureInfo(0);
        return first != nullptr ? first->fullMeasureDur() : 0.0f;
    }
    constexpr float slack = 1.0e-4f;
    const auto found = std::lower_bound(measures.begin(), measures.end(), position - slack,
        [](const std::unique_ptr<MeasureBuilder>& measure, float start) { return measure->beatPosStart() < start; });
    if (found == measures.end() || std::fabs((*found)->beatPosStart() - position) > slack)
        return 0.0f;
    return (*found)->beatPosEnd() - (*found)->beatPosStart();
}

// The staff step of each pitch class in its octave: a raised class stands on the step below.
constexpr std::array<int32_t, 12> guidoStepArray = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};

// The step of a clef's bottom line, counted at seven to the octave from key 0.
int32_t guidoClefBase(int32_t clef)
{
    static constexpr std::array<int32_t, 19> table = {
        37, 25, 31, 29, 44, 30, 18, 37, 37, 51, 11, 39, 27, 33, 35, 27, 23, 37, 32};
    if (clef >= 10 && clef <= 17)
        return table[static_cast<std::size_t>(clef - 10)];
    if (clef >= 320 && clef <= 329)
        return table[static_cast<std::size_t>(clef - 311)];
    if (clef == RoutineCode::TrebleFifteenBelowClef || clef == RoutineCode::BassFifteenAboveClef)
        return getBaseValue(clef);
    return 37;
}

// The quarter-tone code of a note's written accidental with an alteration in
// force added (the semitones of its sign plus the quarter tone left over),
// or the sign itself when the sum is no quarter tone a code holds.
int32_t guidoQuarterToneCode(int32_t accidentals, float alter)
{
    const float total = static_cast<float>(accidentals) + alter;
    // Codes 4 to 7 alter by -1.5, -0.5, 0.5 and 1.5 semitones.
    constexpr std::array<float, 4> quarterTones {-1.5f, -0.5f, 0.5f, 1.5f};
    for (std::size_t k = 0; k < quarterTones.size(); ++k)
        if (std::fabs(total - quarterTones[k]) < 0.01f)
            return static_cast<int32_t>(k) + 4;
    return accidentals;
}

// The alteration as the eighth-tone table holds it, when it is one of its
// quarter and three-quarter semitones.
std::optional<float> guidoEighthTone(float alter)
{
    for (const float eighth : {0.25f, 0.75f, -0.25f, -0.75f})
        if (std::fabs(alter - eighth) < 0.01f)
            return eighth;
    return std::nullopt;
}

bool guidoPlainDenominator(int64_t den)
{
    return den == 0 || (den > 0 && den <= 128 && (den & (den - 1)) == 0);
}

// A tuplet whose written value would be shorter than a 128th, the shortest
// a note shows (a 256th septuplet), is shown a value longer in half the
// time: 7:4 256ths are 7:2 128ths, which last as long.
void guidoFitShortestValue(Chooser::NoteData& data)
{
    constexpr float shortestQuarters = 0.03125f;
    const auto written = [&data] {
        return static_cast<float>(data.tupletValue) * data.duration / static_cast<float>(data.inTimeOf);
    };
    while (data.tupletValue > 1 && data.inTimeOf % 2 == 0 && durRound(written()) < shortestQuarters)
        data.inTimeOf /= 2;
}

// The tuplet ratio a written fraction implies outside any tuplet range.
void guidoDeriveRatio(int64_t num, int64_t den, Chooser::NoteData& data)
{
    int64_t h = static_cast<int64_t>(static_cast<double>(num) * 4.0);
    int64_t e = den;
    while (h % 2 == 0 && e % 2 == 0 && e != 0 && h != 0) {
        h /= 2;
        e /= 2;
    }
    while (h % 3 == 0 && e % 3 == 0 && e != 0 && h != 0) {
        h /= 3;
        e /= 3;
    }
    const auto set = [&data](int64_t tuplet, int64_t inTime) {
        data.tupletValue = static_cast<int32_t>(std::clamp<int64_t>(tuplet, 1, INT32_MAX));
        data.inTimeOf = static_cast<int32_t>(std::clamp<int64_t>(inTime, 1, INT32_MAX));
    };
    if (e % 5 == 0)
        set(5, 4);
    else if (e % 7 == 0)
        set(7, 4);
    else if (e % 9 == 0)
        set(9, 8);
    else if (e % 11 == 0)
        set(11, 8);
    else if (e % 13 == 0)
        set(13, 8);
    else if (e % 15 == 0)
        set(15, 8);
    else if (e == 2)
        set(2, 3);
    else if (e == 3)
        set(3, 2);
    else if (e < 8)
        set(e, 4);
    else if (e < 16)
        set(e, 8);
    else if (e < 32)
        set(e, 16);
    else
        set(e, h);
}

}  // namespace

int32_t GuidoConverter::voiceBase() const
{
    const int32_t voice = m_state->voiceNum;
    return std::max(0, voice - voice % 3);
}

int32_t GuidoConverter::sequenceVoice(int32_t& direction)
{
    GuidoImportState& state = *m_state;
    const int32_t stems = state.guidoStemDirection;
    const int32_t base = voiceBase();
    // A sequence beyond its staff's three voices shares the upper or the
    // lower one, as its stems point.
    if (state.voiceShared) {
        direction = stems == -1 ? -1 : 1;
        return stems == -1 ? base + 2 : base + 1;
    }
    if (state.voicePending) {
        // The first note chooses between the upper and the lower voice by
        // its stem; the voice stays the sequence's whichever way later stems
        // turn, and a voice an earlier sequence of the staff took is left to it.
        state.voicePending = false;
        uint8_t& taken = state.voicesTaken[state.startingStaffNum];
        int32_t place = stems == -1 ? 2 : 1;
        if ((taken & (1u << place)) != 0)
            place = 3 - place;
        taken = static_cast<uint8_t>(taken | (1u << place));
        state.voiceNum = base + place;
    }
    const int32_t voice = base + std::max(0, state.voiceNum) % 3;
    // The upper and the lower voice point their stems their own way unless told.
    if (voice == base + 1)
        direction = stems == -1 ? -1 : 1;
    else if (voice == base + 2)
        direction = stems == 1 ? 1 : -1;
    return voice;
}

void GuidoConverter::seqAppendNote(const GmnNoteEvent& event)
{
    GuidoImportState& state = *m_state;
    if (m_score == nullptr || state.guidoPass != 3)
        return;
    // Where the sequence went back (a backward filler took back what it wrote
    // past its measure: notes of one voice the file sounds together on both
    // staves, streamed one after the other), the notes moved across in the
    // stretch taken back sound with the voice's own notes: they go to the voice
    // of the staff they are drawn on.
    if (!state.isGraceNote && event.den > 0 && event.num > 0) {
        constexpr double sameTime = 1.0e-6;
        const double start = event.onset.quarters();
        const double end = start + 4.0 * static_cast<double>(event.num) / static_cast<double>(event.den);
        // A chord's later notes share its start.
        if (!state.inChord || std::fabs(start - state.latestStart) > sameTime) {
            if (start < state.latestEnd - sameTime)
                state.crossingNotesBackFrom(start);
            state.reachBeforeLatest = state.sequenceReach;
            state.latestStart = start;
            state.latestEnd = end;
        } else {
            state.latestEnd = std::max(state.latestEnd, end);
        }
        state.movesForward = start >= state.reachBeforeLatest - sameTime;
        state.sequenceReach = std::max(state.sequenceReach, end);
    }
    // Sung text goes under notes and chords, and under "empty" where a verse
    // has only its rhythm; rests and grace notes sing none.
    if (event.den > 0 && event.num > 0 && event.pitchClass != -1 && !state.isGraceNote)
        noteLyricEvent(static_cast<float>(event.onset.quarters()));
    // A length no note can have (a zero or negative denominator, or none at
    // all) and "empty" build nothing.
    if (event.den <= 0 || event.num <= 0 || event.pitchClass == -2)
        return;
    if (!charge(m_budget.objects, "notes"))
        return;
    Chooser::NoteData data;
    data.duration = static_cast<float>(4.0 * static_cast<double>(event.num) / static_cast<double>(event.den));
    if (!std::isfinite(data.duration) || data.duration <= 0.0f)
        return;
    int32_t dots = event.dots;
    bool fillsMeasure = false;
    if (state.currentTuplet != 1 || state.currentInTimeOf != 1) {
        data.tupletValue = state.currentTuplet * state.currentNestedTuplet;
        data.inTimeOf = state.currentInTimeOf * state.currentNestedInTimeOf;
    } else if (guidoPlainDenominator(event.den)) {
        // A rest that lasts the measure ("_*3/4" in 3/4, as the MusicXML import
        // writes a measure's rest) is the measure's rest, told by its whole
        // length before any dots are taken out of it: the length of the
        // measure it starts, in that measure's meter.
        const auto measureRest = [this, &event, &data] {
            if (event.pitchClass != -1 || !(data.duration > 1.0f))
                return false;
            const float at = static_cast<float>(event.onset.quarters()) + m_state->masterBeatAdjuster;
            return data.duration == guidoMeasureLengthAt(m_scoreBuilder, *m_score, at);
        };
        fillsMeasure = dots == 0 && measureRest();
        if (dots == 0 && !fillsMeasure) {
            // A numerator of 3, 7 or 15 writes the value with its dots; 31
            // writes four, which a note holds up to the breve (31/8, as
            // MusicXML's breve with four dots comes), the longest value. Six
            // wholes are a long with one dot, whose three halves of a long
            // no fraction of one can write.
            const bool dottedLong = event.num == 6 && event.den == 1 && event.pitchClass != -1;
            if (event.num == 3 || event.num == 7 || event.num == 15 || (event.num == 31 && event.den >= 8)
                || dottedLong) {
                dots = event.num == 3 || dottedLong ? 1 : event.num == 7 ? 2 : event.num == 15 ? 3 : 4;
                data.duration /= multForDots(dots);
            }
        }
    } else {
        guidoDeriveRatio(event.num, event.den, data);
    }
    guidoFitShortestValue(data);
    const float position = static_cast<float>(event.onset.quarters());
    std::shared_ptr<LMImage> built;
    if (event.pitchClass == -1)
        built = buildRest(data, dots, position, fillsMeasure);
    else
        built = buildNote(data, event.pitchClass, event.octave, event.accidental, position, dots);
    if (!built)
        return;
    // A note or rest after a grace range is the note the range ornaments.
    if (!state.isGraceNote)
        state.pendingGraces.clear();
    if (state.isGraceNote)
        state.graceChordStarts.push_back(state.graceList.size());
    (state.isGraceNote ? state.graceList : state.guidoList).push_back(std::move(built));
}

std::shared_ptr<LMNote> GuidoConverter::buildNote(Chooser::NoteData& data, int32_t pitchClass, int32_t octave,
    int32_t accidental, float position, int32_t dots)
{
    GuidoImportState& state = *m_state;
    ScoreView& score = *m_score;
    // Keys outside the MIDI range (very low or high octaves, "negempty" far
    // down) have no staff step to stand on: nothing is built for them.
    const int64_t k = static_cast<int64_t>(pitchClass) + 12 * static_cast<int64_t>(octave) + 48;
    const int32_t accidentals = std::clamp(accidental, -2, 2);
    if (k < 0 || k > 127 || k + accidentals < 0 || k + accidentals > 127)
        return nullptr;
    const int32_t code = Chooser::calcNoteTypeFromData(data);
    if (code == 0)
        return nullptr;
    const int32_t base = voiceBase();
    const int32_t clef = score.getClefForVoice(base) > 0 ? score.getClefForVoice(base) : 10;
    auto note = LMNote::create(code);
    note->setQVDuration(data.duration);
    note->setTupletValue(data.tupletValue);
    note->setInTimeOf(data.inTimeOf);
    note->setDotted(dots);
    // No code is longer than the breve: a long is a breve that holds the
    // long's length, which the breve's value would halve; its dots lengthen
    // that length.
    if (dots != 0 && data.duration > undottedDuration(noteValueDoubleWhole))
        note->setQVDuration(durRound(data.duration * multForDots(dots)));
    else if (dots != 0)
        note->recalcDuration();
    note->setPointSize(score.currentImageSize());
    note->setImageID(score.nextID());
    note->setQVScore(&score);
    note->setTiedToID(-1);
    // A quarter tone in force (an alter range) joins the written sign; the key
    // is its semitone part, as the note itself counts it.
    const int32_t written = guidoQuarterToneCode(accidentals, state.alterInterval);
    note->setAccidental(written);
    // An eighth tone (a quarter or three quarters of a semitone) turns the
    // written sign into the eighth-tone accidental the alteration gives it.
    if (const auto eighth = guidoEighthTone(state.alterInterval))
        note->adjustEightTone(*eighth);
    const GuidoImportState::NoteFormat& format = state.currentNoteFormat;
    if (format.headType != 0)
        note->setHeadType(format.headType);
    if (format.sizeFactor != 1.0f)
        note->setPointSize(score.currentImageSize() * format.sizeFactor);
    if (state.isCueNote)
        note->setPointSize(score.currentImageSize() * 0.67f);
    note->setPasteOffset(position + state.masterBeatAdjuster);
    // Chord members share their place until the paste puts them in a measure.
    note->setBeatPos(note->pasteOffset());
    const int32_t key = static_cast<int32_t>(k);
    const int32_t steps = (key / 12) * 7 + guidoStepArray[static_cast<std::size_t>(key % 12)] - guidoClefBase(clef);
    note->setKeyNote(key + pitchFromAccidental(note->accidental()) - state.octaveShift);
    if (state.octaveShift != 0)
        note->addTransInterval(state.octaveShift);
    switch (state.octaveShift) {
    case 0: note->setSteps(steps); break;
    case -12: note->setSteps(steps + 7); break;
    case 12: note->setSteps(steps - 7); break;
    case -24: note->setSteps(steps + 14); break;
    case 24: note->setSteps(steps - 14); break;
    default: break;
    }
    note->setClef(clef);
    note->setMeasureNum(0);
    int32_t direction = state.guidoStemDirection;
    const int32_t voice = sequenceVoice(direction);
    note->setVoiceNum(voice);
    note->setForceDirection(direction);
    note->chooseStemDirection();
    note->setLastSteps(state.stemPos);
    if (state.guidoTremoloValue != 0)
        note->setTremolo(state.guidoTremoloValue);
    note->setSaveStaffNum(std::max(0, state.voiceNum) / 3);
    // A grace note changing staff goes into a voice of the staff it is drawn
    // on, as it always has; other notes keep their sequence's voice.
    if (state.crossHomeStaff >= 0 && !state.isGraceNote && state.movesForward) {
        state.crossStaffNotes.push_back({note, voice, state.sequenceReach});
        note->setVoiceNum(state.crossHomeStaff * 3 + voice % 3);
        note->setSaveStaffNum(state.crossHomeStaff);
    }

    if (state.gatherNotesForSlur != 0 && !state.slurList.empty()) {
        if (state.slurList.back().size() >= 64)
            state.gatherNotesForSlur = 0;
        else
            state.slurList.back().push_back(note);
    }
    if (!state.isGraceNote) {
        if (state.gatherNotesForBeam > 0 && !state.beamList.empty())
            state.beamList.back().push_back(note);
        if (auto& ranges = state.masterTieList[GuidoImportState::rangeTies]; state.gatherNotesForTie > 0 && !ranges.empty())
            ranges.back().push_back(note);
        if (state.gatherNotesForTuplet > 0 && !state.tupletList.empty())
            state.tupletList.back().push_back(note);
        if (state.gatherNotesForTrem > 0 && !state.tremoloList.empty())
            state.tremoloList.back().push_back(note);
        if (state.gatherNotesForNestedTuplet > 0 && !state.nestedTupletList.empty())
            state.nestedTupletList.back().push_back(note);
        // A note may end one numbered tie and start the next.
        if (state.lastTieInstance != 0) {
            addToTie(note, state.lastTieInstance);
            state.lastTieInstance = 0;
        }
        if (state.firstTieInstance != 0) {
            addToNewTie(note, state.firstTieInstance);
            state.firstTieInstance = 0;
        }
    }
    // A glissando waiting for its first note takes this one.
    for (std::size_t line = 0; line < state.glissList.size(); ++line) {
        int32_t& status = state.glissStatus[line];
        if ((status == 1 || status == 3) && !state.glissList[line].empty()) {
            state.glissList[line].back().push_back(note);
            ++status;
        }
    }
    addMarks(*note, voice);
    return note;
}

namespace {

// The fermata codes by kind: plain, long, slashed, angled.
int32_t guidoFermataCode(int32_t kind)
{
    switch (kind) {
    case 1: return 445;
    case 2: return 440;
    case 3: return 461;
    default: return 441;
    }
}

// Where an argument named "position" puts the marks: "below" true, "above"
// false; without one the direction stays as it was.
void guidoReadPosition(const GuidoTag& tag, bool& below)
{
    for (int32_t i = 0; i < tag.numArgs(); ++i) {
        if (tag.getTagNameAt(i) != "position")
            continue;
        if (tag.getStringAt(i) == "below")
            below = true;
        else if (tag.getStringAt(i) == "above")
            below = false;
    }
}

}  // namespace

void GuidoConverter::getFermataPos(GuidoTag& tag)
{
    m_state->fermDirection = false;
    bool below = false;
    guidoReadPosition(tag, below);
    m_state->fermDirection = below;
}

void GuidoConverter::getArticulationPos(GuidoTag& tag)
{
    guidoReadPosition(tag, m_state->fermDirection);
}

void GuidoConverter::loadFingering(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    std::string text;
    bool below = false;
    for (int32_t i = 0; i < tag.numArgs(); ++i) {
        const std::string& name = tag.getTagNameAt(i);
        if ((name.empty() || name == "text") && tag.getArgTypeAt(i) == 's' && text.empty())
            text = tag.getStringAt(i);
        else if ((name.empty() || name == "text") && tag.getArgTypeAt(i) == 'i' && text.empty())
            text = std::to_string(tag.getIntAt(i));
    }
    guidoReadPosition(tag, below);
    // A fingering is a few figures: a longer text is no fingering to draw over a note.
    if (text.empty() || text.size() > maxFingeringBytes)
        return;
    state.fingeringText = text;
    state.fingeringBelow = below;
}

void GuidoConverter::addFingering(LMNote& note, int32_t voice)
{
    GuidoImportState& state = *m_state;
    if (state.inChord && state.chordFirst == nullptr)
        state.chordFirst = &note;
    if (state.fingeringText.empty())
        return;
    // A chord shows the signs of its first member only: its members' figures
    // wait for the chord's end and join there.
    if (state.inChord)
        state.chordFingerings.push_back({note.steps(), state.fingeringText, state.fingeringBelow});
    else
        addFingeringSign(note, voice, state.fingeringText, state.fingeringBelow);
    state.fingeringText.clear();
}

void GuidoConverter::addFingeringSign(LMNote& note, int32_t voice, const std::string& figures, bool below)
{
    GuidoImportState& state = *m_state;
    ScoreView& score = *m_score;
    // Figures in proportion to the staff: nine points over the program's 24-point staff.
    const float size = std::max(5.0f, 0.375f * note.pointSize());
    LMText source;
    source.initTextFrameInView({0.0, 0.0, LMText::minimumWidth, size}, score.cPage(), {"Times", size}, Colour::black());
    source.setString(figures);
    source.setAlignment(TextAlignment::Center);
    source.sizeToFit();
    auto mark = LMFermata::create(fingeringSignCode);
    mark->setPointSize(note.pointSize());
    mark->setQVScore(&score);
    mark->setImageID(score.nextID());
    mark->setVoiceNum(voice);
    mark->setRelativePos(below ? 1 : 0);
    mark->setXOffset(0.0f);
    // Beyond the marks the note already carries, as a stacked sign stands.
    mark->setStepsFrom(note.fermata() != nullptr || state.articType != 0 ? 6 : 3);
    mark->setNoteAssoc(&note);
    mark->setFermText(&source);
    note.addFermata(mark);
}

void GuidoConverter::joinChordFingerings()
{
    GuidoImportState& state = *m_state;
    LMNote* first = state.chordFirst;
    state.inChord = false;
    state.chordFirst = nullptr;
    std::vector<GuidoImportState::ChordFingering> fingerings = std::move(state.chordFingerings);
    state.chordFingerings.clear();
    if (first == nullptr || fingerings.empty())
        return;
    // One column a side, the highest note's figure on top, as the hand reads them.
    std::stable_sort(fingerings.begin(), fingerings.end(),
        [](const auto& a, const auto& b) { return a.steps > b.steps; });
    for (const bool below : {false, true}) {
        std::string column;
        for (const auto& fingering : fingerings)
            if (fingering.below == below)
                column += (column.empty() ? "" : "\n") + fingering.figures;
        if (!column.empty())
            addFingeringSign(*first, first->voiceNum(), column, below);
    }
}

void GuidoConverter::addMarks(LMNote& note, int32_t voice)
{
    GuidoImportState& state = *m_state;
    ScoreView& score = *m_score;
    const auto sign = [&](int32_t code, float xOffset, int32_t stepsFrom) {
        auto mark = LMFermata::create(code);
        mark->setPointSize(note.pointSize());
        mark->setQVScore(&score);
        mark->setImageID(score.nextID());
        mark->setVoiceNum(voice);
        mark->setRelativePos(state.fermDirection ? 1 : 0);
        mark->setXOffset(xOffset);
        mark->setStepsFrom(stepsFrom);
        mark->setNoteAssoc(&note);
        return mark;
    };
    const bool articulated = state.articType != 0;
    if (articulated) {
        auto articulation = LMArticulation::create(state.articType);
        articulation->setPointSize(note.pointSize());
        articulation->setQVScore(&score);
        articulation->setImageID(score.nextID());
        articulation->setVoiceNum(voice);
        articulation->setRelativePos(LMArticulation::headSide);
        articulation->setStepsFrom(3);
        articulation->setXOffset(0.0f);
        articulation->setNoteAssoc(&note);
        note.addArticulationImage(articulation);
    }
    bool harmonic = false;
    if (state.harmonicsTag) {
        getFermataPos(*state.harmonicsTag);
        note.addFermata(sign(448, 0.0f, articulated ? 6 : 3));
        state.harmonicsTag.reset();
        harmonic = true;
    }
    const bool marked = articulated || harmonic || state.fermataTag != nullptr;
    if (state.breathMarkTag) {
        getFermataPos(*state.breathMarkTag);
        note.addFermata(sign(453, 5.0f, marked ? 6 : 3));
        state.breathMarkTag.reset();
    }
    if (state.fermataTag) {
        getFermataPos(*state.fermataTag);
        note.addFermata(sign(guidoFermataCode(state.fermType), 0.0f, articulated || harmonic ? 6 : 3));
    }
    if (state.symbolType != 0) {
        auto symbol = sign(state.symbolType, 0.0f, marked ? 6 : 3);
        if (state.symbolAcc != 0)
            symbol->setAccidental(state.symbolAcc);
        note.addFermata(symbol);
    }
    addFingering(note, voice);
}

void GuidoConverter::addRestFermata(LMRest& rest, int32_t voice)
{
    GuidoImportState& state = *m_state;
    if (!state.fermataTag)
        return;
    auto mark = LMFermata::create(guidoFermataCode(state.fermType));
    mark->setPointSize(rest.pointSize());
    mark->setQVScore(m_score);
    mark->setImageID(m_score->nextID());
    mark->setVoiceNum(voice);
    mark->setRelativePos(state.fermDirection ? 1 : 0);
    mark->setXOffset(0.0f);
    mark->setStepsFrom(4);
    mark->setNoteAssoc(&rest);
    rest.addFermata(mark);
}

std::shared_ptr<LMRest> GuidoConverter::buildRest(
    Chooser::NoteData& data, int32_t dots, float position, bool fillsMeasure)
{
    GuidoImportState& state = *m_state;
    ScoreView& score = *m_score;
    // The rest's own measure is not known yet: only the caller can tell the
    // measure's rest, and any other rest takes the value of its length, even
    // one as long as the first measure.
    data.measureNum = -1;
    const int32_t code = fillsMeasure ? LMRest::wholeCode : Chooser::calcRestTypeFromData(data, score);
    if (code == 0)
        return nullptr;
    auto rest = LMRest::create(code);
    rest->setQVDuration(data.duration);
    rest->setTupletValue(data.tupletValue);
    rest->setInTimeOf(data.inTimeOf);
    rest->setDotted(dots);
    rest->setPointSize(score.currentImageSize());
    rest->setImageID(score.nextID());
    rest->setQVScore(&score);
    rest->setPasteOffset(position + state.masterBeatAdjuster);
    rest->setBeatPos(rest->pasteOffset());
    rest->setMeasureNum(0);
    if (state.gatherNotesForBeam > 0 && !state.beamList.empty() && code >= 85 && code <= 88) {
        state.beamList.back().push_back(rest);
        rest->toggleStems();
    }
    int32_t direction = state.guidoStemDirection;
    const int32_t voice = sequenceVoice(direction);
    rest->setVoiceNum(voice);
    rest->setSteps(state.currentRestPosition + 4);
    rest->setSaveStaffNum(std::max(0, state.voiceNum) / 3);
    // A rest among notes drawn on the neighbouring staff stays in their voice
    // and is drawn where the text puts it, as they are.
    if (state.crossHomeStaff >= 0 && state.movesForward) {
        state.crossStaffRests.emplace_back(rest, std::max(0, state.voiceNum) / 3);
        rest->setVoiceNum(state.crossHomeStaff * 3 + voice % 3);
        rest->setSaveStaffNum(state.crossHomeStaff);
    }
    if (state.gatherNotesForTuplet > 0 && !state.tupletList.empty())
        state.tupletList.back().push_back(rest);
    addRestFermata(*rest, voice);
    rest->setIsHidden(state.currentRestHidden);
    state.currentRestPosition = 0;
    state.currentRestHidden = false;
    return rest;
}

}  // namespace tessarel
