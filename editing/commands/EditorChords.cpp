// The selected notes gathered into one chord at the first one's beat.
#include <memory>
#include <vector>

#include "document/score/ImageTransfer.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/commands/KeptBeam.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"

namespace tessarel {

namespace {

constexpr int32_t editorChordsBuildKind = 75;

// The note as it joins: a copy of the selected note, which leaves the score
// unchanged but for its removal. Undo puts the very note back (its ties, its
// place in a chord, every record that names it still meet it) and redo the
// very chord.
std::shared_ptr<LMNote> editorChordsJoiner(const LMNote& note)
{
    auto joiner = std::dynamic_pointer_cast<LMNote>(note.copyWithZone());
    if (!joiner)
        return nullptr;
    joiner->setStaffAssoc(note.staffAssoc());
    joiner->setTuningValue(note.tuningValue());
    // A copy takes no clef, and a note without one reads its steps as treble:
    // in any other clef the chord would sound elsewhere once its pitch is
    // worked out again.
    joiner->setClef(note.clef());
    joiner->setChord(nullptr);
    return joiner;
}

void editorChordsBuild(ScoreView& score, bool grace)
{
    const Editor::ImageList selection = score.editList();
    // Grace notes stand apart from the measure's spacing: nothing of theirs is
    // erased before they move.
    if (!grace)
        Editor::setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(editorChordsBuildKind);
    undoer.setQVScore(&score);
    undoer.emptyCopyList();
    UndoRecord* record = undoer.undoObject();

    Measure* target = nullptr;
    std::shared_ptr<LMChord> chord;
    const System* system = nullptr;
    float beat = 0.0f;
    int32_t voice = 0;
    int32_t measure = 0;
    std::vector<std::shared_ptr<KeptBeam>> kept;
    Editor::ImageList taken;
    for (const auto& image : selection) {
        if (!image)
            continue;
        const int32_t code = image->routineCode();
        if (grace ? !isAGraceNote(code) : !isANote(code))
            continue;
        const auto note = std::dynamic_pointer_cast<LMNote>(image);
        if (!note || isAChord(code))
            continue;
        // The system is tested before the note is touched: a note of another
        // system stays where it is, unrecorded.
        if (target != nullptr && !grace && score.findSystemFromMeasure(note->measureNum()) != system)
            continue;
        Measure* from = score.measureMaster().measureAt(note->voiceNum(), note->measureNum());
        if (from == nullptr)
            continue;
        undoer.keepMeasureOrder(note->voiceNum(), note->measureNum());
        // A beam group a note leaves is dissolved and kept whole for undo.
        if (std::shared_ptr<KeptBeam> group = KeptBeam::of(*note)) {
            kept.push_back(std::move(group));
            Editor::quickUnbeam(*note);
        }
        // The chord the note leaves, as it stands with it, for the way back.
        undoer.keepChordStateOf(image);
        ImageTransfer::extractImages(score, { image });
        taken.push_back(image);
        if (record != nullptr)
            record->addCopyOnce(image);
        const std::shared_ptr<LMNote> joiner = editorChordsJoiner(*note);
        if (!joiner)
            continue;
        if (target == nullptr) {
            target = from;
            beat = note->beatPos();
            voice = note->voiceNum();
            measure = note->measureNum();
            system = score.findSystemFromMeasure(measure);
            chord = grace ? target->addGraceNoteOrChord(joiner, nullptr) : target->buildNewChord(joiner, nullptr);
            continue;
        }
        joiner->setBeatPos(beat);
        joiner->setVoiceNum(voice);
        joiner->setMeasureNum(measure);
        if (grace)
            target->addGraceNoteOrChord(joiner, chord);
        else
            target->buildNewChord(joiner, chord);
    }
    if (chord) {
        undoer.saveChord(chord);
        chord->repositionChord();
    }
    undoer.keepBeams(std::move(kept));
    Editor::ImageList redrawn = selection;
    if (chord)
        redrawn.push_back(chord);
    Editor::setRedrawMeasuresInScore(redrawn, score);
}

}  // namespace

void Editor::doBuildChord(ScoreView& score)
{
    editorChordsBuild(score, false);
}

void Editor::doBuildGraceChord(ScoreView& score)
{
    editorChordsBuild(score, true);
}

}  // namespace tessarel
