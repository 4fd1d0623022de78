/*
 * Changes settings on a single object (its colours, its staff, its voice) and exchanges one object
 * for another in the measure store. The object's routine code decides which change applies, and a
 * checked cast then reaches the derived class, so an object that fails the cast goes without that
 * step. A voice change refiles the object first and settles its stem afterwards. No method here
 * calls the undoer or marks an area for redraw itself; that is left to the caller.
 */
#include <cmath>

#include "editing/commands/Editor.h"
#include "document/score/ImageTransfer.h"
#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMSlur.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMText.h"
#include "platform/Colour.h"

namespace tessarel {

namespace {

// The stem side a voice's place in its staff forces: up for the second voice,
// down for the third, free for the first.
int32_t editorSettingsForce(int32_t placeInStaff)
{
    if (placeInStaff == 1)
        return 1;
    if (placeInStaff == 2)
        return -1;
    // Every other place, such as 0 or 3, leaves the stem free.
    return 0;
}

}  // namespace

// Only some arguments count for a given object: a drawn graphic ignores textColour, and a text
// image takes nothing but textColour. An object of neither kind stays as it was.
void Editor::setGraphics(LMImage& object, int32_t fillMethod, const Colour& lineColour, const Colour& fillColour,
    const Colour& textColour)
{
    const int32_t code = object.routineCode();
    // A curve is a drawn graphic like a line or an oval: it keeps a fill as well.
    if (isADrawGraphic(code)) {
        if (auto* graphic = dynamic_cast<LMGraphics*>(&object)) {
            graphic->setFillMethod(fillMethod);
            graphic->setLineColor(lineColour);
            graphic->setFillColor(fillColour);
        }
    } else if (isATextImage(code)) {
        if (auto* text = dynamic_cast<LMText*>(&object))
            text->setTextFillColor(textColour);
    }
}

void Editor::changeToStaff(LMImage& object, LMStaff* staff, Score* score)
{
    if (staff == nullptr)
        return;
    object.setStaffAssoc(staff);
    // The object keeps its place on the page and counts its steps on the new staff.
    object.countSteps();
    // Graphics and slurs each have a further count, made after the staff is set so that it refers
    // to the new staff too.
    if (isAGraphic(object.routineCode())) {
        if (auto* graphic = dynamic_cast<LMGraphics*>(&object))
            graphic->countSteps2();
    }
    if (isASlur(object.routineCode())) {
        if (auto* slur = dynamic_cast<LMSlur*>(&object))
            slur->countSteps3();
    }
    object.adjustToStaff();
    if (!isAnyNote(object.routineCode()))
        return;
    auto* note = dynamic_cast<LMNote*>(&object);
    if (note == nullptr)
        return;
    // Without a score or a known measure the key step is skipped, but the stem is still adjusted
    // to the new staff.
    if (const MeasureInfo* info = score != nullptr ? score->measureInfo(note->measureNum()) : nullptr)
        note->newKeyNote(*info);
    note->adjustStem();
}

void Editor::doSwitchToWithInScore(
    int32_t voice, int32_t placeInStaff, const std::shared_ptr<LMImage>& object, Score& score)
{
    if (!object)
        return;
    // A chord changes voice as a whole: a member note is replaced by its chord, and everything
    // below works on that chord.
    std::shared_ptr<LMImage> moved = object;
    if (auto* note = dynamic_cast<LMNote*>(object.get()); note != nullptr && isAnyNote(object->routineCode())) {
        if (note->chord() != nullptr)
            moved = std::static_pointer_cast<LMImage>(note->chord()->shared_from_this());
    }
    const int32_t oldVoice = moved->voiceNum();
    if (oldVoice != voice)
        ImageTransfer::shiftImageToDifferentVoice(score, moved, oldVoice, moved->measureNum(), voice, moved->measureNum());
    moved->setVoiceNum(voice);
    if (!isAnyNoteOrRest(moved->routineCode()))
        return;
    const int32_t force = editorSettingsForce(placeInStaff);
    // The chord must be tested before the note: LMChord derives from LMNote, so the note cast
    // would succeed on a chord as well and repositionChord would never run.
    if (auto* chord = dynamic_cast<LMChord*>(moved.get())) {
        chord->setForceDirection(force);
        chord->chooseStemDirection();
        chord->repositionChord();
    } else if (auto* note = dynamic_cast<LMNote*>(moved.get())) {
        note->setForceDirection(force);
        note->chooseStemDirection();
        note->adjustStem();
    } else if (auto* rest = dynamic_cast<LMRest*>(moved.get())) {
        rest->setForceDirection(force);
        rest->chooseStemDirection();
    }
}

// Either object may be null, which makes this a plain removal or a plain insertion. Each is looked
// up by its own voice and measure numbers, and the holds test keeps the new object from being
// filed twice.
void Editor::swapImagesInScore(
    const std::shared_ptr<LMImage>& oldObject, const std::shared_ptr<LMImage>& newObject, Score& score)
{
    MeasureMaster& store = score.measureMaster();
    if (oldObject) {
        if (Measure* from = store.measureAt(oldObject->voiceNum(), oldObject->measureNum()))
            from->removeImageInTransfer(*oldObject);
    }
    if (newObject) {
        Measure* to = store.measureAt(newObject->voiceNum(), newObject->measureNum());
        if (to != nullptr && !to->holds(*newObject))
            to->addImage(newObject);
    }
}

}  // namespace tessarel
