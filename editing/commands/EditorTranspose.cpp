// Transposition of the selection by the transposer's interval, and enharmonic
// respelling, each in an undo record that keeps its interval or direction so that
// undo runs the opposite step.
#include <cstdlib>
#include <vector>

#include "document/score/ScoreView.h"
#include "editing/commands/AccidentalRecheck.h"
#include "editing/commands/Editor.h"
#include "editing/commands/MeasureRun.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/beams/LMBeam.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"

namespace tessarel {

namespace {

// How far ahead a walk asks for the notes it reaches next.
constexpr std::size_t editorTransposeAhead = 8;

LMNote* editorTransposeNoteOf(const std::shared_ptr<LMImage>& image)
{
    if (!image || !isAnyNote(image->routineCode()))
        return nullptr;
    return static_cast<LMNote*>(image.get());
}

}  // namespace

void Editor::editDoTranspose(ScoreView& score)
{
    const ImageList selection = score.editList();
    const int32_t interval = m_transposer.transDirection() * m_transposer.transInterval();
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::noteTransposed);
    // The record lists the notes and keeps no copies: no room for copies either,
    // which a large selection's record would hold untouched for its whole life.
    if (UndoRecord* record = undoer.undoObject()) {
        record->setTransInterval(interval);
        record->reserveImages(selection.size());
    }
    // Each object's area is marked as it is recorded: one walk rather than two.
    // Each walk over a large list asks for the notes a few entries ahead
    // (MeasureRun::fetchAhead): their misses overlap instead of queueing.
    for (std::size_t i = 0; i < selection.size(); ++i) {
        MeasureRun::fetchAhead(selection, i + editorTransposeAhead, 1);
        const auto& image = selection[i];
        if (!image)
            continue;
        score.setNeedsDisplayInRect(image->imageBounds());
        undoer.addNextImage(image);
    }
    performTranspose(selection, interval);
    setRedrawMeasuresInScore(selection, score);
}

void Editor::transposeNoteOrChord(LMNote& note, int32_t interval, AccidentalRecheck* recheck)
{
    // The arithmetic does not depend on the panel's choices.
    const Transposer transposer;
    if (auto* chord = dynamic_cast<LMChord*>(&note)) {
        for (const auto& member : chord->noteList())
            transposer.transposeByInterval(*member, interval, recheck);
    } else {
        transposer.transposeByInterval(note, interval, recheck);
    }
}

// The listed notes are placed, not measured: every caller measures the list's
// areas after it (setRedrawMeasuresInScore, the undo's frame).
void Editor::performTranspose(std::span<const std::shared_ptr<LMImage>> list, int32_t interval)
{
    const Transposer transposer;
    const int32_t size = std::abs(interval);
    const int32_t direction = interval > 0 ? 1 : -1;
    {
        // Each measure decides its accidentals once its notes have all moved,
        // before the stems and areas below are measured.
        AccidentalRecheck recheck;
        for (std::size_t i = 0; i < list.size(); ++i) {
            MeasureRun::fetchAhead(list, i + editorTransposeAhead, 1);
            const auto& image = list[i];
            if (LMNote* note = editorTransposeNoteOf(image))
                transposeNoteOrChord(*note, interval, &recheck);
            else if (image && shouldTranspose(image->routineCode()))
                transposer.transposeOtherImageByInterval(*image, size, direction);
        }
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        MeasureRun::fetchAhead(list, i + editorTransposeAhead, 1);
        LMNote* note = editorTransposeNoteOf(list[i]);
        if (note == nullptr)
            continue;
        LMNote* standing = note;
        if (auto* chord = dynamic_cast<LMChord*>(note->chord())) {
            chord->recalcChord();
            standing = chord;
        }
        // A note or a chord is its own beam member.
        if (standing->isBeamed() && standing->isFirstNote() && standing->beam())
            standing->beam()->adjustAllStems();
    }
}

void Editor::editEnharmonic(int32_t direction, ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::noteEnharmonicallyShifted);
    if (UndoRecord* record = undoer.undoObject()) {
        record->setEnharmonicDir(direction);
        record->reserveImages(selection.size());
    }
    AccidentalRecheck recheck;
    for (std::size_t i = 0; i < selection.size(); ++i) {
        MeasureRun::fetchAhead(selection, i + editorTransposeAhead, 1);
        const auto& image = selection[i];
        LMNote* note = editorTransposeNoteOf(image);
        if (note == nullptr)
            continue;
        undoer.addNextImage(image);
        transposeNoteOrChord(*note, 2 * direction, &recheck);
    }
    recheck.finish();
    setRedrawMeasuresInScore(selection, score);
}

}  // namespace tessarel
