// Fermatas and the other symbols hanging on a note, chord or rest: added,
// removed and re-placed on the selection.
#include <memory>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/Undoer.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/signs/LMFermata.h"
#include "model/text/LMText.h"
#include "platform/RoutineCodes.h"

namespace tessarel {

namespace {

constexpr int32_t editorFermatasAddKind = 114;
constexpr int32_t editorFermatasRemoveKind = 116;
constexpr int32_t editorFermatasChangeKind = 118;

// The object a selected note, chord or rest stands for: a chord note's chord.
std::shared_ptr<LMImage> editorFermatasHolder(const std::shared_ptr<LMImage>& image)
{
    if (!image || !isAnyNoteOrRest(image->routineCode()))
        return nullptr;
    if (isAnyNote(image->routineCode())) {
        if (auto* note = dynamic_cast<LMNote*>(image.get()); note != nullptr && note->chord() != nullptr)
            return note->chord()->shared_from_this();
    }
    return image;
}

std::shared_ptr<LMFermata> editorFermatasSign(const LMImage& holder)
{
    if (const auto* note = dynamic_cast<const LMNote*>(&holder))
        return note->fermata();
    if (const auto* rest = dynamic_cast<const LMRest*>(&holder))
        return rest->fermata();
    return nullptr;
}

} // namespace

bool Editor::isFermataTextKind(int32_t kind)
{
    return kind == 2 || kind == 4 || kind == 6 || kind == 7 || kind == 19;
}

void Editor::editAddFermata(int32_t kind, int32_t relativePos, int32_t stepsFrom, int32_t horOffset,
    const FermataText& text, int32_t accidental, ScoreView& score, Chooser& chooser)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(editorFermatasAddKind);
    undoer.emptyCopyList();
    if (UndoRecord* record = undoer.undoObject())
        record->reserveImages(selection.size());
    const LMImage* lastChord = nullptr;
    for (const auto& image : selection) {
        const std::shared_ptr<LMImage> holder = editorFermatasHolder(image);
        if (!holder || holder.get() == lastChord)
            continue;
        if (isAChord(holder->routineCode()))
            lastChord = holder.get();
        auto sign = std::dynamic_pointer_cast<LMFermata>(
            chooser.whichImage(RoutineCode::FirstFermata + kind, false, holder->pointSize(), score));
        if (!sign)
            continue;
        sign->setRelativePos(relativePos);
        sign->setStepsFrom(stepsFrom);
        sign->setHorOffset(horOffset);
        sign->setNoteAssoc(holder.get());
        if (isFermataTextKind(kind) && text.view != nullptr) {
            // A long text widens the panel's view to hold it before the sign copies it.
            if (text.stringSize.width > fermataTextWidth) {
                const Rect frame = text.view->bounds();
                text.view->setFrame(
                    { frame.x, frame.y, text.stringSize.width + text.view->pointSize(), text.stringSize.height });
            }
            sign->setFermText(text.view);
        } else {
            sign->setFermText(nullptr);
        }
        sign->setAccidental(accidental);
        if (auto* note = dynamic_cast<LMNote*>(holder.get()))
            note->addFermata(sign);
        else if (auto* rest = dynamic_cast<LMRest*>(holder.get()))
            rest->addFermata(sign);
        // Nothing to keep but the holder: undo takes the sign off into the record.
        undoer.saveMark(holder, nullptr);
    }
    setRedrawMeasuresInScore(selection, score);
}

void Editor::editRemoveFermata(ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(editorFermatasRemoveKind);
    undoer.emptyCopyList();
    if (UndoRecord* record = undoer.undoObject())
        record->reserveImages(selection.size());
    for (const auto& image : selection) {
        const std::shared_ptr<LMImage> holder = editorFermatasHolder(image);
        if (!holder)
            continue;
        // The record holds the holder's signs while they are off.
        undoer.saveMark(holder, editorFermatasSign(*holder));
        if (auto* note = dynamic_cast<LMNote*>(holder.get()))
            note->freeFermata();
        else if (auto* rest = dynamic_cast<LMRest*>(holder.get()))
            rest->freeFermata();
    }
    setRedrawMeasuresInScore(selection, score);
}

void Editor::editChangeFermata(int32_t relativePos, int32_t stepsFrom, int32_t horOffset, ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(editorFermatasChangeKind);
    undoer.emptyCopyList();
    for (const auto& image : selection) {
        const std::shared_ptr<LMImage> holder = editorFermatasHolder(image);
        if (!holder)
            continue;
        const std::shared_ptr<LMFermata> sign = editorFermatasSign(*holder);
        if (!sign)
            continue;
        undoer.saveCopy(sign);
        sign->setRelativePos(relativePos);
        sign->setStepsFrom(stepsFrom);
        sign->setHorOffset(horOffset);
    }
    setRedrawMeasuresInScore(selection, score);
}

} // namespace tessarel
