/*
 * Builds extended pedal lines, adds markers to them, and keeps the later points of slurs, free
 * graphics and pedals in step with the score. Points are held in two forms: a place (measure and
 * beat) and a distance in time from the graphic's own start. setDeltaBeats computes the distances
 * from the places, and the two recalc methods go the other way, from the start and the distances
 * back to places and x positions. The distances must therefore be taken while the places are still
 * right, and the start must already be correct when a recalc method runs.
 */
#include "editing/entry/GraphicsEditor.h"

#include <cmath>
#include <vector>

#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "editing/commands/Editor.h"
#include "document/entry/EntryContext.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/lines/LMExtendedPedal.h"
#include "model/lines/LMFreeGraphic.h"
#include "model/lines/LMSlur5.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// The lyric-line y of a staff on its system; the staff's own y without a lyric button.
float graphicsEditorLyricY(const System& system, const LMStaff& staff)
{
    // The button is looked up per staff and system, so the two ends of a pedal that spans systems
    // can get different heights.
    const LayoutButton* button = system.lyricButtonOn(&staff);
    return button != nullptr ? button->yPos() : staff.y1();
}

// (measure, beat) a number of quarters after (measure, beat); false when the
// score cannot hold the place.
bool graphicsEditorPlaceAfter(Score& score, int32_t& measure, float& beat, float quarters)
{
    // The beat is converted with the measure it starts in, so this lookup has to come before the
    // measure number moves on.
    const MeasureInfo* start = score.measureInfo(measure);
    // An infinite or NaN distance is turned away before it can enter the position arithmetic.
    if (start == nullptr || !std::isfinite(quarters))
        return false;
    Editor editor;
    const float offset = editor.calcNewPosWith(measure, start->realBeat(beat) + quarters, score);
    // Looked up again, because measure may now name another measure whose beats convert
    // differently. On failure measure may already have changed while beat has not, so callers drop
    // both.
    const MeasureInfo* info = score.measureInfo(measure);
    if (measure < 0 || info == nullptr)
        return false;
    beat = info->beatsFromDuration(offset);
    return true;
}

float graphicsEditorSpineX(const Score& score, const LMStaff* staff, int32_t measure, float beat)
{
    const MSpine* spine = score.spineFromMeasure(measure);
    // The staff's left edge plus the beat's offset on the measure's spine. A missing staff or
    // spine adds 0 instead of failing.
    return (staff != nullptr ? staff->x1() : 0.0f) + (spine != nullptr ? spine->getBeatPos(beat) : 0.0f);
}

template <class List>
void graphicsEditorListDeltas(List& list, const LMImage& first, const Score& score)
{
    Editor editor;
    // Distances run from the start of the graphic, not from point to point, so one point can be
    // moved or removed without upsetting the others. graphicsEditorPlaceList reads them back.
    for (const auto& point : list)
        point->setDeltaBeat(editor.calcDurFromToInScore(
            first.measureNum(), first.beatPos(), point->measureNum(), point->beatPos(), score));
}

template <class List>
void graphicsEditorPlaceList(List& list, const LMImage& first, Score& score)
{
    for (const auto& point : list) {
        // Each point starts afresh from the graphic's start, so rounding does not build up along
        // the list and a point that cannot be placed does not affect the next one.
        int32_t measure = first.measureNum();
        float beat = first.beatPos();
        // A point the score cannot hold keeps its old measure, beat and x.
        if (!graphicsEditorPlaceAfter(score, measure, beat, point->deltaBeat()))
            continue;
        point->setMeasureNum(measure);
        point->setBeatPos(beat);
        point->setXPos(graphicsEditorSpineX(score, first.staffAssoc(), measure, beat));
    }
}

}  // namespace

std::shared_ptr<LMExtendedPedal> GraphicsEditor::createNewPedalInScore(int32_t startMeasure, int32_t endMeasure,
    int32_t staffNum, ScoreView& score, float x1, float x2, const Colour& colour)
{
    System* first = score.findSystemFromMeasure(startMeasure);
    System* last = score.findSystemFromMeasure(endMeasure);
    LMStaff* staff = first != nullptr ? first->findStaffObjIfPresentWithGNum(staffNum) : nullptr;
    LMStaff* endStaff = last != nullptr ? last->findStaffObjIfPresentWithGNum(staffNum) : nullptr;
    // Both ends need the staff on their own system, which may be two different systems. Nothing
    // has been created or registered yet, so giving up here leaves the score unchanged.
    if (staff == nullptr || endStaff == nullptr)
        return nullptr;
    auto pedal = std::make_shared<LMExtendedPedal>();
    pedal->setPointSize(score.currentImageSize());
    pedal->setQVScore(&score);
    pedal->setImageID(score.nextID());
    // Voices are numbered through the whole score, with a block of voicesPerStaff for each staff;
    // the stem button picks the voice inside the block.
    pedal->setVoiceNum(staffNum * Score::voicesPerStaff + score.entryContext().whichStemButton());
    pedal->setMeasureNum(startMeasure);
    pedal->setMeasureNum2(endMeasure);
    // Each x is read against its own measure, since the beat is a position inside that measure.
    pedal->setBeatPos(Chooser::getBeatPosFromXInMeasure(x1, startMeasure, score));
    pedal->setBeatPos2(Chooser::getBeatPosFromXInMeasure(x2, endMeasure, score));
    pedal->setLineWidth(0.75f);
    pedal->setLineColor(colour);
    pedal->setIsDottedLine(0);
    pedal->setStaffAssoc(staff);
    pedal->setStaffAssoc2(endStaff);
    // Each end takes its height from its own system and staff, so this needs both lookups from the
    // top of the method.
    pedal->setCoords(x1, graphicsEditorLyricY(*first, *staff), x2, graphicsEditorLyricY(*last, *endStaff));
    pedal->countSteps();
    pedal->countSteps2();
    pedal->setIsSplit(LMGraphics::SplitPedal);
    // Registered in two places: the split list is what findClosestPedal searches, and the start
    // measure's voice is where it then finds the shared pointer.
    score.addSplitGraphic(*pedal);
    if (Measure* home = score.measureMaster().measureAt(pedal->voiceNum(), startMeasure))
        home->addImageAt(pedal, pedal->beatPos());
    // Comes last, when both ends and their heights are set; the returned value is not used.
    pedal->getExtendedEraseRect();
    return pedal;
}

std::shared_ptr<LMExtendedPedal> GraphicsEditor::editBuildNewPedal(
    int32_t pedalType, const PedalRange& range, ScoreView& score, const Colour& colour)
{
    // The record opens before the mode is asked, as every range builder's does.
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::imageAdded);
    std::shared_ptr<LMExtendedPedal> pedal;
    // In any other mode no pedal is made and the method returns null, but the selection is still
    // cleared below.
    if (score.whatFlag() == Editor::rangeToolMode)
        pedal = createNewPedalInScore(range.startMeasure, range.endMeasure, range.staff, score, range.x1, range.x2, colour);
    if (pedal) {
        // The type is set before the pedal goes to the undo record and the redraw, so both get it
        // complete.
        pedal->setPedalType(pedalType);
        undoer.addNextImage(pedal);
        Editor::setRedrawMeasuresInScore({pedal}, score);
    }
    // Deselecting works on the edit list, so it has to come before the list is cleared.
    Editor::deselectEditList(score);
    score.clearEditListAndUpdate();
    return pedal;
}

bool GraphicsEditor::findClosestPedal(const Point& point, ScoreView& score)
{
    const auto x = static_cast<float>(point.x);
    const auto y = static_cast<float>(point.y);
    const int32_t measure = score.findMeasureFromCoords(x, y);
    const float beat = Chooser::getBeatPosFromXInMeasure(x, measure, score);
    // Folds measure and beat into one number so that places compare in score order: measure 3,
    // beat 2.5 becomes 302.5 and comes before measure 4, beat 0 at 400. This holds as long as
    // beats stay below 100.
    const auto key = [](int32_t m, float b) { return static_cast<double>(m) * 100.0 + static_cast<double>(b); };
    LMExtendedPedal* closest = nullptr;
    // Starting at the reach makes it the limit as well: a pedal exactly pedalReach away is not
    // taken, and of two equally near pedals the first in the list wins.
    float nearest = pedalReach;
    for (LMImage* image : score.splitGraphics()) {
        auto* pedal = dynamic_cast<LMExtendedPedal*>(image);
        // Skips graphics that are no pedals and pedals whose time span does not include the
        // clicked place; both ends of the span count as inside.
        if (pedal == nullptr || key(measure, beat) < key(pedal->measureNum(), pedal->beatPos())
            || key(measure, beat) > key(pedal->measureNum2(), pedal->beatPos2()))
            continue;
        // Distance is vertical only, measured at the clicked beat, since the span test has already
        // dealt with the horizontal side.
        const float distance = std::fabs(pedal->calculateYPosAt(measure, beat) - y);
        if (distance < nearest) {
            nearest = distance;
            closest = pedal;
        }
    }
    if (closest == nullptr)
        return false;
    // The live line as its measure holds it, for the record and the redraw.
    std::shared_ptr<LMImage> held;
    if (const Measure* home = score.measureMaster().measureAt(closest->voiceNum(), closest->measureNum()))
        for (const auto& image : home->noteList())
            if (image.get() == closest)
                held = image;
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::addPedalMarker);
    undoer.setMeasureNum(closest->measureNum());
    // The copy must be taken before addNewPoint, or the record would hold the pedal with its new
    // marker already in place.
    if (held)
        undoer.saveCopy(held);
    // Without a held pointer this list carries a null entry, which is why each use of it stays
    // behind a test of held.
    const Editor::ImageList changed {held};
    // The old outline is marked while the pedal still has its old shape; the redraw after
    // addNewPoint covers the new one.
    if (held)
        Editor::setEraseRectInScore(changed, score);
    closest->addNewPoint(measure, beat, x);
    if (held)
        Editor::setRedrawMeasuresInScore(changed, score);
    else
        closest->getExtendedEraseRect();
    // True means a marker was added, even when the measure did not hold the pedal and no copy was
    // saved.
    return true;
}

void GraphicsEditor::setDeltaBeats(std::span<const std::shared_ptr<LMImage>> images, const Score& score)
{
    Editor editor;
    for (const auto& image : images) {
        // A null entry or an image of another kind gives null here and is skipped.
        auto* graphic = dynamic_cast<LMGraphics*>(image.get());
        if (graphic == nullptr)
            continue;
        // Measures from the graphic's own start, so moving the whole graphic leaves the distances
        // valid.
        const auto from = [&](int32_t measure, float beat) {
            return editor.calcDurFromToInScore(graphic->measureNum(), graphic->beatPos(), measure, beat, score);
        };
        if (auto* slur = dynamic_cast<LMSlur*>(graphic)) {
            slur->setDeltaBeat2(from(slur->measureNum2(), slur->beatPos2()));
            slur->setDeltaBeat3(from(slur->measureNum3(), slur->beatPos3()));
            slur->setDeltaBeat4(from(slur->measureNum4(), slur->beatPos4()));
            slur->setDeltaBeat5(from(slur->measureNum5(), slur->beatPos5()));
            // This kind of slur gets two further distances on top of the four above;
            // recalcSlurInScore uses them in place of the fourth and fifth.
            if (auto* slur5 = dynamic_cast<LMSlur5*>(slur)) {
                slur5->setDeltaBeatE1(from(slur5->measureNumE1(), slur5->beatPosE1()));
                slur5->setDeltaBeatE2(from(slur5->measureNumE2(), slur5->beatPosE2()));
            }
        } else if (auto* free = dynamic_cast<LMFreeGraphic*>(graphic)) {
            free->setDeltaBeat2(from(free->measureNum2(), free->beatPos2()));
            graphicsEditorListDeltas(free->pointList(), *free, score);
        } else if (auto* pedal = dynamic_cast<LMExtendedPedal*>(graphic)) {
            pedal->setDeltaBeat2(from(pedal->measureNum2(), pedal->beatPos2()));
            graphicsEditorListDeltas(pedal->pointList(), *pedal, score);
        }
    }
}

void GraphicsEditor::recalcSlurInScore(LMSlur& slur, Score& score)
{
    // Resets measure and beat to the slur's start on each call, so the two shared variables carry
    // nothing from one point to the next.
    const auto place = [&](float quarters, int32_t& measure, float& beat) {
        measure = slur.measureNum();
        beat = slur.beatPos();
        return graphicsEditorPlaceAfter(score, measure, beat, quarters);
    };
    int32_t measure = 0;
    float beat = 0.0f;
    // Each point is written only if it could be placed; otherwise its old measure, beat and x
    // stay.
    if (place(slur.getDeltaBeat2(), measure, beat)) {
        slur.setMeasureNum2(measure);
        slur.setBeatPos2(beat);
        slur.setx2(graphicsEditorSpineX(score, slur.staffAssoc(), measure, beat));
    }
    if (place(slur.getDeltaBeat3(), measure, beat)) {
        slur.setMeasureNum3(measure);
        slur.setBeatPos3(beat);
        // The x is derived from the measure and beat just stored, so it comes after both setters;
        // the points below follow the same order.
        slur.setX3FromBeatPos();
    }
    if (auto* slur5 = dynamic_cast<LMSlur5*>(&slur)) {
        if (place(slur5->getDeltaBeatE1(), measure, beat)) {
            slur5->setMeasureNumE1(measure);
            slur5->setBeatPosE1(beat);
            slur5->setEX1FromBeatPos();
        }
        if (place(slur5->getDeltaBeatE2(), measure, beat)) {
            slur5->setMeasureNumE2(measure);
            slur5->setBeatPosE2(beat);
            slur5->setEX2FromBeatPos();
        }
    } else {
        if (place(slur.deltaBeat4(), measure, beat)) {
            slur.setMeasureNum4(measure);
            slur.setBeatPos4(beat);
            slur.setX4FromBeatPos();
        }
        if (place(slur.deltaBeat5(), measure, beat)) {
            slur.setMeasureNum5(measure);
            slur.setBeatPos5(beat);
            slur.setX5FromBeatPos();
        }
    }
    slur.getExtendedEraseRect();
}

void GraphicsEditor::recalcGraphicInScore(LMGraphics& graphic, Score& score)
{
    int32_t measure = graphic.measureNum();
    float beat = graphic.beatPos();
    // The end point is handled alone, before the list, and stays where it was if the score cannot
    // hold the new place.
    if (graphicsEditorPlaceAfter(score, measure, beat, graphic.getDeltaBeat2())) {
        graphic.setMeasureNum2(measure);
        graphic.setBeatPos2(beat);
        graphic.setX2FromBeatPos();
    }
    if (auto* free = dynamic_cast<LMFreeGraphic*>(&graphic))
        graphicsEditorPlaceList(free->pointList(), graphic, score);
    else if (auto* pedal = dynamic_cast<LMExtendedPedal*>(&graphic)) {
        // Gives the markers their new measure and beat, which the height calculation below reads.
        graphicsEditorPlaceList(pedal->pointList(), graphic, score);
        // Markers stand on the lyric line of whatever system their time reaches.
        for (const auto& marker : pedal->pointList())
            marker->setYPos(pedal->calculateYPosAt(marker->measureNum(), marker->beatPos()));
    }
    // Runs after the end and the points have moved, so that the extent is worked out from the new
    // positions.
    graphic.getExtendedEraseRect();
}

}  // namespace tessarel
