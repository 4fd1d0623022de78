// Articulations attached to, removed from and moved on the selected notes, and
// the colours, fill, dashes and widths of the selected drawn shapes and texts.
#include <algorithm>
#include <memory>
#include <unordered_set>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/Undoer.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/notes/LMNote.h"
#include "model/notes/NoteCast.h"
#include "model/signs/LMArticulation.h"
#include "platform/RoutineCodes.h"

namespace tessarel {

namespace {

constexpr int32_t editorArticulationsAddKind = 51;
constexpr int32_t editorArticulationsRemoveKind = 53;
constexpr int32_t editorArticulationsChangeKind = 55;
constexpr int32_t editorArticulationsGraphicsKind = 57;
constexpr int32_t editorArticulationsLinesKind = 58;
constexpr int32_t editorArticulationsWidthKind = 59;
constexpr int32_t editorArticulationsFirstCode = 120;
// What a note plays without an articulation.
constexpr float editorArticulationsPlainRelDur = 0.875f;
constexpr int32_t editorArticulationsPlainVelocity = 64;

// The object that carries a note's articulation: its chord, or the note itself.
std::shared_ptr<LMNote> editorArticulationsCarrier(const std::shared_ptr<LMImage>& image)
{
    if (!image || !isAnyNote(image->routineCode()))
        return nullptr;
    // A plain note is told by its class, not asked for its type.
    LMNote* raw = noteCast(*image);
    if (raw == nullptr)
        return nullptr;
    std::shared_ptr<LMNote> note(image, raw);
    if (LMNote* chord = note->chord())
        return std::static_pointer_cast<LMNote>(chord->shared_from_this());
    return note;
}

void editorArticulationsOpen(Undoer& undoer, int32_t kind)
{
    undoer.setUndoType(kind);
    undoer.emptyCopyList();
}

// Records an object once, however often the selection reaches it.
class EditorArticulationsRecorder {
public:
    explicit EditorArticulationsRecorder(Undoer& undoer)
        : m_undoer(undoer)
    {
    }
    bool firstTime(const LMImage* image) { return m_recorded.insert(image).second; }
    void saveCopy(const std::shared_ptr<LMImage>& image)
    {
        if (firstTime(image.get()))
            m_undoer.saveCopy(image);
    }

private:
    Undoer& m_undoer;
    std::unordered_set<const LMImage*> m_recorded;
};

} // namespace

void Editor::addArticulations(int32_t index, int32_t relativePos, int32_t stepsFrom, ScoreView& score, Chooser& chooser)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    editorArticulationsOpen(undoer, editorArticulationsAddKind);
    if (UndoRecord* record = undoer.undoObject())
        record->reserveImages(selection.size());
    for (const auto& image : selection) {
        if (!image || !isAnyNote(image->routineCode()))
            continue;
        // A plain note is told by its class, not asked for its type.
        LMNote* raw = noteCast(*image);
        if (raw == nullptr)
            continue;
        std::shared_ptr<LMNote> note(image, raw);
        if (LMNote* chord = note->chord())
            undoer.saveArticulation(chord->shared_from_this());
        else
            undoer.saveArticulation(note);
        auto made = std::dynamic_pointer_cast<LMArticulation>(
            chooser.whichImage(editorArticulationsFirstCode + index, false, note->pointSize(), score));
        if (!made)
            continue;
        made->setRelativePos(relativePos);
        made->setStepsFrom(stepsFrom);
        made->setNoteAssoc(note.get());
        note->addArticulationImage(made);
    }
    setRedrawMeasuresInScore(selection, score);
}

void Editor::removeArticulations(ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    editorArticulationsOpen(undoer, editorArticulationsRemoveKind);
    if (UndoRecord* record = undoer.undoObject())
        record->reserveImages(selection.size());
    for (const auto& image : selection) {
        const std::shared_ptr<LMNote> target = editorArticulationsCarrier(image);
        if (!target)
            continue;
        undoer.saveArticulation(target);
        target->freeArticulation();
        // Not the entry velocity freeArticulation leaves: the plain values, chord
        // members included, whether or not there was an articulation.
        target->setRelDuration(editorArticulationsPlainRelDur);
        target->setNoteVelocity(editorArticulationsPlainVelocity);
    }
    setRedrawMeasuresInScore(selection, score);
}

void Editor::changeArticulations(int32_t relativePos, int32_t stepsFrom, ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    editorArticulationsOpen(undoer, editorArticulationsChangeKind);
    EditorArticulationsRecorder recorder(undoer);
    for (const auto& image : selection) {
        const std::shared_ptr<LMNote> target = editorArticulationsCarrier(image);
        if (!target || !target->articulation())
            continue;
        const std::shared_ptr<LMArticulation> articulation = target->articulation();
        recorder.saveCopy(articulation);
        articulation->setRelativePos(relativePos);
        articulation->setStepsFrom(stepsFrom);
    }
    setRedrawMeasuresInScore(selection, score);
}

void Editor::shiftArticulations(int32_t difference, ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    editorArticulationsOpen(undoer, editorArticulationsChangeKind);
    EditorArticulationsRecorder recorder(undoer);
    const auto shift = [&](const std::shared_ptr<LMArticulation>& articulation) {
        recorder.saveCopy(articulation);
        articulation->setStepsFrom(std::max(0, articulation->stepsFrom() + difference));
    };
    for (const auto& image : selection) {
        if (image && isAnArticulation(image->routineCode())) {
            if (auto articulation = std::dynamic_pointer_cast<LMArticulation>(image))
                shift(articulation);
            continue;
        }
        const std::shared_ptr<LMNote> target = editorArticulationsCarrier(image);
        if (target && target->articulation())
            shift(target->articulation());
    }
    setRedrawMeasuresInScore(selection, score);
}

void Editor::alterGraphics(
    int32_t fillMethod, const Colour& lineColour, const Colour& fillColour, const Colour& textColour, ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    editorArticulationsOpen(undoer, editorArticulationsGraphicsKind);
    // Every object is recorded, changed or not: the undo walks copies and
    // objects in step.
    for (const auto& image : selection) {
        if (!image)
            continue;
        undoer.saveCopy(image);
        setGraphics(*image, fillMethod, lineColour, fillColour, textColour);
    }
    setRedrawMeasuresInScore(selection, score);
}

void Editor::alterLines(int32_t lineKind, int32_t dashKind, ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    editorArticulationsOpen(undoer, editorArticulationsLinesKind);
    for (const auto& image : selection) {
        if (!image)
            continue;
        undoer.saveCopy(image);
        auto* graphic = dynamic_cast<LMGraphics*>(image.get());
        if (graphic == nullptr)
            continue;
        switch (image->routineCode()) {
        case LMGraphics::horizontalLineCode:
        case LMGraphics::lineCode:
            graphic->setTheLineType(lineKind);
            graphic->setIsDottedLine(dashKind);
            break;
        case LMGraphics::ovalCode:
        case LMGraphics::rectangleCode:
        case RoutineCode::CurvedLine:
        case RoutineCode::FreeGraphic:
        case RoutineCode::ClosedFreeGraphic:
            graphic->setIsDottedLine(dashKind);
            break;
        default:
            break;
        }
    }
    setRedrawMeasuresInScore(selection, score);
}

void Editor::alterLineWidth(float widthInPoints, ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    editorArticulationsOpen(undoer, editorArticulationsWidthKind);
    for (const auto& image : selection) {
        if (!image || !isADrawGraphic(image->routineCode()))
            continue;
        auto* graphic = dynamic_cast<LMGraphics*>(image.get());
        if (graphic == nullptr)
            continue;
        undoer.saveCopy(image);
        graphic->setLineWidth(widthInPoints);
    }
    setRedrawMeasuresInScore(selection, score);
}

} // namespace tessarel
