// Augmentation dots, written values, noteheads and dot positions of the
// selected notes and rests.
#include <functional>
#include <memory>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/Undoer.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

namespace tessarel {

namespace {

// Each command passes an undo kind, a test and a change to one shared walk over the selection,
// which applies the change to the objects that pass the test. Dots and written values accept notes
// and rests; noteheads and dot positions accept notes only. The tests also guarantee the types
// that the changes then cast to, so a test and its change must be altered together.
constexpr int32_t editorNoteValuesAddDotKind = 77;
constexpr int32_t editorNoteValuesRemoveDotKind = 78;
constexpr int32_t editorNoteValuesRhythmKind = 79;
constexpr int32_t editorNoteValuesHeadKind = 80;
constexpr int32_t editorNoteValuesShiftDotKind = 84;

// The protocol of these commands: old bounds, the record with its copies, the
// change of each object that fits, new bounds.
void editorNoteValuesChange(ScoreView& score, int32_t kind, const std::function<bool(LMImage&)>& fits,
    const std::function<void(LMImage&)>& change)
{
    // One list serves the erase, the walk and the redraw, so the same objects are covered before
    // and after the change.
    const Editor::ImageList selection = score.editList();
    Editor::setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(kind);
    undoer.setQVScore(&score);
    undoer.emptyCopyList();
    for (const auto& image : selection) {
        // An object that does not fit leaves no trace in the record; if none fits, the record is
        // still opened, without copies.
        if (!image || !fits(*image))
            continue;
        // Must come before the change, or the copy would hold the new value.
        undoer.saveCopy(image);
        change(*image);
    }
    Editor::setRedrawMeasuresInScore(selection, score);
}

bool editorNoteValuesIsNoteOrRest(LMImage& image)
{
    return isAnyNoteOrRest(image.routineCode())
        && (dynamic_cast<LMNote*>(&image) != nullptr || dynamic_cast<LMRest*>(&image) != nullptr);
}

bool editorNoteValuesIsNote(LMImage& image)
{
    // The type check lets callers use static_cast to LMNote on an object that passed.
    return isAnyNote(image.routineCode()) && dynamic_cast<LMNote*>(&image) != nullptr;
}

void editorNoteValuesDot(LMImage& image, bool add)
{
    // Notes and rests have separate dot methods, so the type picks the pair to call.
    if (auto* note = dynamic_cast<LMNote*>(&image))
        add ? note->addDot() : note->removeDot();
    else if (auto* rest = dynamic_cast<LMRest*>(&image))
        add ? rest->addDot() : rest->removeDot();
}

}  // namespace

void Editor::editAddDot(ScoreView& score)
{
    editorNoteValuesChange(score, editorNoteValuesAddDotKind, editorNoteValuesIsNoteOrRest,
        [](LMImage& image) { editorNoteValuesDot(image, true); });
}

void Editor::editRemoveDot(ScoreView& score)
{
    editorNoteValuesChange(score, editorNoteValuesRemoveDotKind, editorNoteValuesIsNoteOrRest,
        [](LMImage& image) { editorNoteValuesDot(image, false); });
}

void Editor::changeRhythmTo(int32_t rhythm, ScoreView& score)
{
    editorNoteValuesChange(score, editorNoteValuesRhythmKind, editorNoteValuesIsNoteOrRest, [rhythm](LMImage& image) {
        if (auto* note = dynamic_cast<LMNote*>(&image))
            note->setRhythm(rhythm);
        else if (auto* rest = dynamic_cast<LMRest*>(&image))
            rest->setRhythm(rhythm);
    });
}

void Editor::changeNoteheadTo(int32_t headKind, ScoreView& score)
{
    // The static_cast relies on the test having accepted this same object just before.
    editorNoteValuesChange(score, editorNoteValuesHeadKind, editorNoteValuesIsNote,
        [headKind](LMImage& image) { static_cast<LMNote&>(image).setHeadType(headKind); });
}

void Editor::doShiftDot(int32_t direction, ScoreView& score)
{
    // The note test stands first because dotted() is read through a static_cast. A note with no
    // dots is skipped and not recorded, as it has no dot to shift.
    editorNoteValuesChange(
        score, editorNoteValuesShiftDotKind,
        [](LMImage& image) { return editorNoteValuesIsNote(image) && static_cast<LMNote&>(image).dotted() > 0; },
        [direction](LMImage& image) { static_cast<LMNote&>(image).shiftDotPos(direction); });
}

}  // namespace tessarel
