// Notes and rests exchanged for their small unmeasured forms and back.
#include <memory>

#include "document/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/Undoer.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

namespace tessarel {

namespace {

constexpr int32_t editorConversionToGraphicKind = 136;
constexpr int32_t editorConversionToRegularKind = 137;

// The other form of the object, or nothing when the direction leaves it alone.
std::shared_ptr<LMImage> editorConversionMade(LMImage& image, bool toGraphic)
{
    const int32_t code = image.routineCode();
    if (toGraphic ? isANote(code) : isAGraceNote(code)) {
        auto* note = dynamic_cast<LMNote*>(&image);
        if (note == nullptr)
            return nullptr;
        return toGraphic ? note->convertToGraphicNote() : note->convertToRegularNote();
    }
    if (toGraphic ? isARest(code) : isAGraceRest(code)) {
        auto* rest = dynamic_cast<LMRest*>(&image);
        if (rest == nullptr)
            return nullptr;
        // Nothing for the rests without a small form (double whole, four beats).
        return toGraphic ? rest->convertToGraphicRest() : rest->convertToRegularRest();
    }
    return nullptr;
}

void editorConvertSelection(ScoreView& score, int32_t kind, bool toGraphic)
{
    const Editor::ImageList selection = score.editList();
    Editor::setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(kind);
    undoer.setQVScore(&score);
    undoer.emptyCopyList();
    Editor::ImageList made;
    for (const auto& image : selection) {
        if (!image)
            continue;
        const std::shared_ptr<LMImage> other = editorConversionMade(*image, toGraphic);
        if (!other)
            continue;
        undoer.saveImageAndPrevious(other, image);
        Editor::swapImagesInScore(image, other, score);
        made.push_back(other);
    }
    score.clearEditListAndUpdate();
    // The new objects stand unselected where the old ones stood.
    Editor::setRedrawMeasuresInScore(made, score);
}

}  // namespace

void Editor::editConvertToGraphic(ScoreView& score)
{
    editorConvertSelection(score, editorConversionToGraphicKind, true);
}

void Editor::editConvertFromGraphic(ScoreView& score)
{
    editorConvertSelection(score, editorConversionToRegularKind, false);
}

}  // namespace tessarel
