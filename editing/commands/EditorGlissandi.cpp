// Glissandi: links from a start note to an end note, made pairwise over the
// selection, removed, retyped, and made between the ends of a list.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/KeptNoteValues.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"

namespace tessarel {

namespace {

std::shared_ptr<LMNote> editorGlissandiNote(const std::shared_ptr<LMImage>& image)
{
    if (!image || !isAnyNote(image->routineCode()))
        return nullptr;
    return std::dynamic_pointer_cast<LMNote>(image);
}

void editorGlissandiLink(const std::shared_ptr<LMNote>& from, const std::shared_ptr<LMNote>& to)
{
    from->setGlissTo(to);
    to->setGlissFrom(from.get());
    from->setStartsGliss(true);
    to->setEndsGliss(true);
}

}  // namespace

void Editor::doGliss(ImageList& list, int32_t type, int32_t lineKind)
{
    if (list.size() < 2)
        return;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        const std::shared_ptr<LMNote> start = editorGlissandiNote(list[i]);
        if (!start)
            continue;
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            const std::shared_ptr<LMNote> end = editorGlissandiNote(list[j]);
            if (!end || std::abs(start->measureNum() - end->measureNum()) > maxGlissMeasures)
                continue;
            // Notes of the start's own chord stand at its time: passed over.
            if (end->measureNum() == start->measureNum() && end->beatPos() == start->beatPos())
                continue;
            editorGlissandiLink(start, end);
            start->setGlissType(type);
            start->setGlissLineType(lineKind);
            // An end note never starts a glissando of its own.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
            break;
        }
    }
}

void Editor::editorGlissNotes(int32_t type, int32_t lineKind, ScoreView& score)
{
    ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::glissNotes);
    undoer.emptyCopyList();
    if (selection.size() < 2)
        return;
    undoer.saveList(selection);
    const ImageList before = selection;
    doGliss(selection, type, lineKind);
    score.setEditList(selection);
    // The end notes taken out of the selection changed too.
    setRedrawMeasuresInScore(before, score);
}

void Editor::editorRemoveGliss(ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::removeGlissandi);
    undoer.emptyCopyList();
    for (const auto& image : selection) {
        const std::shared_ptr<LMNote> note = editorGlissandiNote(image);
        if (!note)
            continue;
        undoer.saveCopy(image);
        note->setStartsGliss(false);
        note->setGlissType(-1);
        if (const std::shared_ptr<LMNote>& end = note->glissTo()) {
            // The end note is recorded too, so that undo gives it its start back.
            undoer.saveCopy(end);
            end->setEndsGliss(false);
            end->setGlissFrom(nullptr);
        }
        note->setGlissTo(nullptr);
    }
    setRedrawMeasuresInScore(selection, score);
}

void Editor::editorChangeGliss(int32_t type, ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::changeGlissType);
    undoer.emptyCopyList();
    for (const auto& image : selection) {
        const std::shared_ptr<LMNote> note = editorGlissandiNote(image);
        if (!note || !note->startsGliss() || !note->glissTo())
            continue;
        undoer.saveCopy(image);
        note->setGlissType(type);
    }
    setRedrawMeasuresInScore(selection, score);
}

namespace {

constexpr int32_t editorGlissandiShiftStartKind = 111;
constexpr int32_t editorGlissandiShiftEndKind = 112;

// The record keeps the shifted offset of each note, not a copy.
void editorGlissandiShift(
    ScoreView& score, int32_t kind, const KeptNoteValues& values, const std::function<void(LMNote&)>& shift)
{
    const Editor::ImageList selection = score.editList();
    Editor::setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(kind);
    undoer.setQVScore(&score);
    undoer.emptyCopyList();
    UndoRecord* record = undoer.undoObject();
    if (record != nullptr)
        values.reserve(*record, selection.size());
    for (const auto& image : selection) {
        const std::shared_ptr<LMNote> note = editorGlissandiNote(image);
        if (!note)
            continue;
        if (record != nullptr)
            values.save(*record, image);
        shift(*note);
    }
    Editor::setRedrawMeasuresInScore(selection, score);
}

}  // namespace

// The start moves against the button's direction, so one button widens or
// narrows the line at both ends alike.
void Editor::shiftGlissStart(int32_t units, ScoreView& score)
{
    editorGlissandiShift(score, editorGlissandiShiftStartKind, KeptNoteValues::glissStart(),
        [units](LMNote& note) { note.setGlissStartOffset(note.glissStartOffset() - units); });
}

void Editor::shiftGlissEnd(int32_t units, ScoreView& score)
{
    editorGlissandiShift(score, editorGlissandiShiftEndKind, KeptNoteValues::glissEnd(),
        [units](LMNote& note) { note.setGlissEndOffset(note.glissEndOffset() + units); });
}

void Editor::createGlissFrom(const ImageList& list)
{
    if (list.size() < 2)
        return;
    const std::shared_ptr<LMNote> first = editorGlissandiNote(list.front());
    const std::shared_ptr<LMNote> last = editorGlissandiNote(list.back());
    if (!first || !last)
        return;
    first->setGlissType(1);
    editorGlissandiLink(first, last);
}

}  // namespace tessarel
