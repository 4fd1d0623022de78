// One attribute of the selected notes at a time: parentheses, musica ficta,
// stem length, playback transposition, dashed or solid ties; and the clefs
// placed as objects taken out of the score.
#include <functional>
#include <memory>

#include "document/score/ImageTransfer.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/beams/LMBeam.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMSlurPiece.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "platform/RoutineCodes.h"

namespace tessarel {

namespace {

// The commands walk the score's edit list and change the objects whose routine code and type both
// fit, recording each object just before its change. An undo kind is set on the undoer before the
// walk, since the recording calls that follow belong to it. Commands that alter the drawing ask
// for an erase before the walk and a redraw of the measures after it; the two playback commands
// only mark the score changed. Two shared helpers carry the note toggles and the tie styles, while
// clef removal, stem length and transposition have walks of their own.
constexpr int32_t editorAttributesBracketKind = 93;
constexpr int32_t editorAttributesFictaKind = 99;
constexpr int32_t editorAttributesTransposeKind = 102;
constexpr int32_t editorAttributesCancelTransposeKind = 104;
constexpr int32_t editorAttributesDashedKind = 122;
constexpr int32_t editorAttributesSolidKind = 124;
constexpr int32_t editorAttributesSmartSlur = 160;
constexpr int32_t editorAttributesLastExtraClef = 429;

// Only clefs placed as objects: a staff's own clefs (10-17, 320-339, 394, 395) are no
// objects of its measures and never match.
bool editorAttributesIsGraphicClef(int32_t code)
{
    // Three separate ranges, each inclusive at both ends; a code lying between two of them does
    // not match.
    return (code >= RoutineCode::FirstMoveableClef && code <= RoutineCode::LastMoveableClef)
        || (code >= RoutineCode::FirstMoveableExtraClef && code <= editorAttributesLastExtraClef)
        || (code >= RoutineCode::FirstMoveableFifteenthClef && code <= RoutineCode::LastMoveableFifteenthClef);
}

// Runs the change once for each list entry that is a note, so a mixed selection stays mixed: notes
// that had the mark lose it and the others gain it. Nothing filters duplicates, so a note listed
// twice would be toggled twice.
void editorAttributesToggle(ScoreView& score, int32_t kind, const std::function<void(LMNote&)>& change)
{
    const Editor::ImageList selection = score.editList();
    // Asked for before the walk, while the objects still have the bounds they were drawn with.
    Editor::setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(kind);
    for (const auto& image : selection) {
        if (!image || !isAnyNote(image->routineCode()))
            continue;
        // The routine code is tested first and the type confirms it; an object that fails either
        // test is neither recorded nor changed.
        auto* note = dynamic_cast<LMNote*>(image.get());
        if (note == nullptr)
            continue;
        undoer.addNextImage(image);
        change(*note);
    }
    Editor::setRedrawMeasuresInScore(selection, score);
}

// Sets a given style instead of toggling, so a selection with both dashed and solid ties ends up
// uniform. Notes, smart slurs, and plain slurs or curved lines each have a branch, because each is
// reached through a different type; other objects are passed over.
void editorAttributesTies(ScoreView& score, int32_t kind, bool dashed)
{
    const Editor::ImageList selection = score.editList();
    Editor::setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(kind);
    for (const auto& image : selection) {
        if (!image)
            continue;
        const int32_t code = image->routineCode();
        if (isAnyNote(code)) {
            if (auto* note = dynamic_cast<LMNote*>(image.get())) {
                // The note is recorded and set whether or not it has a tie, as no tie is looked
                // for here.
                undoer.addNextImage(image);
                note->setDottedTie(dashed);
            }
        } else if (code == editorAttributesSmartSlur) {
            // A smart slur dashes its continuation segments too.
            if (auto* slur = dynamic_cast<LMSlurPiece*>(image.get())) {
                undoer.addNextImage(image);
                slur->setIsDottedLine(dashed ? 1 : 0);
            }
        } else if (code == RoutineCode::Slur || code == RoutineCode::CurvedLine) {
            if (auto* slur = dynamic_cast<LMGraphics*>(image.get())) {
                undoer.addNextImage(image);
                slur->setIsDottedLine(dashed ? 1 : 0);
            }
        }
    }
    Editor::setRedrawMeasuresInScore(selection, score);
}

} // namespace

void Editor::editShowNoteBrackets(ScoreView& score)
{
    editorAttributesToggle(score, editorAttributesBracketKind, [](LMNote& note) { note.toggleNoteBracket(); });
}

void Editor::editToggleFicta(ScoreView& score)
{
    editorAttributesToggle(score, editorAttributesFictaKind, [](LMNote& note) { note.toggleFicta(); });
}

void Editor::editRemoveClef(ScoreView& score)
{
    // The local list holds its own references, so the clefs stay alive and can still be used for
    // the redraw once they are out of the score.
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::removeGraphicClefs);
    ImageList clefs;
    for (const auto& image : selection) {
        if (!image || !editorAttributesIsGraphicClef(image->routineCode()))
            continue;
        undoer.addNextImage(image);
        // Clefs are gathered here and taken out together after the walk, when the record already
        // lists them.
        clefs.push_back(image);
    }
    // The removal the record's redo repeats, so both leave the same score.
    ImageTransfer::extractImages(score, clefs);
    setRedrawMeasuresInScore(selection, score);
}

void Editor::doAdjustStems(int32_t steps, ScoreView& score)
{
    // The stem is changed by steps with the sign of its own height: for steps 2, a stem of height
    // 7 is altered by 2 and one of height -7 by -2. A negative steps reverses both, and a height
    // of 0 is treated like a negative one.
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::imageMoved);
    undoer.emptyCopyList();
    const LMNote* lastChord = nullptr;
    for (const auto& image : selection) {
        if (!image || !isAnyNote(image->routineCode()))
            continue;
        auto* note = dynamic_cast<LMNote*>(image.get());
        if (note == nullptr)
            continue;
        // Null when the note belongs to no chord, which sends it to the branch for single objects
        // below.
        auto* chord = dynamic_cast<LMChord*>(note->chord());
        if (chord != nullptr) {
            // A chord's stem moves once, however many of its notes are
            // selected. The chord alone is recorded: restoring a member after it
            // would give that member back the stem the chord had just restored.
            if (chord != lastChord) {
                undoer.saveCopy(chord->shared_from_this());
                chord->alterY2(chord->stemHeightInSteps() > 0 ? steps : -steps);
                lastChord = chord;
            }
        } else {
            undoer.saveCopy(image);
            // A chord can be listed itself rather than through its notes; it is then altered as an
            // LMChord.
            if (auto* asChord = dynamic_cast<LMChord*>(note); asChord != nullptr && isAChord(note->routineCode()))
                asChord->alterY2(asChord->stemHeightInSteps() > 0 ? steps : -steps);
            else
                note->alterY2(note->stemHeightInSteps() > 0 ? steps : -steps);
        }
        if (chord != nullptr && note->isBeamed() && note->beam())
            note->beam()->resetBeam();
    }
    setRedrawMeasuresInScore(selection, score);
}

void Editor::editTransposePlayback(ScoreView& score)
{
    // Only what is played changes: nothing to redraw, but the score has changed.
    Undoer& undoer = score.undoer();
    undoer.setUndoType(editorAttributesTransposeKind);
    // Direction and size make one signed number: a direction of -1 with a semitone of 3 gives -3.
    const int32_t interval = m_transposer.transDirection() * m_transposer.semitone();
    // All the notes change by the same amount, so the record needs the interval only once. Without
    // a record, the notes are still transposed.
    if (UndoRecord* record = undoer.undoObject())
        record->setTransInterval(interval);
    for (const auto& image : score.editList()) {
        if (!image || !isAnyNote(image->routineCode()))
            continue;
        auto* note = dynamic_cast<LMNote*>(image.get());
        if (note == nullptr)
            continue;
        undoer.addNextImage(image);
        note->addTransInterval(interval);
    }
    score.markChanged();
}

void Editor::editCancelTranspose(ScoreView& score)
{
    Undoer& undoer = score.undoer();
    undoer.setUndoType(editorAttributesCancelTransposeKind);
    undoer.emptyCopyList();
    for (const auto& image : score.editList()) {
        if (!image || !isAnyNote(image->routineCode()))
            continue;
        auto* note = dynamic_cast<LMNote*>(image.get());
        if (note == nullptr)
            continue;
        // Notes may have had different intervals, say 3 and -5, and both end at 0. One number
        // could not bring them back, so each note is saved before it is reset.
        undoer.saveCopy(image);
        note->setTransInterval(0);
    }
    score.markChanged();
}

void Editor::editMakeTiesDashed(ScoreView& score)
{
    editorAttributesTies(score, editorAttributesDashedKind, true);
}

void Editor::editMakeTiesSolid(ScoreView& score)
{
    editorAttributesTies(score, editorAttributesSolidKind, false);
}

} // namespace tessarel
