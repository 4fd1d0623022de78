// Commands that change a property of the selected objects in place: size, stem
// side, tie side, and the staff position after a clef change.
#include <vector>

#include "document/score/ScoreView.h"
#include "editing/commands/MeasureRun.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/core/ImagePrefetch.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/lines/LMSmartSlur.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

namespace tessarel {

void Editor::changeImageSize(float size, ScoreView& score)
{
    // The selection is read where it stands: nothing here changes it, and a
    // copy would touch every selected object's count twice.
    const ImageList& selection = score.editList();
    if (selection.empty())
        return;
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::changeSizeOfImage);
    undoer.emptyCopyList();
    // Sizes are kept as values, not copies of the objects (see the accidentals).
    if (UndoRecord* record = undoer.undoObject()) {
        record->reserve(selection.size());
        record->keptSizes().reserve(selection.size());
    }
    // One walk marks each object's area as it stands (as setEraseRectInScore
    // does, in the same order), records its size and sets the new one: all of
    // it reads only the fields every object has, which alone are asked for
    // ahead. The areas measured after read the whole note.
    for (std::size_t i = 0; i < selection.size(); ++i) {
        if (i + 8 < selection.size())
            prefetchImageHead(selection[i + 8].get());
        const auto& image = selection[i];
        if (!image)
            continue;
        score.setNeedsDisplayInRect(image->imageBounds());
        undoer.saveSize(image);
        image->setPointSize(size);
    }
    setRedrawMeasuresInScore(selection, score);
}

void Editor::doStemFlipInScore(LMImage& image, Score& score)
{
    const BeamMember member(&image);
    if (member.isUsable() && member.isBeamed() && member.beam()) {
        // The stems of a beam group are the group's: its first member flips
        // them all, the others leave them.
        if (member.isFirstNote())
            member.beam()->flipBeam();
    } else if (auto* rest = dynamic_cast<LMRest*>(&image)) {
        rest->calcFlipStem();
    } else if (auto* chord = dynamic_cast<LMChord*>(&image)) {
        chord->calcFlipStem();
        if (chord->hasSlur() && chord->slurObject())
            chord->slurObject()->calcCoordsOfSlurSegment(chord);
    } else if (auto* note = dynamic_cast<LMNote*>(&image)) {
        note->calcFlipStem();
        if (note->hasSlur() && note->slurObject())
            note->slurObject()->calcCoordsOfSlurSegment(note);
    }
    if (MeasureInfo* info = score.measureInfo(image.measureNum()))
        info->adjustMeasureRect(&image);
}

void Editor::flipSelectedStems(ScoreView& score)
{
    // Read where it stands, as in changeImageSize.
    const ImageList& selection = score.editList();
    // A selection of lone notes and rests is its own list of stems: it is
    // walked as it stands, each object's old area marked as the walk reaches
    // it. A flip moves stems, never an object's bounds, and the objects a flip
    // reaches beyond its own (a beam's other members) are listed later only as
    // themselves, so the marks are those of a walk of their own, in its order.
    const bool asListed = chordsAsListed(selection);
    ImageList chords;
    if (!asListed) {
        setEraseRectInScore(selection, score);
        recreateChords(selection, chords);
    }
    const ImageList& collapsed = asListed ? selection : chords;
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::stemFlipped);
    if (UndoRecord* record = undoer.undoObject())
        record->reserve(collapsed.size());
    for (std::size_t i = 0; i < collapsed.size(); ++i) {
        MeasureRun::fetchAhead(collapsed, i + 8, 1);
        const auto& image = collapsed[i];
        if (asListed)
            score.setNeedsDisplayInRect(image->imageBounds());
        if (!isAnyNoteOrRest(image->routineCode()))
            continue;
        undoer.addNextImage(image);
        doStemFlipInScore(*image, score);
    }
    setRedrawMeasuresInScore(collapsed, score);
}

void Editor::flipSelectedTies(ScoreView& score)
{
    // Read where it stands, as in changeImageSize.
    const ImageList& selection = score.editList();
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::tieFlipped);
    if (UndoRecord* record = undoer.undoObject())
        record->reserve(selection.size());
    // A tie's side is a field of its note alone: no object's bounds move with
    // it, so each object's old area is marked as the walk reaches it, in the
    // order a walk of its own would mark them, and a select-all's notes are
    // fetched once for both rather than twice.
    for (std::size_t i = 0; i < selection.size(); ++i) {
        MeasureRun::fetchAhead(selection, i + 8, 1);
        const auto& image = selection[i];
        if (!image)
            continue;
        score.setNeedsDisplayInRect(image->imageBounds());
        if (!isAnyNote(image->routineCode()))
            continue;
        auto* note = dynamic_cast<LMNote*>(image.get());
        if (note == nullptr)
            continue;
        undoer.addNextImage(image);
        note->flipTie();
    }
    setRedrawMeasuresInScore(selection, score);
}

void Editor::adjustNotesToNewClef(ScoreView& score)
{
    const ImageList selection = score.editList();
    for (const auto& image : selection) {
        if (!image || !isAnyNote(image->routineCode()))
            continue;
        auto* note = dynamic_cast<LMNote*>(image.get());
        MeasureInfo* info = score.measureInfo(image->measureNum());
        if (note == nullptr || info == nullptr)
            continue;
        note->adjustToPitch(*info);
        info->adjustMeasureRect(note);
    }
    // The chords follow once all their notes stand under the new clef.
    for (const auto& image : selection) {
        auto* note = image ? dynamic_cast<LMNote*>(image.get()) : nullptr;
        if (note == nullptr || !isAnyNote(image->routineCode()))
            continue;
        if (auto* chord = dynamic_cast<LMChord*>(note->chord())) {
            chord->adjustFromNote();
            note->adjustToSpine();
        }
    }
}

}  // namespace tessarel
