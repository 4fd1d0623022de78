// Rests built from note data: one rest, a rest the meter fills with further
// rests beat by beat, gap fillers and whole-measure rests.
#include <cmath>

#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "document/entry/EntryContext.h"
#include "editing/undo/Undoer.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMRest.h"
#include "model/staves/LMStaff.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

// As for tied notes: a piece of no length would never end the chain.
bool chooserRestsPieceIsUsable(float piece, float remaining)
{
    // A NaN piece fails the first comparison, so it is refused along with zero and negative ones.
    // The remainder is checked too, because an infinite one less a finite piece stays infinite and
    // the loop in makeNextRest would not end.
    if (piece > 0.0f && std::isfinite(piece) && std::isfinite(remaining))
        return true;
    systemLog("A further rest of no length ended its chain.\n");
    return false;
}

}  // namespace

// The measure is found from the rest's own voice and measure numbers, so both must be set before
// the call. A null rest, or numbers that lead to no measure, files nothing and reports nothing.
// Recording for undo is left to the caller.
void Chooser::insertNewRest(const std::shared_ptr<LMRest>& rest, ScoreView& score)
{
    if (!rest)
        return;
    if (Measure* measure = score.measureMaster().measureAt(rest->voiceNum(), rest->measureNum()))
        measure->addRest(rest);
}

// Builds exactly one rest for the data as given, with no splitting, and neither files it nor
// records it for undo. The result is null when calcRestTypeFromData answers 0 for the duration.
std::shared_ptr<LMRest> Chooser::insertRestFromDataInScore(NoteData& data, ScoreView& score)
{
    LMStaff* staff = findGStaffOfMeasure(data.measureNum, data.gStaffNum, score);
    const int32_t code = calcRestTypeFromData(data, score);
    if (code == 0)
        return nullptr;
    auto rest = LMRest::create(code);
    rest->setStaffAssoc(staff);
    rest->setMeasureNum(data.measureNum);
    // The data's own staff number stands in when no staff is found. The voice number packs staff
    // and voice together, which is why other methods here take it modulo voicesPerStaff to get the
    // voice back.
    const int32_t gStaff = staff != nullptr ? staff->gStaffNum() : data.gStaffNum;
    rest->setVoiceNum(data.voice + gStaff * Score::voicesPerStaff);
    rest->setQVScore(&score);
    rest->setImageID(score.nextID());
    rest->setx1(getXPosFromBeatPosInMeasure(data.beatPos, data.measureNum, score));
    rest->setTupletValue(data.tupletValue);
    rest->setInTimeOf(data.inTimeOf);
    rest->setBeatPos(data.beatPos);
    rest->sety1(staff != nullptr ? staff->midLine() : 0.0f);
    rest->setPointSize(score.currentImageSize());
    rest->setDefaultStem();
    rest->countSteps();
    rest->setQVDuration(data.duration);
    // The undotted length of this rest type, scaled by the tuplet, is what calcDots compares the
    // real duration with. At 3 in the time of 2 it is two thirds of the table value. A tuplet
    // value below 1 counts as 1, which keeps the division from zero. The table starts at code 80.
    const float base = static_cast<float>(data.inTimeOf) * durRestTable[static_cast<std::size_t>(code - 80)]
        / static_cast<float>(data.tupletValue >= 1 ? data.tupletValue : 1);
    // The whole-measure rests are never dotted, whatever their measure lasts.
    rest->setDotted(code == 80 || code == 81 ? 0 : calcDots(data.duration, base));
    // Written again after the dots, so the duration from the data is the last one set.
    rest->setQVDuration(data.duration);
    return rest;
}

// Makes the first rest of a possible chain. After a split, data.duration holds only the first
// piece and the entry context holds the remainder, so the caller files this rest and then calls
// createOtherRestsInScore. Without a split the remainder is not touched; that method leaves it at
// zero.
std::shared_ptr<LMRest> Chooser::createRestFromDataInScore(NoteData& data, ScoreView& score)
{
    const MeasureInfo* info = score.measureInfo(data.measureNum);
    // Written as a negated comparison so that a NaN duration is refused too.
    if (info == nullptr || !(data.duration > 0.0f) || !std::isfinite(data.duration))
        return nullptr;
    const float start = info->realBeat(data.beatPos);
    const float beatSize = info->getBeatSize();
    const float end = roundCounter(start + data.duration);
    bool split = !inSameMeasureInScore(data.measureNum, end, score);
    if (!split) {
        // The order matters: a rest that fits a half measure or a dotted quarter stays whole
        // before the beat tests can split it. After those tests, a rest still splits if it is
        // longer than a beat and not inside a single one.
        if (inHalfMeasureInScore(data.measureNum, start, end, score)
            || checkDottedQuarterInScore(data.measureNum, start, end, score))
            split = false;
        else if (crossesSmallBeat(start, end, beatSize) || isComplexDur(start, end, beatSize)
            || isOnSixteenth(start, end, beatSize))
            split = true;
        else
            split = !(inSameBeat(start, end, beatSize) || data.duration <= beatSize);
    }
    return split ? firstRestInScore(start, data.duration, beatSize, data, score)
                 : insertRestFromDataInScore(data, score);
}

// Cuts off the piece that completes the current beat and leaves the rest of the time in the entry
// context. With a duration of 3 and a piece of 1, data.duration becomes 1 and 2 remain.
std::shared_ptr<LMRest> Chooser::firstRestInScore(
    float start, float duration, float beatSize, NoteData& data, ScoreView& score)
{
    EntryContext& context = score.entryContext();
    float piece = restRemainderOfBeatInScore(start, beatSize, duration, data.measureNum, score);
    // With no usable piece the whole duration goes into one rest, and the zero remainder gives the
    // chain nothing to add.
    if (!chooserRestsPieceIsUsable(piece, duration)) {
        piece = duration;
        context.setRemainingDuration(0.0f);
    } else {
        context.setRemainingDuration(duration - piece);
    }
    data.duration = piece;
    return insertRestFromDataInScore(data, score);
}

// Returns the last rest added, or null if none was. The remainder is cleared on the way out in
// either case, so it can't leak into the next entry.
std::shared_ptr<LMRest> Chooser::createOtherRestsInScore(const std::shared_ptr<LMRest>& rest, ScoreView& score)
{
    EntryContext& context = score.entryContext();
    std::shared_ptr<LMRest> result;
    if (rest && context.remainingDuration() > 0.0f) {
        int32_t measure = rest->measureNum();
        if (const MeasureInfo* info = score.measureInfo(measure)) {
            // The chain starts where the first rest ends. The measure is looked up again
            // afterwards, so that the beat size comes from the measure in which the chain goes on.
            const float position
                = nextBeatPosInScore(info->realBeat(rest->beatPos()), rest->noteDuration(), measure, score);
            if (const MeasureInfo* next = score.measureInfo(measure))
                result = makeNextRest(position, context.remainingDuration(), next->getBeatSize(), rest, measure, score);
        }
    }
    context.setRemainingDuration(0.0f);
    return result;
}

std::shared_ptr<LMRest> Chooser::makeNextRest(float start, float remaining, float beatSize,
    const std::shared_ptr<LMRest>& first, int32_t measure, ScoreView& score)
{
    (void)remaining;
    EntryContext& context = score.entryContext();
    std::shared_ptr<LMRest> last;
    while (context.remainingDuration() > 0.0f) {
        const float left = context.remainingDuration();
        float piece = left;
        // A remainder of at most one beat that is not complex is used up in one piece. With a beat
        // of 1 and 2.5 left, a piece is cut first.
        if (left > beatSize || isComplexDur(start, start + left, beatSize))
            piece = restRemainderOfBeatInScore(start, beatSize, left, measure, score);
        const MeasureInfo* info = score.measureInfo(measure);
        if (!chooserRestsPieceIsUsable(piece, left) || info == nullptr)
            break;
        NoteData data;
        data.duration = piece;
        data.gStaffNum = first->staffAssoc() != nullptr ? first->staffAssoc()->gStaffNum() : 0;
        data.measureNum = measure;
        // The loop counts in duration from the start of the measure, while NoteData wants a beat,
        // hence the conversion.
        data.beatPos = info->beatsFromDuration(start);
        data.voice = first->voiceNum() % Score::voicesPerStaff;
        auto rest = insertRestFromDataInScore(data, score);
        if (!rest) {
            last = nullptr;
            break;
        }
        // Further rests stand at the height of the first one, not at the default height for their
        // type.
        rest->setSteps(first->steps());
        rest->setY1FromSteps(first->steps());
        insertNewRest(rest, score);
        score.undoer().addNextImage(rest);
        last = rest;
        start = nextBeatPosInScore(start, piece, measure, score);
        // This subtraction is what ends the loop; it works because the piece was checked to be
        // above zero.
        context.setRemainingDuration(left - piece);
    }
    context.setRemainingDuration(0.0f);
    return last;
}

void Chooser::insertRest(
    int32_t measure, int32_t gStaffNum, int32_t voiceNum, float duration, float beat, ScoreView& score)
{
    // The gap a float of 0.05 leaves is no gap, though in double it lies a hair above.
    if (!(duration > 0.05f))
        return;
    NoteData data;
    data.duration = duration;
    data.measureNum = measure;
    data.gStaffNum = gStaffNum;
    data.voice = voiceNum % Score::voicesPerStaff;
    data.beatPos = beat;
    auto rest = createRestFromDataInScore(data, score);
    if (!rest)
        return;
    // The first rest is filed and recorded before the chain, which reads its position and duration
    // and files its own rests.
    insertNewRest(rest, score);
    score.undoer().addNextImage(rest);
    createOtherRestsInScore(rest, score);
}

// One rest of type 81 whatever the duration, never split, dotted or in a tuplet. Here voiceNum is
// stored as it comes, so it must already include the staff, whereas insertRest reduces it to the
// voice within the staff.
void Chooser::insertWholeRestInScore(
    int32_t measure, int32_t gStaffNum, int32_t voiceNum, float duration, float beat, ScoreView& score)
{
    auto rest = LMRest::create(81);
    LMStaff* staff = findGStaffOfMeasure(measure, gStaffNum, score);
    rest->setStaffAssoc(staff);
    rest->setMeasureNum(measure);
    rest->setVoiceNum(voiceNum);
    rest->setQVScore(&score);
    rest->setImageID(score.nextID());
    rest->setx1(getXPosFromBeatPosInMeasure(beat, measure, score));
    rest->setTupletValue(1);
    rest->setInTimeOf(1);
    rest->setBeatPos(beat);
    rest->sety1(staff != nullptr ? staff->midLine() : 0.0f);
    rest->setPointSize(score.currentImageSize());
    rest->setDefaultStem();
    rest->countSteps();
    rest->setQVDuration(duration);
    rest->setDotted(0);
    rest->setQVDuration(duration);
    insertNewRest(rest, score);
}

std::shared_ptr<LMRest> Chooser::buildRestFromDataInScore(NoteData& data, ScoreView& score)
{
    // An entry of zero duration ends the list, so a zero in front means there is nothing to build.
    const DurData& first = m_gDurData[0];
    if (first.duration == 0.0f)
        return nullptr;
    takeValue(first, data);
    return insertRestFromDataInScore(data, score);
}

// Goes on from the second entry of the list, each new rest placed after the one before it. It
// stops at a zero entry, at the end of the list, or when a rest can't be placed or built, and
// returns the last rest made, or null if there was none.
std::shared_ptr<LMRest> Chooser::buildOtherRestsFromInScore(const std::shared_ptr<LMRest>& rest, ScoreView& score)
{
    std::shared_ptr<LMRest> before = rest;
    std::shared_ptr<LMRest> last;
    for (std::size_t i = 1; i < m_gDurData.size() && m_gDurData[i].duration != 0.0f && before; ++i) {
        NoteData data;
        if (!placeAfter(m_gDurData[i], before->measureNum(), before->beatPos(), before->noteDuration(), score, data))
            break;
        data.gStaffNum = before->staffAssoc() != nullptr ? before->staffAssoc()->gStaffNum() : 0;
        data.voice = before->voiceNum() % Score::voicesPerStaff;
        auto made = insertRestFromDataInScore(data, score);
        if (!made)
            break;
        made->setSteps(before->steps());
        made->setY1FromSteps(before->steps());
        score.undoer().addNextImage(made);
        insertNewRest(made, score);
        before = made;
        last = made;
    }
    return last;
}

}  // namespace tessarel
