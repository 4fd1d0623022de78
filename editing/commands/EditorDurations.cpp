// The rhythm commands that halve or double the written values of the selection,
// and the quick unbeam they share with the undo of halving.
#include <map>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/commands/KeptBeam.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

namespace tessarel {

void Editor::quickUnbeam(LMImage& object)
{
    // The view tells a note or rest by its code where that settles it.
    const BeamMember self(&object);
    LMNote* note = self.note();
    auto* chord = note != nullptr && !isAChord(object.routineCode()) ? dynamic_cast<LMChord*>(note->chord()) : nullptr;
    const BeamMember member = KeptBeam::memberOf(object);
    if (member.isUsable() && member.isBeamed() && member.beam()) {
        const std::shared_ptr<LMBeam> beam = member.beam();
        beam->removeBeam();
        beam->softRemoveSubBeams();
    }
    if (chord != nullptr) {
        chord->recalcStem();
        chord->recalcChord();
    } else if (note != nullptr) {
        note->recalcStem();
    } else if (LMRest* rest = self.rest()) {
        rest->recalcStem();
    }
}

namespace {

template <typename Change>
void editorDurationsChange(Editor& editor, ScoreView& score, int32_t kind, Change&& change)
{
    const Editor::ImageList selection = score.editList();
    Editor::setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(kind);
    undoer.emptyCopyList();
    if (UndoRecord* record = undoer.undoObject()) {
        // Values, not copies: each object's code and length.
        record->reserveImages(selection.size());
        record->keptCodes().reserve(selection.size());
        record->keptValues().reserve(selection.size());
    }
    std::vector<std::shared_ptr<KeptBeam>> kept;
    // By measure: beaming by beats groups within a measure, so a group finds
    // its old beam among the few its own measure dissolved, not among every
    // beam of a select-all.
    struct MeasurePart {
        Editor::ImageList list;
        Editor::BeamPool dissolved;
    };
    std::map<int32_t, MeasurePart> parts;
    for (const auto& image : selection) {
        if (!image)
            continue;
        MeasurePart& part = parts[image->measureNum()];
        part.list.push_back(image);
        if (!isAnyNoteOrRest(image->routineCode()))
            continue;
        undoer.saveValueCode(image);
        if (std::shared_ptr<KeptBeam> group = KeptBeam::of(*image)) {
            part.dissolved.push_back(group->beam());
            kept.push_back(std::move(group));
        }
        // The stem is worked out for the new value (a flag's length), as the
        // undo and redo work it out after trading the values.
        change(*image);
        Editor::quickUnbeam(*image);
    }
    // A group that stays as it was takes its own beam again.
    for (auto& [measure, part] : parts)
        editor.beamOnBeatUsingInScore(part.list, score, &undoer, &part.dissolved);
    undoer.keepBeams(std::move(kept));
    Editor::setRedrawMeasuresInScore(selection, score);
}

void editorDurationsHalve(LMImage& image)
{
    if (auto* note = dynamic_cast<LMNote*>(&image))
        note->halveDuration();
    else if (auto* rest = dynamic_cast<LMRest*>(&image))
        rest->halveDuration();
}

void editorDurationsDouble(LMImage& image)
{
    if (auto* note = dynamic_cast<LMNote*>(&image))
        note->doubleDuration();
    else if (auto* rest = dynamic_cast<LMRest*>(&image))
        rest->doubleDuration();
}

}  // namespace

void Editor::doHalfRhythm(ScoreView& score)
{
    editorDurationsChange(*this, score, 149, editorDurationsHalve);
}

void Editor::doDoubleRhythm(ScoreView& score)
{
    editorDurationsChange(*this, score, 151, editorDurationsDouble);
}

}  // namespace tessarel
