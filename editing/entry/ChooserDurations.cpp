// Durations of the typed command and the beat rules of the note and rest builders.
#include "editing/entry/Chooser.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editing/commands/Editor.h"
#include "document/entry/EntryContext.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

// The defaults mean that no tuplet was found: a ratio of 1:1 and no characters to skip.
struct ChooserTupletDigits {
    int32_t tuplet = 1;
    int32_t inTimeOf = 1;
    std::size_t consumed = 0;
};

// The tuplet digits at a place of the command: 2-9 one character, 10-15 two; a
// "1" not followed by 0-5 is no tuplet and stays for the next letter.
ChooserTupletDigits chooserTupletAt(const Click1::Command& command, std::size_t index)
{
    // Indexed by the tuplet number: 3 gives 2, 5 gives 4, 8 gives 6, and 9 to 15 give 8.
    static constexpr int32_t inTimeOfByTuplet[16] = {1, 1, 3, 2, 3, 4, 4, 4, 6, 8, 8, 8, 8, 8, 8, 8};
    const char first = Click1::at(command, index);
    if (first == '1') {
        const char second = Click1::at(command, index + 1);
        if (second < '0' || second > '5')
            return {};
        // The digits "12" give tuplet 12 in the time of 8 and take two characters. The check of
        // the second digit keeps the index within the sixteen entries.
        const int32_t tuplet = 10 + (second - '0');
        return {tuplet, inTimeOfByTuplet[tuplet], 2};
    }
    if (first >= '2' && first <= '9') {
        const int32_t tuplet = first - '0';
        return {tuplet, inTimeOfByTuplet[tuplet], 1};
    }
    return {};
}

// Dots after a letter and the characters the letter and its dots take.
std::pair<int32_t, std::size_t> chooserDotsAfter(const Click1::Command& command, std::size_t index)
{
    // The second number counts the letter itself, so "q.." gives two dots and three characters,
    // and the caller can add it straight to its index.
    if (Click1::at(command, index + 1) == '.') {
        if (Click1::at(command, index + 2) == '.')
            return {2, 3};
        return {1, 2};
    }
    return {0, 1};
}

// Compares exactly, which suits binary fractions such as 0.75 against 0.25; a triplet position
// such as 1/3 is not a multiple of these units.
bool chooserIsMultiple(float value, float unit)
{
    return std::fmod(value, unit) == 0.0f;
}

float chooserFloorTo(float value, float unit)
{
    return std::floor(value / unit) * unit;
}

const MeasureInfo* chooserInfo(const Score& score, int32_t measure)
{
    return score.measureInfo(measure);
}

// An unknown measure has length 0, so no position above 0 counts as inside it.
float chooserFullDur(const Score& score, int32_t measure)
{
    const MeasureInfo* info = chooserInfo(score, measure);
    return info != nullptr ? info->fullMeasureDur() : 0.0f;
}

// The length of the next piece when the position is not on a beat or less than
// a beat is left; rests treat a beat of 1 as notes treat 0.75.
float chooserPieceOffBeat(float position, float beatSize, float duration, float shortest, bool rest)
{
    // On the grid of the beat size the piece is cut down to a multiple of the grid unit; off the
    // grid it keeps its length. With a beat of 3, position 1 and a length of 1.5 the piece is 1,
    // while from position 0.5 it stays 1.5.
    const float s = beatSize;
    if (s == 1.5f || s == 2.0f || s == 4.0f)
        return chooserIsMultiple(position, 0.5f) ? chooserFloorTo(shortest, 0.5f) : shortest;
    if (s == 3.0f) {
        if (duration == 0.625f)
            return 0.125f;
        if (duration == 0.75f)
            return 0.25f;
        return chooserIsMultiple(position, 1.0f) ? std::floor(shortest) : shortest;
    }
    // Here notes and rests differ: at position 0 a note of 0.625 starts with a piece of 0.125, a
    // rest of the same length with 0.5.
    if (s == 1.0f && !rest && duration == 0.625f)
        return 0.125f;
    if (s == 1.0f || s == 0.75f)
        return chooserIsMultiple(position, 0.25f) ? chooserFloorTo(shortest, 0.25f) : shortest;
    if (s == 0.375f || s == 0.5f)
        return chooserIsMultiple(position, 0.125f) ? chooserFloorTo(shortest, 0.125f) : shortest;
    return shortest;
}

}  // namespace

// Lengths in quarters, indexed by note code minus 64, from 8 at code 64 down to 0.03125 at 72. The
// zeros are entries without a length.
const std::array<float, 12> Chooser::durTable {8.0f, 4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f,
    0.0f, 0.0f, 0.0f};
// Indexed by rest code minus 80. The length 4 stands twice, at 81 and at 89; restTypeFromDur
// answers 89 for it, as 81 is used for a rest filling its measure.
const std::array<float, 12> Chooser::durRestTable {8.0f, 4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f,
    0.03125f, 4.0f, 0.0f, 0.0f};
// The order is the search order of calcTupletFromDur.
const std::array<int32_t, 3> Chooser::timeOfArray {2, 4, 8};

// ---- Letters and the duration list ---------------------------------------------------------

float Chooser::durationFromChar(char letter)
{
    // Lengths are in quarters; 0 marks a character that is no duration letter, which the parsers
    // skip if no dot follows.
    switch (letter) {
    case 'd': return 8.0f;
    case 'w': return 4.0f;
    case 'h': return 2.0f;
    case 'q': return 1.0f;
    case 'e': return 0.5f;
    case 's': return 0.25f;
    case 't': return 0.125f;
    case 'x': return 0.0625f;
    case 'z': return 0.03125f;
    default: return 0.0f;
    }
}

float Chooser::restDurationFromChar(char letter, const EntryContext& context)
{
    // For rests "w" fills the cursor's measure, 3 quarters in a measure of 3, and "v" is the fixed
    // length of 4.
    if (letter == 'w')
        return chooserFullDur(context.score(), context.cMeasure());
    if (letter == 'v')
        return 4.0f;
    return durationFromChar(letter);
}

const Chooser::DurList& Chooser::parseDuration(EntryContext& context)
{
    const bool rest = m_curCom[0] == 'r';
    auto letterDuration = [&](char letter) {
        return rest ? restDurationFromChar(letter, context) : durationFromChar(letter);
    };
    int32_t filled = 0;
    if (m_tieRule == 0 || m_tuplet != 0) {
        std::size_t i = 0;
        while (i < Click1::commandLength && m_curCom[i] != '\0' && filled < maxDurValues) {
            const float x = letterDuration(m_curCom[i]);
            const auto [dots, taken] = chooserDotsAfter(m_curCom, i);
            i += taken;
            // The leading "r" of a rest command has no length and is passed over here, as are
            // digits left unread because m_tuplet is set.
            if (x == 0.0f && dots == 0)
                continue;
            DurData& record = m_gDurData[static_cast<std::size_t>(filled++)];
            record.duration = x;
            record.dots = dots;
            if (m_tuplet != 0) {
                record.tuplet = m_tuplet;
                record.inTimeOf = m_inTimeOf;
            } else {
                const ChooserTupletDigits digits = chooserTupletAt(m_curCom, i);
                record.tuplet = digits.tuplet;
                record.inTimeOf = digits.inTimeOf;
                i += digits.consumed;
            }
        }
    } else {
        m_gDurData[0].duration = calcCompleteDuration(!rest, context);
        m_gDurData[0].dots = 0;
        // Copies of the cursor's place: the split moves the measure along, and the cursor itself
        // must stay where it is.
        int32_t measure = context.cMeasure();
        float beat = context.beatCounter();
        filled = checkTieRule(m_tieRule, 0, measure, beat, context.score());
    }
    // A duration of 0 ends the list, so records left from a longer command are not read as part of
    // this one. The list therefore needs one entry more than maxDurValues.
    m_gDurData[static_cast<std::size_t>(std::clamp(filled, 0, maxDurValues))].duration = 0.0f;
    return m_gDurData;
}

// Adds up the letters with their dots, so "hq" gives 3. The tuplet ratio is not applied to the sum
// but left in record 0, from which chooserWritePiece hands it on to the later pieces; the last
// duration letter decides it.
float Chooser::calcCompleteDuration(bool note, const EntryContext& context)
{
    float total = 0.0f;
    m_gDurData[0].tuplet = 1;
    m_gDurData[0].inTimeOf = 1;
    std::size_t i = 0;
    while (i < Click1::commandLength && m_curCom[i] != '\0') {
        const float x = note ? durationFromChar(m_curCom[i]) : restDurationFromChar(m_curCom[i], context);
        const auto [dots, taken] = chooserDotsAfter(m_curCom, i);
        i += taken;
        if (x == 0.0f && dots == 0)
            continue;
        total += x * multForDots(dots);
        if (m_tuplet != 0) {
            m_gDurData[0].tuplet = m_tuplet;
            m_gDurData[0].inTimeOf = m_inTimeOf;
        } else {
            const ChooserTupletDigits digits = chooserTupletAt(m_curCom, i);
            m_gDurData[0].tuplet = digits.tuplet;
            m_gDurData[0].inTimeOf = digits.inTimeOf;
            i += digits.consumed;
        }
    }
    return total;
}

// ---- Splitting by the tie rule --------------------------------------------------------------

int32_t Chooser::checkTieRule(int32_t rule, int32_t index, int32_t& measure, float& beat, Score& score)
{
    // Rule 0 splits nothing: the record at index stands as it is and the count is one more.
    if (rule == 0)
        return index + 1;
    if (rule != 1 || index < 0 || index >= maxDurValues)
        return index;
    const MeasureInfo* info = chooserInfo(score, measure);
    if (info == nullptr)
        return index;
    float duration = m_gDurData[static_cast<std::size_t>(index)].duration;
    float position = info->realBeat(beat);
    if (!(duration > 0.0f))
        return index;
    // A value that ends in its measure, or exactly on the barline, is split by beats in one go.
    if (inSameMeasureInScore(measure, roundCounter(position + duration), score)) {
        fillBeginningOfMeasure(position, measure, index, duration, score);
        return index;
    }
    // Each round fills one measure up to its barline and carries the rest over. From position 3 in
    // measures of 4, a duration of 10 leaves 9, then 5, then 1, and that last 1 fits and ends the
    // loop. Position, measure and index move on through the references.
    while (index < maxDurValues) {
        const int32_t indexBefore = index;
        const int32_t measureBefore = measure;
        const float left = fillRemainderOfMeasure(position, measure, index, duration, score);
        // A start beyond the end of its measure fills nothing and moves nowhere:
        // asking again would never end.
        if (!(left > 0.0f) || (index == indexBefore && measure == measureBefore))
            break;
        if (inSameMeasureInScore(measure, roundCounter(position + left), score)) {
            fillBeginningOfMeasure(position, measure, index, left, score);
            break;
        }
        duration = left;
    }
    return index;
}

namespace {

// One piece of a split value: its length, and the tuplet of the piece before.
void chooserWritePiece(Chooser::DurList& list, int32_t index, float piece)
{
    // Does not check the index; both filling loops keep it below maxDurValues. The piece's length
    // is complete in itself, so its dots are 0.
    auto& record = list[static_cast<std::size_t>(index)];
    record.duration = piece;
    record.dots = 0;
    if (index > 0) {
        record.tuplet = list[static_cast<std::size_t>(index - 1)].tuplet;
        record.inTimeOf = list[static_cast<std::size_t>(index - 1)].inTimeOf;
    }
}

}  // namespace

// Writes pieces up to the barline and returns what is left for the next measure: a duration of 3
// at position 3 of 4 returns 2. The result is taken from the measure's remainder at the start, not
// from the pieces written.
float Chooser::fillRemainderOfMeasure(float& position, int32_t& measure, int32_t& index, float duration, Score& score)
{
    const MeasureInfo* info = chooserInfo(score, measure);
    if (info == nullptr)
        return 0.0f;
    const float rest = remainderOfMeasureInScore(measure, position, score);
    const float end = roundCounter(position + rest);
    float remaining = roundCounter(rest);
    // The list has room for eleven pieces, and a piece of nothing would never
    // use up the length: either ends the filling.
    while (remaining > 0.0f && index < maxDurValues) {
        const float piece = info->getRemainderOfBeat(position, end);
        if (!(piece > 0.0f))
            break;
        chooserWritePiece(m_gDurData, index, piece);
        const int32_t before = measure;
        // Moves position and measure together and may append measures to the score when the piece
        // reaches the end of the last one.
        position = nextBeatPosInScore(position, piece, measure, score);
        ++index;
        remaining = roundCounter(remaining - piece);
        // Once the barline is crossed, position belongs to the next measure and no longer fits
        // info and end.
        if (measure != before)
            break;
    }
    return duration - rest;
}

// Splits a length that the caller has found to fit in the measure, by getDurToBeat instead of
// getRemainderOfBeat. It returns 0, as nothing is carried over.
float Chooser::fillBeginningOfMeasure(float& position, int32_t& measure, int32_t& index, float duration, Score& score)
{
    const MeasureInfo* info = chooserInfo(score, measure);
    if (info == nullptr)
        return 0.0f;
    const float end = roundCounter(position + duration);
    float remaining = roundCounter(duration);
    while (remaining > 0.0f && index < maxDurValues) {
        const float piece = info->getDurToBeat(position, end);
        if (!(piece > 0.0f))
            break;
        chooserWritePiece(m_gDurData, index, piece);
        position = nextBeatPosInScore(position, piece, measure, score);
        ++index;
        remaining = roundCounter(remaining - piece);
    }
    return 0.0f;
}

// Snaps to the rounded value if that is a multiple of an eighth of a quarter. Other positions,
// such as those inside a triplet, come back unrounded, so the rounding does not add up over the
// pieces.
float Chooser::roundCounter(float position)
{
    const float rounded = durRound(position);
    const float eighths = rounded * 8.0f;
    return eighths == std::trunc(eighths) ? rounded : position;
}

// ---- Beat predicates ---------------------------------------------------------------------------

bool Chooser::inSameBeat(float start, float end, float beatSize)
{
    // The small subtraction lets an end on the beat line belong to the beat before it: with beats
    // of 1, 0.5 to 1 is in the same beat and 0.5 to 1.25 is not.
    return std::trunc(start / beatSize) == std::trunc(end / beatSize - 0.0001f);
}

// True for beats of 1 when both ends lie on the 0.25 grid and at least one of them on an odd
// sixteenth: 0.25 to 1 passes, 0.5 to 1 does not.
bool Chooser::isOnSixteenth(float start, float end, float beatSize)
{
    if (beatSize != 1.0f || !chooserIsMultiple(start, 0.25f) || !chooserIsMultiple(end, 0.25f))
        return false;
    auto offHalf = [beatSize](float value) {
        const float within = std::fmod(value, beatSize);
        return within != 0.0f && within != 0.5f;
    };
    return offHalf(start) || offHalf(end);
}

bool Chooser::isComplexDur(float start, float end, float /*beatSize*/)
{
    return MeasureInfo::isComplexDur(end - start);
}

bool Chooser::crossesSmallBeat(float start, float end, float beatSize)
{
    // An end exactly on a beat counts as not crossing. Otherwise both places are cut to whole
    // quarters first: with beats of 2, 0.5 to 2.5 compares 0 with 1 and crosses.
    if (chooserIsMultiple(end, beatSize))
        return false;
    return std::trunc(std::trunc(start) / beatSize) != std::trunc(std::trunc(end) / beatSize);
}

bool Chooser::inHalfMeasureInScore(int32_t measure, float start, float end, const Score& score)
{
    const MeasureInfo* info = chooserInfo(score, measure);
    if (info == nullptr || !info->allowsHalfMeasure())
        return false;
    const float half = info->fullMeasureDur() / 2.0f;
    // The tolerance puts an end exactly on the middle into the first half. The length test admits
    // 1.75 up to just under 2 quarters, so in a measure of 4, 0 to 1.75 passes and 0 to 2 does
    // not.
    const bool startBefore = start < half;
    const bool endBefore = end - 0.001f < half;
    return startBefore == endBefore && std::trunc((end - start) * 4.0f) == 7.0f && start != 0.25f && end != 4.0f;
}

bool Chooser::checkDottedQuarterInScore(int32_t measure, float start, float end, const Score& score)
{
    const MeasureInfo* info = chooserInfo(score, measure);
    if (info == nullptr || info->numBeats() != 3)
        return false;
    // Places are compared in tenths of a beat, cut off, so small errors above the value do no
    // harm. The two spans accepted are 0 to 1.5 beats and 1 to 2.5 beats.
    const float c = info->getBeatSize();
    if (start == 0.0f && std::trunc(end * 10.0f / c) == 15.0f)
        return true;
    return std::trunc(start * 10.0f / c) == 10.0f && std::trunc(end * 10.0f / c) == 25.0f;
}

// The barline itself counts as inside: in a measure of 4, 4 passes and 4.25 does not.
bool Chooser::inSameMeasureInScore(int32_t measure, float position, const Score& score)
{
    return position <= chooserFullDur(score, measure);
}

float Chooser::remainderOfMeasureInScore(int32_t measure, float position, const Score& score)
{
    return chooserFullDur(score, measure) - position;
}

// Picks the next piece of a note. It equals a full beat exactly when the position is on a beat and
// at least a beat is left; then it may grow to 2, 3 or 4 beats within the barline. With beats of 1
// at position 1 of 4, a duration of 4 gives 3.
float Chooser::remainderOfBeatInScore(
    float position, float beatSize, float duration, int32_t measure, const Score& score)
{
    if (!(beatSize > 0.0f))
        return duration;
    const float s = beatSize;
    const float shortest = std::min(duration, s - std::fmod(position, s));
    if (shortest == s) {
        const float x = std::min(remainderOfMeasureInScore(measure, position, score), duration);
        const bool whole = s == std::trunc(s);
        if (x >= 4.0f * s)
            return 4.0f * s;
        // Three beats need a whole beat size: with beats of 1.5 they would make 4.5, so 2 * 1.5 =
        // 3 is taken instead.
        if (x >= 3.0f * s && whole)
            return 3.0f * s;
        if (x >= 2.0f * s)
            return 2.0f * s;
        return s;
    }
    return chooserPieceOffBeat(position, s, duration, shortest, false);
}

float Chooser::restRemainderOfBeatInScore(
    float position, float beatSize, float duration, int32_t measure, const Score& score)
{
    if (!(beatSize > 0.0f))
        return duration;
    const float s = beatSize;
    const float shortest = std::min(duration, s - std::fmod(position, s));
    if (shortest == s) {
        // A rest as long as its measure stays one piece, whatever the beat size.
        if (position == 0.0f && duration == chooserFullDur(score, measure))
            return remainderOfMeasureInScore(measure, position, score);
        const float x = std::min(remainderOfMeasureInScore(measure, position, score), duration);
        const bool whole = s == std::trunc(s);
        // Rests are grouped more sparingly than notes: no three beats when the beat is 1, and no
        // two beats from position 1. At position 1 of 4 with 3 left, a rest gives 1 where a note
        // gives 3.
        if (x >= 4.0f * s && whole)
            return 4.0f * s;
        if (x >= 3.0f * s && whole && s != 1.0f)
            return 3.0f * s;
        if (x >= 2.0f * s && position != 1.0f)
            return 2.0f * s;
        return s;
    }
    return chooserPieceOffBeat(position, s, duration, shortest, true);
}

// ---- Codes and durations ---------------------------------------------------------------------

float Chooser::durationForNoteType(int32_t code)
{
    return code >= 64 && code <= 72 ? durTable[static_cast<std::size_t>(code - 64)] : 0.0f;
}

// The grace codes run parallel to the note codes, 100 higher: 168 reads the same entry as 68,
// which is 0.5. Codes outside the range give 0.
float Chooser::durationForGraceNoteType(int32_t code)
{
    return code >= 164 && code <= 173 ? durTable[static_cast<std::size_t>(code - 164)] : 0.0f;
}

float Chooser::durationForTolvekNoteType(int32_t code)
{
    // Code 372 lies after the run that is looked up in the table: 364 to 371 go from 8 down to
    // 0.0625.
    if (code == 372)
        return 8.0f;
    return code >= 364 && code < 372 ? durTable[static_cast<std::size_t>(code - 364)] : 0.0f;
}

// Works as durationForTolvekNoteType does, with codes 20 higher.
float Chooser::durationForTolvekGraceNoteType(int32_t code)
{
    if (code == 392)
        return 8.0f;
    return code >= 384 && code < 392 ? durTable[static_cast<std::size_t>(code - 384)] : 0.0f;
}

int32_t Chooser::typeFromDur(float quarters)
{
    // The margin lets a length just short of a value still reach it, so 0.4999 gives 68. Lengths
    // between two values take the shorter one: 0.75 gives 68, its undotted eighth.
    const float x = quarters + 0.0002f;
    static constexpr float thresholds[9] = {8.0f, 4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f};
    for (int32_t i = 0; i < 9; ++i) {
        if (x >= thresholds[i])
            return 64 + i;
    }
    return 0;
}

namespace {

// The seven thresholds from the whole down, the last code below them all.
int32_t chooserWholeDownCode(float quarters, int32_t wholeCode)
{
    // No margin is added here, and a length below 0.0625 still gets a code, unlike in typeFromDur,
    // which answers 0.
    static constexpr float thresholds[7] = {4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f};
    for (int32_t i = 0; i < 7; ++i) {
        if (quarters >= thresholds[i])
            return wholeCode + i;
    }
    return wholeCode + 7;
}

}  // namespace

// The whole is 165, so a length of 0.5 gives 168, which durationForGraceNoteType turns back into
// 0.5.
int32_t Chooser::graceTypeFromDuration(float quarters) { return chooserWholeDownCode(quarters, 165); }
int32_t Chooser::graceRestTypeFromDuration(float quarters) { return chooserWholeDownCode(quarters, 310); }
int32_t Chooser::restTypeFromDuration(float quarters) { return chooserWholeDownCode(quarters, 81); }

float Chooser::durationForRestType(int32_t code, const EntryContext& context)
{
    // Code 81 takes the length of the cursor's measure, not its table entry of 4, so the answer
    // changes with the cursor.
    if (code == 81)
        return chooserFullDur(context.score(), context.cMeasure());
    return code >= 80 && code <= 89 ? durRestTable[static_cast<std::size_t>(code - 80)] : 0.0f;
}

float Chooser::durationForGraceRestType(int32_t code)
{
    // The offset of 309 skips the table's first entry, 8: code 310 reads 4 and 313 reads 0.5.
    return code >= 310 && code <= 316 ? durRestTable[static_cast<std::size_t>(code - 309)] : 0.0f;
}

int32_t Chooser::restTypeFromDur(float quarters)
{
    const float x = quarters + 0.0002f;
    static constexpr float thresholds[9] = {8.0f, 4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f};
    // Parallel to the thresholds, but not in a plain run: a length of 4 gives 89 instead of 81.
    static constexpr int32_t codes[9] = {80, 89, 82, 83, 84, 85, 86, 87, 88};
    for (int32_t i = 0; i < 9; ++i) {
        if (x >= thresholds[i])
            return codes[i];
    }
    return 0;
}

// Adds the duration and carries the sum over barlines, moving measure along and appending measures
// where the score ends. Position 3 plus 5 in a measure of 4 followed by one of 3 goes from 8 to 4
// to 1, two measures on.
float Chooser::nextBeatPosInScore(float position, float duration, int32_t& measure, Score& score)
{
    double full = chooserFullDur(score, measure);
    double pos = static_cast<double>(position) + static_cast<double>(duration);
    // An infinite sum would stay infinite however many measures were subtracted, so it is returned
    // before the loop.
    if (!std::isfinite(pos))
        return static_cast<float>(pos);
    int32_t grown = 0;
    // A measure no longer than the carry's own tolerance would take every
    // position over its barline without using any of it up, measure after
    // measure: nothing is carried across such a measure.
    while (full > 0.001 && pos >= full - 0.001) {
        if (measure + 1 >= score.measureMaster().measureCount()) {
            // Growth one measure at a time has a limit of its own: a duration no
            // score could hold would otherwise add measures without end.
            if (++grown > Editor::maxMeasuresGrown) {
                systemLog("A duration running " + std::to_string(Editor::maxMeasuresGrown) +
                          " measures past the end of the score was cut there.\n");
                break;
            }
            // When no measure can be added the carry stops: measure stays the last one, and the
            // position returned lies at or past its end.
            if (!Editor::appendMeasuresThrough(score, measure + 1))
                break;
        }
        pos -= full;
        ++measure;
        // The next measure can have another length, so it is read anew for each step.
        full = chooserFullDur(score, measure);
    }
    return static_cast<float>(pos);
}

}  // namespace tessarel
