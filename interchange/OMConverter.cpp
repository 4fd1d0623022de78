/*
 * Reads a text of tags and whole numbers into notes, rests, ties, beams and tuplets, and pastes
 * them into a score from its beginning. readText() starts a fresh ReadState and splits the text at
 * blanks; opening tags set flags there, numbers go to whatever is open, and closing tags build the
 * objects. Groups for beams, ties and tuplets are collected beside the paste list and applied in
 * performThePaste() once the objects have been pasted. The first refusal ends the reading, and a
 * text that was refused pastes nothing.
 */
#include "interchange/OMConverter.h"
#include "interchange/PlacedGroup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "document/score/ScoreView.h"
#include "editing/clipboard/EditorPaste.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/structure/MeterCommands.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "layout/LayoutContext.h"
#include "layout/SignatureBuilder.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "platform/Pasteboard.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

// The staff step of each pitch class in its octave, spelled with sharps.
constexpr std::array<int32_t, 12> omStepOfClass {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr std::array<bool, 12> omBlackKey {false, true, false, true, false, false, true, false, true, false, true, false};
constexpr int32_t omQuarterTicks = 1024;
constexpr int32_t omWholeTicks = 4096;

// Positions as the score keeps them: five decimals.
double omRoundFive(double value)
{
    return std::round(value * 100000.0) / 100000.0;
}

int32_t omRoundHalfAway(double value)
{
    return static_cast<int32_t>(value < 0.0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

// The reader's paste needs no board: it hands its objects over itself.
class OMNoPasteboard : public Pasteboard {
public:
    void declareTypes(const std::vector<std::string>&) override {}
    bool setData(std::string_view, std::vector<std::uint8_t>) override { return false; }
    std::vector<std::string> types() const override { return {}; }
    std::optional<std::vector<std::uint8_t>> dataForType(std::string_view) const override { return std::nullopt; }
    std::uint64_t changeCount() const override { return 0; }
};

using OMImageList = std::vector<std::shared_ptr<LMImage>>;

// Finds the note value whose length is a power of two from 32 to 8192 ticks plus up to three dots.
// With a longest code of 64, 1024 ticks give 64 + 8 - 5 = 67 without dots, and 1536 = 1024 + 512
// gives 67 with one dot. A length that fits none, 0 included, returns 0 with no dots.
int32_t omValueCode(int32_t ticks, int32_t& dots, int32_t longestCode)
{
    dots = 0;
    for (int32_t dotCount = 0; dotCount <= 3; ++dotCount)
        for (int32_t power = 5; power <= 13; ++power) {
            int32_t value = 1 << power;
            for (int32_t d = 1; d <= dotCount; ++d)
                value += 1 << (power - d);
            if (value == ticks) {
                dots = dotCount;
                return longestCode + 8 - (power - 5);
            }
        }
    return 0;
}

}  // namespace

// ---- Entries ----------------------------------------------------------------------------------

EditorPaste::Outcome OMConverter::initFromPasteboard(const Pasteboard& pasteboard, ScoreView& score)
{
    // A board without plain text gives an empty string, which ends in the error for a text without
    // notes or rests. Meters read from the board are not applied to the score; those of
    // initFromString() are.
    const auto bytes = pasteboard.dataForType(Pasteboard::plainTextType);
    const std::string text = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    return pasteText(text, score, false);
}

EditorPaste::Outcome OMConverter::initFromString(std::string_view text, ScoreView& score)
{
    return pasteText(text, score, true);
}

EditorPaste::Outcome OMConverter::pasteText(std::string_view text, ScoreView& score, bool includeTimeSigs)
{
    EditorPaste::Outcome outcome;
    if (!readText(text, score, &outcome.error)) {
        systemLog("OM text refused: " + outcome.error);
        return outcome;
    }
    m_state->includeTimeSigs = includeTimeSigs;
    if (m_state->pasteList.empty()) {
        outcome.error = "the OM text holds no notes or rests";
        return outcome;
    }
    performThePaste(score, outcome);
    return outcome;
}

bool OMConverter::readText(std::string_view text, ScoreView& score, std::string* error)
{
    m_state = std::make_unique<ReadState>(text.size());
    ReadState& state = *m_state;
    std::size_t k = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (k < text.size() && state.error.empty()) {
        while (k < text.size() && blank(text[k]))
            ++k;
        const std::size_t start = k;
        while (k < text.size() && !blank(text[k]))
            ++k;
        // Tags and numbers must be set apart by blanks: a token such as <N>6000 matches no tag and
        // is no number, so it is passed over without an error.
        if (k > start)
            doParsingWith(text.substr(start, k - start), score);
    }
    // Every built tuplet's group closes with its voice; the music's length
    // is bounded by the text's size like everything it builds.
    while (state.error.empty() && (state.tupletOpen || state.tuplet2Open))
        closeTuplet(score);
    if (state.error.empty()) {
        // The extent is the furthest time in quarters that a voice reached, so this counts
        // measures of four quarters, rounded up: 9 quarters charge 3. It is charged before the
        // paste, while nothing has been placed yet.
        const auto measures = static_cast<std::uint64_t>(std::ceil(state.extent / 4.0));
        if (!state.budget.charge(measures, measureCost))
            refuse("the music lasts longer than a text of this size may describe");
    }
    if (!state.error.empty()) {
        if (error != nullptr)
            *error = state.error;
        state.pasteList.clear();
        return false;
    }
    return true;
}

void OMConverter::refuse(std::string reason)
{
    // Only the first reason is kept, because what follows it may be a mere consequence.
    if (m_state->error.empty())
        m_state->error = std::move(reason);
}

bool OMConverter::isAnInterger(std::string_view token)
{
    // An empty token passes this test, so the caller checks for that first. A sign or a decimal
    // point fails it, which means that negative numbers are never read.
    return std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ---- Tokens ----------------------------------------------------------------------------------

void OMConverter::doParsingWith(std::string_view token, ScoreView& score)
{
    if (token == "<POLY>")
        openPoly();
    else if (token == "</POLY>")
        closePoly();
    else if (token == "<VOICE>")
        openVoice();
    else if (token == "</VOICE>")
        closeVoice(score);
    else if (token == "<TEMPERAMENT>" || token == "<TEMPERMENT>")
        openTemperment();
    else if (token == "</TEMPERAMENT>" || token == "</TEMPERMENT>")
        closeTemperment();
    else if (token == "<METER>")
        openMeter();
    else if (token == "</METER>")
        closeMeter();
    else if (token == "<MEASURE>")
        openMeasure();
    else if (token == "</MEASURE>")
        closeMeasure();
    else if (token == "TS")
        openTie();
    else if (token == "TE")
        closeTie();
    else if (token == "TC")
        continueTie();
    else if (token == "<BR>")
        openBreak();
    else if (token == "<C>")
        openChord();
    else if (token == "</C>")
        closeChord();
    else if (token == "<N>")
        openNote();
    else if (token == "</N>")
        closeNote(score);
    else if (token == "<D>")
        openDuration();
    else if (token == "</D>")
        closeDuration();
    else if (token == "<R>")
        openRest();
    else if (token == "</R>")
        closeRest(score);
    else if (token == "<TP>")
        openTuplet();
    else if (token == "</TP>")
        closeTuplet(score);
    else if (token == "TS</N>" || token == "TE</N>" || token == "TC</N>") {
        // The tie state has to change before closeNote() runs, since that call decides from it
        // whether the note joins the tie list, starts a tie or completes one.
        if (token[1] == 'S')
            openTie();
        else if (token[1] == 'E')
            closeTie();
        closeNote(score);
    } else if (!token.empty() && isAnInterger(token)) {
        // Digits beyond what a 32-bit number holds are refused, not wrapped.
        int64_t value = 0;
        for (const char c : token) {
            // The range is checked after every digit, so the 64-bit value never grows past ten
            // times the 32-bit limit plus nine and cannot overflow, however long the token is.
            value = value * 10 + (c - '0');
            if (value > INT32_MAX) {
                refuse("the number " + std::string(token.substr(0, 24)) + " is out of range");
                return;
            }
        }
        distributeValue(static_cast<int32_t>(value));
    }
}

// Gives a number to the innermost thing that waits for one, so the order of the tests matters. A
// tuplet takes its first four numbers and then lets the rest through to the durations and pitches
// inside it. A duration is asked before a note, so a number between <D> and </D> within a note is
// its length and a later one its pitch. Numbers outside a POLY are dropped.
void OMConverter::distributeValue(int32_t value)
{
    ReadState& state = *m_state;
    if (!state.polyOpen)
        return;
    if (state.tempermentOpen) {
        state.tempermentValue = value;
        return;
    }
    if (state.meterOpen) {
        if (state.meterWhich == 0) {
            if (value < 1 || value > maxMeterCount)
                return refuse("a meter of " + std::to_string(value) + " beats is out of range");
            state.meterNumerator = value;
            // Only the first voice fills the meter lists, one entry per METER. Other voices have
            // their meters range-checked but add nothing, so the entries can be matched to
            // measures by index.
            if (state.currentVoice == 0) {
                if (!state.budget.charge(1, sizeof(int32_t)))
                    return refuse(state.budget.refusal("meters"));
                state.numeratorList.push_back(value);
            }
        } else if (state.meterWhich == 1) {
            // The beat unit divides a whole note: 4096 / unit is the meter's denominator.
            if (value < 1 || value > omWholeTicks || omWholeTicks % value != 0)
                return refuse("a meter unit of " + std::to_string(value) + " ticks is no note value");
            state.meterDenominator = value;
            if (state.currentVoice == 0) {
                if (!state.budget.charge(1, sizeof(int32_t)))
                    return refuse(state.budget.refusal("meters"));
                state.denominatorList.push_back(value);
            }
        }
        ++state.meterWhich;
        return;
    }
    // Stores the four numbers of a tuplet in order: count, note length, count in time, length in
    // time, so 3 512 2 512 is three of 512 ticks in the time of two. The lower bound of 1 matters
    // because calculateTuplet() divides by several of them.
    const auto tupletNumber = [this, value](TupletNumbers& numbers, int32_t& which) {
        const bool count = which == 0 || which == 2;
        const int32_t most = count ? maxMeterCount : maxTicks;
        if (value < 1 || value > most)
            return refuse("a tuplet number of " + std::to_string(value) + " is out of range");
        switch (which) {
        case 0: numbers.numNotes = value; break;
        case 1: numbers.noteDur = value; break;
        case 2: numbers.inTimeNum = value; break;
        default: numbers.inTimeDur = value; break;
        }
        ++which;
    };
    if (state.tuplet2Open && state.tuplet2Which < 4)
        return tupletNumber(state.currentTuplet2, state.tuplet2Which);
    if (state.tupletOpen && state.tupletWhich < 4)
        return tupletNumber(state.currentTuplet, state.tupletWhich);
    if (state.durationOpen) {
        if (value > maxTicks)
            return refuse("a duration of " + std::to_string(value) + " ticks is out of range");
        state.currentDur = value;
    } else if (state.noteOpen) {
        if (value > maxMidicents)
            return refuse("a pitch of " + std::to_string(value) + " midicents is out of range");
        state.currentNote = value;
    }
}

// ---- Tags ----------------------------------------------------------------------------------

void OMConverter::openPoly()
{
    ReadState& state = *m_state;
    state.currentDur = 0;
    state.currentNote = 0;
    // The voice and staff start at -1 because openVoice() counts up before use, which makes the
    // first voice 0. Until then startEventWithCurrentData() builds nothing.
    state.currentVoice = -1;
    state.currentStaff = -1;
    state.currentMeasure = -1;
    state.eventNumber = -1;
    // Only the values 4 and 8 change how a pitch is spelled, so with this default the cents below
    // a semitone are ignored.
    state.tempermentValue = 2;
    state.meterNumerator = 4;
    state.meterDenominator = 1024;
    state.meterWhich = 0;
    state.tupletWhich = 0;
    state.tuplet2Which = 0;
    state.beatPos = 0.0;
    state.precisePos = 0.0;
    state.lastDuration = 0.0;
    state.currentTuplet = {};
    state.currentTuplet2 = {};
    state.adjustForNestedTuplet = false;
    state.polyOpen = true;
    // A fresh group keeps the notes of this POLY from joining a beam begun before it.
    state.beamList.emplace_back();
    state.numeratorList.clear();
    state.denominatorList.clear();
    state.lastNote.reset();
}

void OMConverter::closePoly()
{
    m_state->polyOpen = false;
    checkForBeam();
}

void OMConverter::openVoice()
{
    ReadState& state = *m_state;
    state.voiceOpen = true;
    // Each voice gets a staff of its own and starts again at time 0, so voices sound together
    // instead of following one another.
    ++state.currentVoice;
    ++state.currentStaff;
    state.currentMeasure = -1;
    state.beatPos = 0.0;
    state.precisePos = 0.0;
}

void OMConverter::closeVoice(ScoreView& score)
{
    // A tuplet the voice leaves open ends with it.
    while (m_state->tupletOpen || m_state->tuplet2Open)
        closeTuplet(score);
    m_state->voiceOpen = false;
    checkForBeam();
}

void OMConverter::openTemperment()
{
    m_state->tempermentOpen = true;
}

void OMConverter::closeTemperment()
{
    m_state->tempermentOpen = false;
}

void OMConverter::openMeasure()
{
    ReadState& state = *m_state;
    state.measureOpen = true;
    ++state.currentMeasure;
    // Empty measures build no objects, so they are charged here to keep their number within the
    // budget as well.
    if (!state.budget.charge(1, 64))
        refuse(state.budget.refusal("measures"));
}

void OMConverter::closeMeasure()
{
    m_state->measureOpen = false;
    checkForBeam();
}

void OMConverter::openMeter()
{
    ReadState& state = *m_state;
    state.meterOpen = true;
    state.meterNumerator = 4;
    state.meterDenominator = 1024;
    state.meterWhich = 0;
}

void OMConverter::closeMeter()
{
    m_state->meterOpen = false;
}

void OMConverter::openChord()
{
    m_state->chordOpen = true;
}

void OMConverter::closeChord()
{
    m_state->chordOpen = false;
    // The notes of a chord share one position, so the time moves once, by the length of the last
    // note closed. closeNote() itself does not move it: a note outside <C> and </C> leaves the
    // position where it was.
    advance(m_state->lastDuration);
}

void OMConverter::openNote()
{
    m_state->noteOpen = true;
    m_state->currentNote = 0;
}

void OMConverter::closeNote(ScoreView& score)
{
    ReadState& state = *m_state;
    state.noteOpen = false;
    const LMNote* before = state.lastNote.get();
    state.lastDuration = buildNoteWithCurrentData(score);
    // The previous note is still held by lastNote during the call, so comparing addresses reliably
    // tells whether a new note was made.
    const bool built = state.lastNote && state.lastNote.get() != before;
    if (state.tieJustOpened) {
        state.tieJustOpened = false;
        // A length that is no note value built nothing: no key starts a tie.
        if (built && state.tieStartKeys.size() < maxTieList)
            state.tieStartKeys.push_back(state.lastNote->keyNote());
    }
    // A value of -1 means that the last open tie ended on this note. The note is already in the
    // tie list by now, so the pairs can be formed with it included.
    if (state.tieOpen == -1) {
        state.tieOpen = 0;
        buildTieWithCurrentData();
    }
}

void OMConverter::openRest()
{
    m_state->restOpen = true;
}

void OMConverter::closeRest(ScoreView& score)
{
    ReadState& state = *m_state;
    state.restOpen = false;
    state.lastDuration = buildRestWithCurrentData(score);
    advance(state.lastDuration);
}

void OMConverter::openDuration()
{
    m_state->durationOpen = true;
    // An empty <D> </D> leaves 256 ticks, a quarter of a quarter note. The length stays in force
    // until the next <D>, so later notes and rests may go without one.
    m_state->currentDur = 256;
}

void OMConverter::closeDuration()
{
    m_state->durationOpen = false;
}

void OMConverter::openTuplet()
{
    ReadState& state = *m_state;
    if (state.tupletOpen) {
        // Only two levels are kept. A further tuplet opened while the inner one is still open ends
        // that inner one and takes its place.
        if (state.tuplet2Open)
            buildNestedTupletWithCurrentData();
        state.tuplet2Open = true;
        state.currentTuplet2 = {};
        state.tuplet2Which = 0;
        state.adjustForNestedTuplet = true;
    } else {
        state.tupletOpen = true;
        state.currentTuplet = {};
        state.tupletWhich = 0;
    }
}

void OMConverter::closeTuplet(ScoreView& score)
{
    (void)score;
    ReadState& state = *m_state;
    // One call closes one level, the inner before the outer. The loops that call this until both
    // flags are down therefore need at most two rounds.
    if (state.tuplet2Open) {
        buildNestedTupletWithCurrentData();
        state.tuplet2Open = false;
        return;
    }
    if (!state.tupletOpen)
        return;
    buildTupletWithCurrentData();
    state.tupletOpen = false;
    state.adjustForNestedTuplet = false;
}

void OMConverter::openTie()
{
    ReadState& state = *m_state;
    if (state.tieOpen >= maxOpenTies)
        return refuse("more than " + std::to_string(maxOpenTies) + " ties are open at once");
    // The count is 0 with no tie open, positive for the number open and -1 while the note that
    // ends the last one is being read. TE followed by TS in one note goes from 1 to -1 and back to
    // 1, so the list is not paired yet and the chain goes on.
    state.tieOpen = std::max(0, state.tieOpen) + 1;
    state.tieJustOpened = true;
}

void OMConverter::closeTie()
{
    ReadState& state = *m_state;
    if (state.tieOpen == 1)
        state.tieOpen = -1;
    else if (state.tieOpen > 1)
        --state.tieOpen;
}

void OMConverter::openBreak()
{
    checkForBeam();
}

// ---- Building ----------------------------------------------------------------------------------

void OMConverter::advance(double quarters)
{
    ReadState& state = *m_state;
    // The exact sum is kept apart from the rounded position so that rounding does not pile up:
    // three steps of a third reach 1.0, where adding 0.33333 three times would give 0.99999.
    state.precisePos += quarters;
    state.beatPos = omRoundFive(state.precisePos);
    state.extent = std::max(state.extent, state.precisePos);
}

int32_t OMConverter::calcNoteTypeFrom(int32_t ticks, int32_t& dots)
{
    return omValueCode(ticks, dots, 64);
}

int32_t OMConverter::calcRestTypeFrom(int32_t ticks, int32_t& dots)
{
    return omValueCode(ticks, dots, 80);
}

void OMConverter::calculateTuplet(int32_t& tuplet, int32_t& inTimeOf, int32_t& tuplet2, int32_t& inTimeOf2) const
{
    const ReadState& state = *m_state;
    tuplet = inTimeOf = tuplet2 = inTimeOf2 = 1;
    const TupletNumbers& first = state.currentTuplet;
    const TupletNumbers& second = state.currentTuplet2;
    // Until all four outer numbers are read the ratios stay 1 in 1, which leaves the written
    // length unchanged and divides by nothing but 1.
    const bool firstRead = state.tupletOpen && state.tupletWhich >= 4;
    if (!firstRead)
        return;
    tuplet = first.numNotes;
    inTimeOf = first.inTimeNum;
    if (!state.tuplet2Open || state.tuplet2Which < 4 || state.currentDur <= 0)
        return;
    // A nested tuplet: the outer level counts in the inner one's notes. Every
    // number was read as 1 or more, so no division here is by zero.
    const double span = static_cast<double>(second.inTimeNum) * second.inTimeDur / first.inTimeDur;
    double count = second.numNotes * (first.numNotes / span);
    int64_t inTime = state.currentDur / second.noteDur;
    // Count and time are scaled together, so their ratio holds while the count becomes whole
    // before the cast cuts it: 4.5 is doubled to 9, and 4.25 or 4.75 is multiplied by four to 17
    // or 19.
    const double fraction = count - std::floor(count);
    if (fraction == 0.5) {
        count *= 2.0;
        inTime *= 2;
    } else if (std::fmod(count, 0.5) == 0.25) {
        count *= 4.0;
        inTime *= 4;
    }
    const int64_t outer = static_cast<int64_t>(count);
    const int64_t outerInTime = inTime * first.inTimeNum * (first.inTimeDur / state.currentDur);
    // Ratios a note cannot hold keep the outer level's own numbers.
    if (outer >= 1 && outer <= maxMeterCount && outerInTime >= 1 && outerInTime <= maxMeterCount) {
        tuplet = static_cast<int32_t>(outer);
        inTimeOf = static_cast<int32_t>(outerInTime);
    }
    tuplet2 = second.numNotes;
    inTimeOf2 = second.inTimeNum;
}

OMConverter::CurrentEvent OMConverter::startEventWithCurrentData(bool rest)
{
    ReadState& state = *m_state;
    CurrentEvent event;
    const double quarters = static_cast<double>(state.currentDur) / omQuarterTicks;
    calculateTuplet(event.tuplet, event.inTimeOf, event.tuplet2, event.inTimeOf2);
    // The written length is shortened or stretched by the tuplet ratios: 512 ticks are 0.5
    // quarters, and in a tuplet of 3 in the time of 2 they last 0.5 * 2 / 3 = 0.3333.
    event.played = quarters * event.inTimeOf / event.tuplet * event.inTimeOf2 / event.tuplet2;
    event.code = rest ? calcRestTypeFrom(state.currentDur, event.dots) : calcNoteTypeFrom(state.currentDur, event.dots);
    ++state.eventNumber;
    // The played length is already set here, so the caller still moves the time on for a length
    // that is no note value, and the events after it keep their places.
    if (event.code == 0 || state.currentStaff < 0)
        return event;
    if (!state.budget.charge(1, noteCost)) {
        refuse(state.budget.refusal(rest ? "rests" : "notes"));
        return event;
    }
    event.made = true;
    return event;
}

double OMConverter::buildNoteWithCurrentData(ScoreView& score)
{
    ReadState& state = *m_state;
    const CurrentEvent event = startEventWithCurrentData(false);
    const double played = event.played;
    if (!event.made)
        return played;
    auto note = LMNote::create(event.code);
    note->setTupletValue(event.tuplet);
    note->setInTimeOf(event.inTimeOf);
    note->setTupletValue2(event.tuplet2);
    note->setInTimeOf2(event.inTimeOf2);
    note->setDotted(event.dots);
    note->recalcDuration();
    note->setPointSize(score.currentImageSize());
    note->setImageID(score.nextID());
    note->setQVScore(&score);
    note->setTiedToID(-1);

    // Spelled with sharps; the microtones of the temperament join the sign.
    const int32_t pitch = state.currentNote;
    // A pitch counts 100 to the semitone and 1200 to the octave: 6150 gives key 61, octave 5,
    // pitch class 1 and 50 cents left over. Pitches are never negative, so the class is a valid
    // index into the tables.
    int32_t key = pitch / 100;
    const int32_t octave = pitch / 1200;
    const int32_t cents = pitch - 100 * key;
    const auto pitchClass = static_cast<std::size_t>(key % 12);
    const bool black = omBlackKey[pitchClass];
    int32_t accidental = black ? 1 : 0;
    // The cents are rounded to the nearest step of 25 here, or of 50 below. With 38 cents, 38 / 25
    // = 1.52 rounds to 2, so a white key moves up one semitone in its key number, while a black
    // key keeps its own and changes only its sign.
    if (state.tempermentValue == 8) {
        switch (omRoundHalfAway(cents / 25.0)) {
        case 1: accidental = black ? 21 : 17; break;
        case 2:
            accidental = black ? 7 : 6;
            key += black ? 0 : 1;
            break;
        case 3:
            accidental = black ? 23 : 19;
            key += black ? 0 : 1;
            break;
        default: break;
        }
    } else if (state.tempermentValue == 4 && omRoundHalfAway(cents / 50.0) != 0) {
        accidental = black ? 7 : 6;
        key += black ? 0 : 1;
    }
    const int32_t base = std::max(0, state.currentStaff) * ScoreView::voicesPerStaff;
    const int32_t clef = score.getClefForVoice(base) > 0 ? score.getClefForVoice(base) : 10;
    note->setAccidental(accidental);
    // A raised microtone at the very top could pass the highest MIDI key, so the number is held at
    // 127.
    note->setKeyNote(std::min(key, 127));
    // The step uses the pitch class taken before any raise of the key, so a microtone stays on the
    // line or space of its lower note and only its accidental shows the difference.
    note->setSteps(octave * 7 + omStepOfClass[pitchClass] - getBaseValue(clef));
    note->setClef(clef);
    // The offset counts quarters from the start of the voice, not of a measure, and the measure
    // number is left at 0. MEASURE tags therefore do not place a note; the lengths before it do.
    note->setPasteOffset(static_cast<float>(state.beatPos));
    note->setBeatPos(note->pasteOffset());
    note->setMeasureNum(0);
    note->setVoiceNum(base);
    note->setSaveStaffNum(state.currentStaff);
    note->chooseStemDirection();

    state.pasteList.push_back(note);
    if (state.tupletOpen)
        state.tupletList.push_back(note);
    // A note of an inner tuplet stands in both lists, because the outer tuplet spans it too.
    if (state.tuplet2Open)
        state.tuplet2List.push_back(note);
    // The test is for any value but 0, so the note that ends the last tie, read at -1, still gets
    // in. While a tie is open, notes that carry no tie mark join as well;
    // buildTieWithCurrentData() sorts them out by key.
    if (state.tieOpen != 0 && state.tieList.size() < maxTieList)
        state.tieList.push_back(note);
    // The written length decides, not the played one: 768 ticks join a beam, while 1024 in a
    // tuplet ends the group although it sounds shorter than a quarter.
    if (state.currentDur < omQuarterTicks)
        joinBeamGroup(note);
    else
        checkForBeam();
    state.lastNote = note;
    return played;
}

double OMConverter::buildRestWithCurrentData(ScoreView& score)
{
    ReadState& state = *m_state;
    const CurrentEvent event = startEventWithCurrentData(true);
    const double played = event.played;
    if (!event.made)
        return played;
    auto rest = LMRest::create(event.code);
    rest->setTupletValue(event.tuplet);
    rest->setInTimeOf(event.inTimeOf);
    rest->setTuplet2(event.tuplet2);
    rest->setInTimeOf2(event.inTimeOf2);
    rest->setDotted(event.dots);
    rest->recalcDuration();
    rest->setPointSize(score.currentImageSize());
    rest->setImageID(score.nextID());
    rest->setQVScore(&score);
    rest->setPasteOffset(static_cast<float>(state.beatPos));
    rest->setBeatPos(rest->pasteOffset());
    rest->setMeasureNum(0);
    rest->setVoiceNum(std::max(0, state.currentStaff) * ScoreView::voicesPerStaff);
    rest->setSteps(4);
    rest->setSaveStaffNum(state.currentStaff);

    state.pasteList.push_back(rest);
    if (state.tupletOpen)
        state.tupletList.push_back(rest);
    if (state.tuplet2Open)
        state.tuplet2List.push_back(rest);
    // Short rests join the beam group like notes, so a rest inside a run does not split its beam.
    // Rests never enter the tie list.
    if (state.currentDur < omQuarterTicks)
        joinBeamGroup(rest);
    else
        checkForBeam();
    return played;
}

void OMConverter::joinBeamGroup(const std::shared_ptr<LMImage>& element)
{
    ReadState& state = *m_state;
    if (state.beamList.empty())
        state.beamList.emplace_back();
    // A full group is closed and the element starts the next one, so a long run of short notes
    // becomes several beams.
    if (state.beamList.back().size() >= maxBeamGroup)
        checkForBeam();
    state.beamList.back().push_back(element);
}

// Ends the current beam group. A group of two or more stays in the list and a new one is begun
// after it; a single element cannot be beamed, so its group is emptied and used again. Either way
// the last group exists and is empty afterwards.
void OMConverter::checkForBeam()
{
    ReadState& state = *m_state;
    if (state.beamList.empty()) {
        state.beamList.emplace_back();
        return;
    }
    if (state.beamList.back().size() >= 2)
        state.beamList.emplace_back();
    else
        state.beamList.back().clear();
}

void OMConverter::buildTupletWithCurrentData()
{
    ReadState& state = *m_state;
    const TupletNumbers& numbers = state.currentTuplet;
    // A tuplet with fewer than two members, or one whose four numbers never came, gets no group of
    // its own. The list is emptied all the same, so its members cannot slip into the next tuplet.
    if (state.tupletList.size() >= 2 && state.tupletWhich >= 4) {
        const int32_t inTime = numbers.inTimeNum;
        // 3 in the time of 2 counts as plain and passes 0, whereas 2 in the time of 3 passes 2.
        const bool plain = inTime == 2 || inTime == 4 || inTime == 8 || inTime == 16 || inTime == 32;
        state.tuplets.push_back({state.tupletList, TupletData(numbers.numNotes, inTime, 0, plain ? 0 : 2, 0.0f, 0.0f, 0)});
    }
    state.tupletList.clear();
}

void OMConverter::buildNestedTupletWithCurrentData()
{
    ReadState& state = *m_state;
    const TupletNumbers& numbers = state.currentTuplet2;
    if (state.tuplet2List.size() >= 2 && state.tuplet2Which >= 4) {
        const int32_t inTime = numbers.inTimeNum;
        const bool plain = inTime == 2 || inTime == 4 || inTime == 8 || inTime == 16 || inTime == 32;
        state.nestedTuplets.push_back(
            {state.tuplet2List, TupletData(numbers.numNotes, inTime, 0, plain ? 0 : 2, 0.0f, 0.0f, 0)});
    }
    state.tuplet2List.clear();
}

bool OMConverter::isAValidNote(int32_t key) const
{
    const auto& keys = m_state->tieStartKeys;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void OMConverter::buildTieWithCurrentData()
{
    ReadState& state = *m_state;
    auto& list = state.tieList;
    // Each note is tied to the next one of the same key and voice, provided a tie started on that
    // key. Three notes of key 60 give the pairs 1-2 and 2-3, so a chain needs no special case, and
    // a key 64 between them without a tie start is skipped.
    for (std::size_t i = 0; list.size() >= 2 && i + 1 < list.size(); ++i) {
        const LMNote& earlier = *list[i];
        if (!isAValidNote(earlier.keyNote()))
            continue;
        for (std::size_t j = i + 1; j < list.size(); ++j)
            if (list[j]->keyNote() == earlier.keyNote() && list[j]->voiceNum() == earlier.voiceNum()) {
                state.ties.emplace_back(list[i], list[j]);
                break;
            }
    }
    list.clear();
    state.tieStartKeys.clear();
}

// ---- The paste ----------------------------------------------------------------------------------

void OMConverter::applyMeters(ScoreView& score)
{
    ReadState& state = *m_state;
    // A METER that broke off after its first number leaves the lists uneven, so only complete
    // pairs are used. The pair at index i belongs to measure i, and the loop ends where the score
    // has no such measure.
    const std::size_t count = std::min(state.numeratorList.size(), state.denominatorList.size());
    int32_t previousNum = 0;
    int32_t previousDen = 0;
    const LayoutContext context = LayoutContext::of(score);
    for (std::size_t i = 0; i < count; ++i) {
        const auto measure = static_cast<int32_t>(i);
        MeasureInfo* info = score.measureInfo(measure);
        if (info == nullptr)
            break;
        const int32_t num = state.numeratorList[i];
        const int32_t den = omWholeTicks / state.denominatorList[i];
        if (info->numBeats() != num || info->typeBeats() != den) {
            MeterCommands::omChangeTSig(measure, num, den, score);
            info->setEncode(num, den);
        }
        // The previous values start at 0, which no accepted meter has, so the first measure always
        // asks for a signature. After that, a signature is asked for only where the meter differs
        // from the measure before.
        if (num != previousNum || den != previousDen)
            SignatureBuilder(context).buildTimeSigOnIfNot(measure, num, den);
        previousNum = num;
        previousDen = den;
    }
}

void OMConverter::addRestStems(const std::vector<std::shared_ptr<LMImage>>& group)
{
    for (const auto& image : group)
        if (auto* rest = dynamic_cast<LMRest*>(image.get()))
            rest->toggleStems();
}

void OMConverter::beamAllGroups(
    ScoreView& score, Editor& editor, const std::unordered_map<const LMImage*, std::shared_ptr<LMImage>>& chords)
{
    for (auto& group : m_state->beamList) {
        const OMImageList members = placedGroup(group, chords);
        // The rests are changed only after the group has passed the check, so those of a group
        // that gets no beam keep their stems as they are.
        if (members.size() > 1 && Editor::checkValidBeam(members, score)) {
            addRestStems(members);
            editor.doVariableSingleBeamWith(members, score);
        }
        group.clear();
    }
    m_state->beamList.clear();
}

void OMConverter::performThePaste(ScoreView& score, EditorPaste::Outcome& outcome)
{
    ReadState& state = *m_state;
    if (state.includeTimeSigs)
        applyMeters(score);
    score.undoer().setUndoType(UndoKind::paste);
    Editor editor;
    Chooser chooser;
    OMNoPasteboard board;
    EditorPaste paste(editor, chooser, board);
    OMImageList chorded;
    chorded.reserve(state.pasteList.size());
    // Ties, beams and tuplets were collected as single notes, but the paste works on the list in
    // which notes may have become chords.
    EditorPaste::buildChords(state.pasteList, chorded);
    outcome = paste.exactPasteImagesFromBeginningInScore(chorded, score);
    // Maps each chord's address to its shared pointer, so that placedGroup() can be given the
    // chords along with the single notes that were collected.
    std::unordered_map<const LMImage*, std::shared_ptr<LMImage>> chords;
    for (const auto& image : chorded)
        if (auto* chord = dynamic_cast<LMChord*>(image.get())) {
            chords.emplace(image.get(), image);
            if (chord->staffAssoc() != nullptr) {
                chord->sortNotes();
                chord->recalcChord();
            }
        }
    EditorPaste::resetStems(chorded);
    // A pair is tied only if both ends have a staff; a note without one drops its tie but not the
    // others.
    for (const auto& [earlier, later] : state.ties)
        if (earlier->staffAssoc() != nullptr && later->staffAssoc() != nullptr)
            editor.doForceTies({earlier, later});
    state.ties.clear();
    beamAllGroups(score, editor, chords);
    const auto makeTuplets = [&](std::vector<ReadState::TupletGroup>& groups, bool nested) {
        for (const ReadState::TupletGroup& group : groups) {
            // Members that became one chord can leave a group with fewer than two events, and such
            // a group is skipped. The raw pointers below stay valid because members holds the
            // objects during the call.
            const OMImageList members = placedGroup(group.members, chords);
            if (members.size() < 2)
                continue;
            std::vector<LMImage*> events;
            for (const auto& image : members)
                events.push_back(image.get());
            if (nested)
                editor.forceNestedTupletDataOn(group.data, events);
            else
                editor.forceTupletDataOn(group.data, events);
        }
        groups.clear();
    };
    // The outer tuplets are set first and the nested ones after them.
    makeTuplets(state.tuplets, false);
    makeTuplets(state.nestedTuplets, true);
    Editor::setRedrawMeasuresInScore(EditorPaste::pastedObjects(score), score);
    score.setDirty(true);
    // A reason given by the paste itself is kept; this one only fills in when there is none.
    if (!outcome.pasted && outcome.error.empty())
        outcome.error = "the OM music could not be placed in the score";
}

EditorPaste::PlainTextReader OMConverter::readerBefore(EditorPaste::PlainTextReader other)
{
    return [other = std::move(other)](std::string_view text, ScoreView& score) {
        // The first character alone decides, so a text beginning with a blank goes to the other
        // reader. Once a text is taken here, its outcome is final, even a refusal, and the other
        // reader is not tried. Each paste gets its own converter, so no state carries over.
        if (!text.empty() && text.front() == '<') {
            OMConverter converter;
            return converter.pasteText(text, score, false);
        }
        if (other)
            return other(text, score);
        return EditorPaste::Outcome {.pasted = false, .error = "the pasted text is no OM text"};
    };
}

}  // namespace tessarel
