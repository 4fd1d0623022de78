/*
 * Readies the undoer with the old state and marks the score dirty for edits made elsewhere. Both
 * record functions set the undoer's kind and score, empty the list they use and then fill it, so
 * they must run before the change. The locating walk instead alters sound boxes in place and makes
 * no undo step.
 */
#include "editing/commands/PictureEdits.h"

#include <algorithm>

#include "document/score/ScoreView.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/graphics/CustomNoteHead.h"
#include "model/graphics/LMImportSound.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "platform/archive/ArchivedString.h"

namespace tessarel {

bool PictureEdits::recordVolumeChange(ScoreView& score, const LMImportSound& sound)
{
    const Measure* measure = score.measureMaster().measureAt(sound.voiceNum(), sound.measureNum());
    if (measure == nullptr)
        return false;
    const auto& list = measure->noteList();
    // Matched by address, because saveCopy() is given the measure's own shared_ptr, which the
    // reference cannot supply. Both refusals come before the undoer is touched, so false leaves
    // the previous undo step as it was.
    const auto found = std::find_if(list.begin(), list.end(), [&sound](const auto& image) { return image.get() == &sound; });
    if (found == list.end())
        return false;
    Undoer& undo = score.undoer();
    undo.setUndoType(UndoKind::soundFileVolume);
    undo.setQVScore(&score);
    undo.emptyCopyList();
    undo.saveCopy(*found);
    score.setDirty(true);
    return true;
}

void PictureEdits::recordNoteHeadSlots(ScoreView& score, int32_t kind)
{
    Undoer& undo = score.undoer();
    undo.setQVScore(&score);
    undo.setUndoType(kind);
    undo.emptyStructureList();
    if (UndoRecord* record = undo.undoObject()) {
        for (int32_t slot = 0; slot < CustomNoteHead::slotCount; ++slot) {
            std::shared_ptr<Archivable> head = score.getNoteHeadAt(slot);
            // A null head is replaced by a new string object, so each slot hands the record
            // something, in slot order.
            record->addStructureOnce(head ? head : std::make_shared<ArchivedString>(""));
        }
    }
    score.setDirty(true);
}

int32_t PictureEdits::locateMissingSoundFiles(ScoreView& score, const LMImportSound::FileLocator& locate)
{
    int32_t located = 0;
    for (const auto& voice : score.measureMaster().voiceList())
        for (const auto& measure : voice)
            for (const auto& image : measure->noteList()) {
                // The cast gives null for an empty entry as well as for another type, so one test
                // skips both.
                auto* sound = dynamic_cast<LMImportSound*>(image.get());
                if (sound == nullptr || !sound->needsLocating())
                    continue;
                sound->locateAfterReading(locate);
                // Asked again after the attempt: with three boxes to locate and one still lost,
                // the result is 2.
                if (!sound->lost()) {
                    ++located;
                    score.setDirty(true);
                }
            }
    return located;
}

}  // namespace tessarel
