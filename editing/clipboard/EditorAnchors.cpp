/*
 * Puts the dependent points of slurs and graphics back at their stored distances from the object's
 * own beat, and corrects clefs and notes that reach past their measure. For the points,
 * calcFromDeltaBeats picks the routine by kind, pointAt turns a distance into a measure and beat,
 * and findInsertMeasureInScore does the walk across barlines. That walk can append measures to the
 * score, so recalculating positions may lengthen it.
 */
#include "editing/clipboard/EditorAnchors.h"

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/lines/LMExtendedPedal.h"
#include "model/lines/LMFreeGraphic.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMSlur.h"
#include "model/lines/LMSlur5.h"
#include "model/lines/PointData.h"
#include "model/notes/LMNote.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "model/staves/LMStaff.h"
#include "platform/RoutineCodes.h"

namespace tessarel {

namespace {

template <class WithPoints> void editorAnchorsEachPoint(WithPoints& graphic, const auto& each)
{
    // The list starts at the third point, so five points mean the first three entries. Null
    // entries use up a place in the count but are not visited.
    const int32_t count = graphic.numCP() - 2;
    int32_t index = 0;
    for (const auto& point : graphic.pointList()) {
        if (index++ >= count)
            break;
        if (point)
            each(*point);
    }
}

} // namespace

// Takes a duration measured from the start of the given measure and returns the measure it falls
// in, leaving in duration the remainder from that measure's start. With measures of length 4, 9
// leads two measures on and leaves 1. The result is -1 if the first measure is missing or a needed
// one cannot be appended.
int32_t EditorAnchors::findInsertMeasureInScore(int32_t measure, float& duration, Score& score)
{
    const MeasureInfo* info = score.measureInfo(measure);
    if (info == nullptr)
        return -1;
    // A slightly negative duration stays in its measure and keeps its value: with length 4, -0.1
    // gives a rest of 4.1, and 4 less 4.1 is -0.1 again.
    if (static_cast<double>(duration) > -0.124) {
        float full = info->fullMeasureDur();
        float end = full;
        // A zero length ends the walk, because adding it would bring the end no nearer to the
        // duration.
        while (duration > end && full > 0.0f) {
            ++measure;
            if (score.measureInfo(measure) == nullptr && !Editor::appendMeasuresThrough(score, measure))
                return -1;
            full = score.measureInfo(measure)->fullMeasureDur();
            end += full;
        }
        const float rest = end - duration;
        if (rest != 0.0f) {
            duration = full - rest;
            return measure;
        }
        // Exactly on a barline the point belongs to the start of the next measure. That measure is
        // not appended here, so the returned number may name one that does not exist.
        duration = 0.0f;
        return measure + 1;
    }
    // Going back, sum is the start of the measure reached, relative to the original one. From
    // measure 3 with lengths of 4, -5 passes -4 and stops at -8 in measure 1, leaving -5 + 8 = 3.
    float sum = 0.0f;
    for (;;) {
        if (measure > 0)
            --measure;
        const MeasureInfo* earlier = score.measureInfo(measure);
        const float full = earlier != nullptr ? earlier->fullMeasureDur() : 0.0f;
        // Without this exit a missing or empty measure 0 would leave sum unchanged and the loop
        // would not end.
        if (!(full > 0.0f))
            break;
        sum -= full;
        if (sum <= duration)
            break;
    }
    duration -= sum;
    return measure;
}

bool EditorAnchors::pointAt(const LMImage& image, float distance, Score& score, int32_t& measure, float& beat)
{
    const MeasureInfo* info = score.measureInfo(image.measureNum());
    if (info == nullptr)
        return false;
    // Beats are converted to durations before adding, and back with the reached measure's own
    // info, since the two measures may differ. On failure measure may already be overwritten, so
    // callers use it only after true.
    float target = info->realBeat(image.beatPos()) + distance;
    measure = findInsertMeasureInScore(image.measureNum(), target, score);
    const MeasureInfo* reached = score.measureInfo(measure);
    if (reached == nullptr && target == 0.0f && measure > 0) {
        // On the final barline there is no next measure to start: the point
        // ends the last one.
        reached = score.measureInfo(--measure);
        if (reached != nullptr)
            target = reached->fullMeasureDur();
    }
    if (reached == nullptr)
        return false;
    beat = reached->beatsFromDuration(target);
    return true;
}

void EditorAnchors::recalcGraphicInScore(LMImage& image, Score& score)
{
    auto* graphic = dynamic_cast<LMGraphics*>(&image);
    if (graphic == nullptr)
        return;
    const int32_t code = image.routineCode();
    int32_t measure = 0;
    float beat = 0.0f;
    if ((code == 141 || code == 142) && graphic->forceSize()) {
        // A line of forced width keeps its second point where it is.
        graphic->forceX2();
    } else if (pointAt(image, graphic->getDeltaBeat2(), score, measure, beat)) {
        graphic->setMeasureNum2(measure);
        graphic->setBeatPos2(beat);
        // The checks and setX2FromBeatPos take no arguments, so the new measure and beat have to
        // be stored in the graphic first.
        if (code == RoutineCode::Hairpin)
            graphic->checkSecondSystem();
        else if (code == 139 || code == 146 || code == 148 || code == 149 || code == RoutineCode::ClosedFreeGraphic)
            graphic->checkSecondSystemTrillLine();
        graphic->setX2FromBeatPos();
    }
    if ((code != RoutineCode::FreeGraphic && code != RoutineCode::ClosedFreeGraphic) || image.numCP() < 3)
        return;
    const float staffX = image.staffAssoc() != nullptr ? image.staffAssoc()->x1() : 0.0f;
    // Each point is measured from the image's own beat, not from the point before it, so one that
    // cannot be located keeps its old place without shifting the others.
    const auto place = [&](PointData& point) {
        int32_t at = 0;
        float atBeat = 0.0f;
        if (!pointAt(image, point.deltaBeat(), score, at, atBeat))
            return;
        point.setMeasureNum(at);
        point.setBeatPos(atBeat);
        if (const MSpine* spine = score.spineFromMeasure(at))
            point.setXPos(spine->getBeatPos(atBeat) + staffX);
    };
    forEachListPoint(image, place);
}

void EditorAnchors::forEachListPoint(LMImage& image, const std::function<void(PointData&)>& each)
{
    if (auto* free = dynamic_cast<LMFreeGraphic*>(&image))
        editorAnchorsEachPoint(*free, each);
    else if (auto* pedal = dynamic_cast<LMExtendedPedal*>(&image))
        editorAnchorsEachPoint(*pedal, each);
}

void EditorAnchors::recalcSlurInScore(LMImage& image, Score& score)
{
    auto* slur = dynamic_cast<LMSlur*>(&image);
    if (slur == nullptr)
        return;
    int32_t measure = 0;
    float beat = 0.0f;
    // A point that cannot be located keeps its previous anchor, and the remaining points are still
    // tried.
    if (pointAt(image, slur->getDeltaBeat3(), score, measure, beat)) {
        slur->setMeasureNum3(measure);
        slur->setBeatPos3(beat);
        slur->setX3FromBeatPos();
    }
    const int32_t code = image.routineCode();
    if (auto* five = dynamic_cast<LMSlur5*>(&image); five != nullptr && code == RoutineCode::FivePointSlur) {
        five->setX2FromBeatPos();
        if (pointAt(image, five->getDeltaBeatE1(), score, measure, beat)) {
            five->setMeasureNumE1(measure);
            five->setBeatPosE1(beat);
            five->setEX1FromBeatPos();
        }
        if (pointAt(image, five->getDeltaBeatE2(), score, measure, beat)) {
            five->setMeasureNumE2(measure);
            five->setBeatPosE2(beat);
            five->setEX2FromBeatPos();
        }
        // The five-point kind is finished here; points 4 and 5 below are recalculated only for the
        // two codes tested next.
        return;
    }
    if (code != RoutineCode::Slur && code != RoutineCode::CurvedLine)
        return;
    if (pointAt(image, slur->deltaBeat4(), score, measure, beat)) {
        slur->setMeasureNum4(measure);
        slur->setBeatPos4(beat);
        slur->setX4FromBeatPos();
    }
    if (pointAt(image, slur->deltaBeat5(), score, measure, beat)) {
        slur->setMeasureNum5(measure);
        slur->setBeatPos5(beat);
        slur->setX5FromBeatPos();
    }
}

void EditorAnchors::calcFromDeltaBeats(const ImageList& list)
{
    for (const auto& image : list) {
        if (!image || image->score() == nullptr)
            continue;
        if (isASlur(image->routineCode()))
            recalcSlurInScore(*image, *image->score());
        if (isAGraphic(image->routineCode()))
            recalcGraphicInScore(*image, *image->score());
    }
}

void EditorAnchors::checkClefPositions(const ImageList& list, Score& score)
{
    for (const auto& image : list) {
        if (!image || !isAMoveableClef(image->routineCode()))
            continue;
        MeasureInfo* info = score.measureInfo(image->measureNum());
        if (info == nullptr)
            continue;
        // A clef may stand at the closing beat itself but not beyond: with 4 beats, one at 5.5
        // moves to 4 and one at 4 stays.
        const auto last = static_cast<float>(info->numBeats());
        if (image->beatPos() <= last)
            continue;
        const int32_t staff = image->staffAssoc() != nullptr ? image->staffAssoc()->gStaffNum()
                                                             : image->voiceNum() / Score::voicesPerStaff;
        // The measure's clef point is looked up by the old beat, so this must come before the
        // image's beat is overwritten.
        info->adjustClefPointOnAtTo(staff, image->beatPos(), last);
        image->setBeatPos(last);
    }
}

void EditorAnchors::checkTiesInMeasure(int32_t measure, ScoreView& score)
{
    const MeasureInfo* info = score.measureInfo(measure);
    if (info == nullptr)
        return;
    const float full = info->fullMeasureDur();
    for (const auto& voice : score.measureMaster().voiceList()) {
        // A voice may hold fewer measures than the score or have an empty slot here.
        if (measure < 0 || static_cast<std::size_t>(measure) >= voice.size() || !voice[static_cast<std::size_t>(measure)])
            continue;
        // Splitting puts the rest into the next measure and shortens the note in
        // place, so the list walked is a copy of what the measure held.
        const auto images = voice[static_cast<std::size_t>(measure)]->noteList();
        for (const auto& image : images) {
            if (!image || !isAnyNoteOrCypher(image->routineCode()))
                continue;
            const auto* note = dynamic_cast<const LMNote*>(image.get());
            if (note == nullptr)
                continue;
            // The part beyond the barline: in a measure of length 4, a note starting at 3 and
            // lasting 2 has an excess of 1, which is what gets split off.
            const float excess = info->realBeat(image->beatPos()) + note->noteDuration() - full;
            // Below the entry engine's own tolerance a note ends on the barline.
            if (excess > 0.001f)
                m_editor.splitNoteBy(*image, excess, score);
        }
    }
}

} // namespace tessarel
