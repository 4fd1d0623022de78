// Shifting music in time: the selection or everything from the cursor on,
// moved by a number of quarters, optionally clearing the time it lands on.
#include "editing/clipboard/EditorInsert.h"

#include <vector>

#include "document/entry/EntryContext.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/core/LMImage.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"

namespace tessarel {

namespace {

// What a shift moves ends one thousandth of a beat early, so that an object
// standing exactly where the span ends is not cleared.
constexpr float editorShiftEndMargin = 0.001f;

// The selection becomes what a shift put back, when it put anything back: a
// shift that left the music where it was leaves the selection as it was.
void editorShiftSelectMoved(const UndoRecord* newestBefore, ScoreView& score)
{
    if (score.undoer().undoObject() == newestBefore)
        return;
    score.clearEditListAndUpdate();
    for (const auto& image : EditorPaste::pastedObjects(score))
        score.appendToEditList(image);
}

} // namespace

void EditorInsert::doShift(bool clear, int32_t which, float amount, ScoreView& score)
{
    if (amount == 0.0f)
        return;
    // Measuring where the music goes may grow the score before any record opens.
    const Undoer::ScoreEndHold heldEnd(score.undoer());
    if (which != 0) {
        if (clear) {
            clearShiftWithSelected(amount, score);
        } else {
            const ImageList selection = score.editList();
            const UndoRecord* newest = score.undoer().undoObject();
            shiftAllImagesBy(selection, amount, score);
            editorShiftSelectMoved(newest, score);
        }
    } else {
        if (clear && amount < 0.0f) {
            // What the music moves back over can be brought back by undo.
            score.undoer().setUndoType(UndoKind::deleteImages);
            clearShiftWithAll(amount, score);
        }
        const EntryContext& cursor = score.entryContext();
        shiftAllImagesBy(collectAllImagesBeginning(cursor.cMeasure(), cursor.beatCounter(), score), amount, score);
    }
    score.flushCache();
    score.setDirty(true);
}

void EditorInsert::clearShiftWithSelected(float amount, ScoreView& score)
{
    const ImageList moved = score.editList();
    if (moved.empty())
        return;
    int32_t low = 1000;
    int32_t high = -1;
    const float span = calcPasteOverDimension(moved, low, high, score);
    std::vector<LMImage*> raw;
    raw.reserve(moved.size());
    for (const auto& image : moved)
        raw.push_back(image.get());
    const LMImage* first = Editor::findFirstNote(raw);
    const MeasureInfo* firstInfo = first != nullptr ? score.measureInfo(first->measureNum()) : nullptr;
    if (firstInfo == nullptr)
        return;
    int32_t measure = first->measureNum();
    const float start = m_editor.calcNewPosWith(measure, firstInfo->realBeat(first->beatPos()) + amount, score);
    // The normaliser refuses only places past what the score may grow to:
    // the score is then left as it is rather than shifted elsewhere.
    if (measure < 0)
        return;
    int32_t endMeasure = measure;
    const float end = m_editor.calcNewPosWith(endMeasure, span + start, score);
    if (endMeasure < 0)
        return;
    const MeasureInfo* startInfo = score.measureInfo(measure);
    const MeasureInfo* endInfo = score.measureInfo(endMeasure);
    if (startInfo == nullptr || endInfo == nullptr)
        return;
    const float startBeat = startInfo->beatsFromDuration(start);
    const float endBeat = endInfo->beatsFromDuration(end) - editorShiftEndMargin;
    // The cleared objects go in a "Delete" step of their own, as paste over's do.
    score.undoer().setUndoType(UndoKind::deleteImages);
    const UndoRecord* deletion = score.undoer().undoObject();
    deleteFromToExcept(measure, startBeat, endMeasure, endBeat, moved, score);
    shiftAllImagesBy(moved, amount, score);
    editorShiftSelectMoved(deletion, score);
}

void EditorInsert::clearShiftWithAll(float amount, ScoreView& score)
{
    const int32_t cursorMeasure = score.entryContext().cMeasure();
    const MeasureInfo* cursorInfo = score.measureInfo(cursorMeasure);
    if (cursorInfo == nullptr)
        return;
    const float cursor = cursorInfo->realBeat(score.entryContext().beatCounter());
    int32_t measure = cursorMeasure;
    float position = m_editor.calcNewPosWith(measure, amount + cursor, score);
    if (measure < 0) {
        measure = 0;
        position = 0.0f;
    }
    const MeasureInfo* info = score.measureInfo(measure);
    if (info == nullptr)
        return;
    const float cursorBeat = cursorInfo->beatsFromDuration(cursor) - editorShiftEndMargin;
    const float newBeat = info->beatsFromDuration(position);
    deleteFromTo(0, cursorMeasure, score.measureMaster().voiceCount() - 1, measure, cursorBeat, newBeat, score);
}

} // namespace tessarel
