// Arpeggio lines before the selected chords, hidden rests, per-note tuning and
// the reduction of every chord of the score to one of its notes.
#include <algorithm>
#include <memory>
#include <vector>

#include "document/score/ImageTransfer.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/KeptNoteValues.h"
#include "editing/undo/UndoKind.h"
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

constexpr int32_t editorArpeggiosRestsKind = 148;
constexpr int32_t editorArpeggiosTuningKind = 173;
// The arpeggio stands this part of the point size left of its chord and runs
// this part of it past the outer notes.
constexpr float editorArpeggiosGapFactor = 1.0f / 6.0f;
constexpr float editorArpeggiosOverhangFactor = 0.125f;

} // namespace

void Editor::editBuildArpeggio(ScoreView& score, Chooser& chooser)
{
    std::vector<std::shared_ptr<LMNote>> targets;
    for (const auto& image : score.editList()) {
        if (!image || !isAnyNote(image->routineCode()))
            continue;
        auto note = std::dynamic_pointer_cast<LMNote>(image);
        if (!note)
            continue;
        std::shared_ptr<LMNote> target = note;
        if (LMNote* chord = note->chord())
            target = std::static_pointer_cast<LMNote>(chord->shared_from_this());
        if (std::find(targets.begin(), targets.end(), target) == targets.end())
            targets.push_back(target);
    }
    score.clearEditListAndUpdate();
    for (const auto& target : targets) {
        const float size = target->pointSize();
        float top = target->y1();
        float bottom = top;
        float left = target->furthestLeftPosition();
        if (auto* chord = dynamic_cast<LMChord*>(target.get()); chord != nullptr && isAChord(target->routineCode())) {
            left = chord->furthestLeftPosition();
            if (!chord->noteList().empty()) {
                top = chord->noteList().front()->y1();
                bottom = chord->noteList().back()->y1();
            }
        }
        const float x = left - size * editorArpeggiosGapFactor;
        // Each arpeggio is its own "Image Added" step, recorded by the entry engine.
        std::shared_ptr<LMImage> arpeggio = chooser.createArp(
            x, bottom - size * editorArpeggiosOverhangFactor, x, top + size * editorArpeggiosOverhangFactor, score);
        if (!arpeggio)
            continue;
        score.setNeedsDisplayInRect(arpeggio->getExtendedEraseRect());
        score.appendToEditList(arpeggio);
        arpeggio->forceSelected(true);
    }
}

void Editor::editShowRests(ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(editorArpeggiosRestsKind);
    for (const auto& image : selection) {
        if (!image || !isAnyRest(image->routineCode()))
            continue;
        auto* rest = dynamic_cast<LMRest*>(image.get());
        if (rest == nullptr)
            continue;
        undoer.addNextImage(image);
        rest->toggleRest();
    }
    setRedrawMeasuresInScore(selection, score);
}

void Editor::editSetTuning(int32_t cents, ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(editorArpeggiosTuningKind);
    undoer.setQVScore(&score);
    undoer.emptyCopyList();
    // The record keeps each note's tuning, not a copy of the note.
    const KeptNoteValues& kept = KeptNoteValues::tuning();
    UndoRecord* record = undoer.undoObject();
    if (record != nullptr)
        kept.reserve(*record, selection.size());
    for (const auto& image : selection) {
        if (!image || !isAnyNote(image->routineCode()))
            continue;
        auto* note = dynamic_cast<LMNote*>(image.get());
        if (note == nullptr)
            continue;
        if (record != nullptr)
            kept.save(*record, image);
        note->setTuningValue(cents);
    }
    setRedrawMeasuresInScore(selection, score);
}

void Editor::editCleanupPart(int32_t kind, ScoreView& score)
{
    score.clearEditListAndUpdate();
    std::vector<std::shared_ptr<LMNote>> dropped;
    for (const auto& voice : score.measureMaster().voiceList()) {
        for (const auto& measure : voice) {
            if (!measure)
                continue;
            for (const auto& image : measure->noteList()) {
                if (!image || !isAChord(image->routineCode()))
                    continue;
                if (const auto* chord = dynamic_cast<const LMChord*>(image.get()))
                    chord->cleansePart(dropped, kind);
            }
        }
    }
    if (dropped.empty())
        return;
    // Taken out in one "Cut" step of their own: the user's pasteboard keeps what
    // it held.
    ImageList removed(dropped.begin(), dropped.end());
    setEraseRectInScore(removed, score);
    score.undoer().recordRemovedImages(UndoKind::cut, removed);
    ImageTransfer::extractImages(score, removed);
    setRedrawMeasuresInScore({}, score);
    score.setDirty(true);
}

} // namespace tessarel
