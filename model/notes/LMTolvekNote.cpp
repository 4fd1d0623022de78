/*
 * Derives a Tolvek note's duration, stem length and tremolo strokes from its routine code, for
 * full-size and grace notes alike. The code less the virtual firstCode gives a place in the
 * family, and the other methods branch on that place. A change of value runs in a fixed order: new
 * code, recalcDuration, passDurationToChord. The grace form has its own stem lengths and
 * placement, and reads its beat back from the head's x after a move.
 */
#include "model/notes/LMTolvekNote.h"

#include <algorithm>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/measures/Measure.h"
#include "model/notes/Durations.h"
#include "model/notes/Pitch.h"
#include "model/pages/MSpine.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "settings/Preferences.h"

namespace tessarel {

std::shared_ptr<LMTolvekNote> LMTolvekNote::create(int32_t routineCode)
{
    auto note = std::make_shared<LMTolvekNote>();
    note->setRoutineCode(routineCode);
    return note;
}

float LMTolvekNote::tolvekDuration(int32_t value)
{
    // The long lasts as long as the double whole.
    if (value == longValue)
        return undottedDuration(noteValueDoubleWhole);
    // The long's place, 8, lies above the sixty-fourth's 7, so it has to be answered before this
    // range check, which would give it 0.
    if (value < doubleWholeValue || value > sixtyFourthValue)
        return 0.0f;
    return undottedDuration(value);
}

int32_t LMTolvekNote::valueIndex() const
{
    // firstCode is virtual, so both families yield the same places: 366 - 364 and 386 - 384 both
    // give 2, the half.
    const int32_t value = routineCode() - firstCode();
    return (value >= doubleWholeValue && value <= longValue) ? value : -1;
}

// ---- Durations, stems and tremolo ------------------------------------------------------------

void LMTolvekNote::passDurationToChord()
{
    if (chord() != nullptr)
        chord()->setQVDuration(noteDuration());
}

void LMTolvekNote::recalcDuration()
{
    const int32_t value = valueIndex();
    // noteDurationFor knows the note values; the long is computed as the double
    // whole it equals, and codes outside the family last nothing.
    const int32_t noteValue = value == longValue ? noteValueDoubleWhole : value;
    setQVDuration(value < 0 ? 0.0f
                            : noteDurationFor(noteValue, dotted(), {tuplet(), inTimeOf()}, {tuplet2(), inTimeOf2()}));
}

Rect LMTolvekNote::getEraseRect() const
{
    const Rect rect = LMNote::getEraseRect();
    const int32_t value = valueIndex();
    if (!accOn() || shiftFlag() != 0 || (value != doubleWholeValue && value != wholeValue))
        return rect;
    // Only the left edge moves: x drops and the width grows by the same amount, so the right edge
    // stays. At point size 24 that is 2.1.
    const double extra = 0.0875 * pointSize();
    return {rect.x - extra, rect.y, rect.width + extra, rect.height};
}

void LMTolvekNote::setRhythm(int32_t rhythm)
{
    // The 1 makes room for the double whole at rhythm -1. In the full-size family 0 gives 365, the
    // whole, and 6 gives 371, the sixty-fourth.
    setRoutineCode(firstCode() + 1 + rhythm);
    recalcDuration();
    passDurationToChord();
}

void LMTolvekNote::halveDuration()
{
    const int32_t value = valueIndex();
    // The long sits past the sixty-fourth in the codes, so it reaches the double whole by a jump,
    // and its duration stays 8. The strict bound below keeps the sixty-fourth, 7, from stepping on
    // to 8, the long.
    if (value == longValue)
        setRoutineCode(firstCode() + doubleWholeValue);
    else if (value >= doubleWholeValue && value < sixtyFourthValue)
        setRoutineCode(routineCode() + 1);
    recalcDuration();
    passDurationToChord();
}

void LMTolvekNote::doubleDuration()
{
    const int32_t value = valueIndex();
    if (value == doubleWholeValue)
        setRoutineCode(firstCode() + longValue);
    else if (value > doubleWholeValue && value <= sixtyFourthValue)
        setRoutineCode(routineCode() - 1);
    recalcDuration();
    passDurationToChord();
}

float LMTolvekNote::calcDefaultStem() const
{
    const float staffSpace = staffAssoc() != nullptr ? staffAssoc()->staffSpace() : pointSize() * 0.125f;
    float length = preferences().defaultStemLength() * staffSpace * 0.8f;
    if (valueIndex() == thirtySecondValue)
        length += 0.125f * pointSize();
    else if (valueIndex() == sixtyFourthValue)
        length += 0.25f * pointSize();
    return length;
}

int32_t LMTolvekNote::minimumSteps() const
{
    const auto stemSteps = static_cast<int32_t>(preferences().defaultStemLength());
    // The cast drops the fraction: a preferred length of 7 gives 5.6, so 5 steps, and 7 for a
    // sixty-fourth.
    auto steps = static_cast<int32_t>(static_cast<float>(stemSteps) * 0.8f);
    if (valueIndex() == thirtySecondValue)
        steps += 1;
    else if (valueIndex() == sixtyFourthValue)
        steps += 2;
    return steps;
}

void LMTolvekNote::calcTremoloFrom(int32_t strokes)
{
    const int32_t value = valueIndex();
    if (strokes >= 5) {
        setTremoloValue(strokes);
        setTremOffset(value >= 0 && value <= eighthValue ? 1 : 2);
        return;
    }
    // Below five strokes, the count loses one for each flag the value has: 4 strokes on a
    // thirty-second leave 1. A sixteenth with 1 stroke comes to -1, which the max at the end turns
    // into 0.
    int32_t count = strokes;
    switch (value) {
    case eighthValue: count = strokes - 1; break;
    case sixteenthValue:
        count = strokes - 2;
        setTremOffset(1);
        break;
    case thirtySecondValue:
        count = strokes - 3;
        setTremOffset(2);
        break;
    case sixtyFourthValue:
        count = strokes - 4;
        setTremOffset(3);
        break;
    default: break;
    }
    setTremoloValue(std::max(count, 0));
}

std::shared_ptr<LMImage> LMTolvekNote::copyWithZone() const
{
    auto copy = create(routineCode());
    copyDataTo(*copy);
    return copy;
}

void LMTolvekNote::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMTolvekNote>("LMTolvekNote", 0, "LMNote");
}

// ---- The grace form ----------------------------------------------------------------------------

std::shared_ptr<LMGraceTolvekNote> LMGraceTolvekNote::create(int32_t routineCode)
{
    auto note = std::make_shared<LMGraceTolvekNote>();
    note->setRoutineCode(routineCode);
    return note;
}

float LMGraceTolvekNote::calcDefaultStem() const
{
    switch (valueIndex()) {
    case thirtySecondValue: return 1.125f * pointSize();
    case sixtyFourthValue: return 1.25f * pointSize();
    default: return pointSize();
    }
}

int32_t LMGraceTolvekNote::minimumSteps() const
{
    // Seven steps are scaled by the note's size against the staff's, the fraction dropped: 16 on a
    // staff of 24 gives 4.67, so 4. No staff, or one of size 0, gives the full 7 and avoids
    // dividing by zero.
    const float staffSize = staffAssoc() != nullptr ? staffAssoc()->pointSize() : 0.0f;
    int32_t steps = staffSize > 0.0f ? static_cast<int32_t>(pointSize() / staffSize * 7.0f) : 7;
    if (valueIndex() == thirtySecondValue)
        steps += 1;
    else if (valueIndex() == sixtyFourthValue)
        steps += 2;
    return steps;
}

void LMGraceTolvekNote::adjustToSpine()
{
    const MSpine* spine = score() != nullptr ? score()->spineFromMeasure(measureNum()) : nullptr;
    const float staffX = staffAssoc() != nullptr ? staffAssoc()->x1() : 0.0f;
    const float beatX = spine != nullptr ? spine->getBeatPos(beatPos()) : 0.0f;
    setx1(staffX + beatX);
    getExtendedEraseRect();
}

void LMGraceTolvekNote::calcValuesInMove()
{
    // calcOffsets recounts the steps, so the old count has to be taken first. A purely sideways
    // move ends early and keeps its accidental and key.
    const int32_t before = steps();
    calcOffsets();
    if (steps() == before)
        return;
    // Going back to accidentalFromKeySig discards the accidental of the old step before a new one
    // is worked out; the key note comes last, once the accidental is settled.
    setAccidental(accidentalFromKeySig);
    const int32_t keySig = keySigInMeasure();
    calcAccidental(keySig, measureCheck());
    calcKeyNote(keySig);
}

void LMGraceTolvekNote::calcOffsets()
{
    // A grace note has no x offset: its beat is wherever the head was dropped.
    const MSpine* spine = score() != nullptr ? score()->spineFromMeasure(measureNum()) : nullptr;
    if (spine != nullptr)
        setBeatPos(spine->calBeatPos(x1()));
    if (Measure* measure = voiceMeasure())
        measure->adjustGracePos(shared_from_this());
    countSteps();
}

std::shared_ptr<LMImage> LMGraceTolvekNote::copyWithZone() const
{
    auto copy = create(routineCode());
    copyDataTo(*copy);
    return copy;
}

void LMGraceTolvekNote::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMGraceTolvekNote>("LMGraceTolvekNote", 0, "LMTolvekNote");
}

}  // namespace tessarel
