// Notes and rests exchanged for their small unmeasured forms and back.
#include <memory>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/Undoer.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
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
        Editor::exchangeConvertedInScore(image, other, false, score);
        made.push_back(other);
    }
    score.clearEditListAndUpdate();
    // The new objects stand unselected where the old ones stood.
    Editor::setRedrawMeasuresInScore(made, score);
}

}  // namespace

void Editor::exchangeConvertedInScore(const std::shared_ptr<LMImage>& leaving,
    const std::shared_ptr<LMImage>& coming, bool takesLinks, Score& score)
{
    if (!leaving || !coming)
        return;
    auto* leavingNote = dynamic_cast<LMNote*>(leaving.get());
    auto* comingNote = dynamic_cast<LMNote*>(coming.get());
    const auto chordHeldBy = [](LMNote* note) -> std::shared_ptr<LMChord> {
        if (note == nullptr || note->chord() == nullptr || note->chord() == note)
            return nullptr;
        return std::dynamic_pointer_cast<LMChord>(note->chord()->shared_from_this());
    };
    const std::shared_ptr<LMChord> left = chordHeldBy(leavingNote);
    // Read before the takeover, which copies the leaving note's chord link.
    const std::shared_ptr<LMChord> home = takesLinks ? chordHeldBy(comingNote) : nullptr;
    if (comingNote != nullptr) {
        if (takesLinks && leavingNote != nullptr)
            comingNote->copyDataFrom(*leavingNote);
        if (!isAChord(coming->routineCode()))
            comingNote->setChord(nullptr);
    }
    swapImagesInScore(leaving, home ? nullptr : coming, score);
    if (left && leavingNote != nullptr)
        leavingNote->keepReturnChord(left);
    if (home) {
        home->addNoteToChord(std::static_pointer_cast<LMNote>(coming));
        if (Measure* measure = score.measureMaster().measureAt(home->voiceNum(), home->measureNum()))
            measure->reinstateChord(home);
    }
}

void Editor::editConvertToGraphic(ScoreView& score)
{
    editorConvertSelection(score, editorConversionToGraphicKind, true);
}

void Editor::editConvertFromGraphic(ScoreView& score)
{
    editorConvertSelection(score, editorConversionToRegularKind, false);
}

}  // namespace tessarel
