#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "platform/RoutineCodes.h"

namespace tessarel {

namespace {

// The protocol every toggle shares: old bounds, one undo step, the switch, new
// bounds. The selection stays as it is.
template <typename Switch>
void editorVisibilityToggle(ScoreView& score, int32_t kind, Switch&& change)
{
    // A copy: redrawing must not see a selection the switch rearranged.
    const Editor::ImageList selection = score.editList();
    Editor::setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(kind);
    for (const auto& image : selection) {
        if (image)
            change(undoer, image);
    }
    Editor::setRedrawMeasuresInScore(selection, score);
}

}  // namespace

void Editor::editShowStems(ScoreView& score)
{
    editorVisibilityToggle(score, 36, [](Undoer& undoer, const std::shared_ptr<LMImage>& image) {
        if (!isAnyNoteOrRest(image->routineCode()))
            return;
        // A chord counts as a note: its own flag turns, not its members'.
        if (auto* note = dynamic_cast<LMNote*>(image.get())) {
            undoer.addNextImage(image);
            note->toggleStems();
        } else if (auto* rest = dynamic_cast<LMRest*>(image.get())) {
            undoer.addNextImage(image);
            rest->toggleStems();
        }
    });
}

void Editor::editShowLedgers(ScoreView& score)
{
    editorVisibilityToggle(score, 35, [](Undoer& undoer, const std::shared_ptr<LMImage>& image) {
        undoer.addNextImage(image);
        if (!isAnyNote(image->routineCode()))
            return;
        if (auto* note = dynamic_cast<LMNote*>(image.get()))
            note->toggleLedgers();
    });
}

void Editor::editShowAccBrackets(ScoreView& score)
{
    editorVisibilityToggle(score, 37, [](Undoer& undoer, const std::shared_ptr<LMImage>& image) {
        undoer.addNextImage(image);
        if (!isAnyNote(image->routineCode()))
            return;
        if (auto* note = dynamic_cast<LMNote*>(image.get()))
            note->toggleAccBracket();
    });
}

void Editor::editToggleGraphics(ScoreView& score)
{
    // Pictures are the one kind hidden as a whole: only they are switched and kept.
    editorVisibilityToggle(score, 96, [](Undoer& undoer, const std::shared_ptr<LMImage>& image) {
        if (image->routineCode() != RoutineCode::ImportGraphic)
            return;
        undoer.addNextImage(image);
        image->toggleIsHidden();
    });
}

}  // namespace tessarel
