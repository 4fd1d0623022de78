// The selection moved to another voice of its staff, to the cursor's voice, or
// onto the cursor's staff while keeping its place on the page.
#include <memory>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/Undoer.h"
#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"

namespace tessarel {

namespace {

constexpr int32_t editorVoiceMovesSwitchKind = 73;
constexpr int32_t editorVoiceMovesStaffKind = 74;

// The record takes the whole selection, texts and lyrics too, before anything
// changes: undo hands every object its saved voice or staff back.
Undoer& editorVoiceMovesOpen(ScoreView& score, int32_t kind, const Editor::ImageList& selection)
{
    Editor::setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(kind);
    undoer.setQVScore(&score);
    undoer.emptyCopyList();
    undoer.saveList(selection);
    // The chords of selected notes move with them, and all their notes: their
    // stems and ties come back from copies of their own.
    if (kind == editorVoiceMovesSwitchKind) {
        for (const auto& image : selection) {
            const auto* note = dynamic_cast<const LMNote*>(image.get());
            if (note == nullptr || note->chord() == nullptr || note->chord() == note)
                continue;
            auto* chord = dynamic_cast<LMChord*>(note->chord());
            if (chord == nullptr)
                continue;
            undoer.saveCopy(std::static_pointer_cast<LMImage>(chord->shared_from_this()));
            for (const auto& member : chord->noteList())
                undoer.saveCopy(member);
        }
    }
    return undoer;
}

// Both lists an object moves between keep their order for undo: it comes back
// by time, before whatever stands on its beat.
void editorVoiceMovesKeepOrders(Undoer& undoer, const LMImage& image, int32_t target)
{
    undoer.keepMeasureOrder(image.voiceNum(), image.measureNum());
    undoer.keepMeasureOrder(target, image.measureNum());
}

}  // namespace

int32_t Editor::calcForce(int32_t placeInStaff)
{
    if (placeInStaff == 1)
        return 1;
    if (placeInStaff == 2)
        return -1;
    return 0;
}

void Editor::switchVoice(int32_t placeInStaff, ScoreView& score)
{
    const ImageList selection = score.editList();
    Undoer& undoer = editorVoiceMovesOpen(score, editorVoiceMovesSwitchKind, selection);
    const auto targetOf = [placeInStaff](const LMImage& image) {
        const int32_t voice = image.voiceNum();
        return placeInStaff + voice - voice % Score::voicesPerStaff;
    };
    for (const auto& image : selection) {
        // Texts and lyrics belong to the staff's words, not to a voice.
        if (image && !isTextOrLyric(image->routineCode()))
            editorVoiceMovesKeepOrders(undoer, *image, targetOf(*image));
    }
    for (const auto& image : selection) {
        if (image && !isTextOrLyric(image->routineCode()))
            doSwitchToWithInScore(targetOf(*image), placeInStaff, image, score);
    }
    setRedrawMeasuresInScore(selection, score);
}

void Editor::doChangeVoice(ScoreView& score)
{
    const ImageList selection = score.editList();
    Undoer& undoer = editorVoiceMovesOpen(score, editorVoiceMovesSwitchKind, selection);
    // The cursor's voice may lie on another staff: the objects change voice but
    // stay drawn where they are, on the staff they had.
    const int32_t voice = score.cVoice();
    for (const auto& image : selection) {
        if (image && !isTextOrLyric(image->routineCode()))
            editorVoiceMovesKeepOrders(undoer, *image, voice);
    }
    for (const auto& image : selection) {
        if (!image || isTextOrLyric(image->routineCode()))
            continue;
        doSwitchToWithInScore(voice, voice % Score::voicesPerStaff, image, score);
    }
    setRedrawMeasuresInScore(selection, score);
}

void Editor::doChangeStaff(ScoreView& score)
{
    const ImageList selection = score.editList();
    editorVoiceMovesOpen(score, editorVoiceMovesStaffKind, selection);
    const System* system = score.currentSystem();
    LMStaff* staff = score.currentStaff();
    if (system != nullptr && staff != nullptr) {
        // A staff belongs to one system: objects of other systems stay where
        // they are, recorded unchanged.
        for (const auto& image : selection) {
            if (image && score.findSystemFromMeasure(image->measureNum()) == system)
                changeToStaff(*image, staff, &score);
        }
    }
    setRedrawMeasuresInScore(selection, score);
}

}  // namespace tessarel
