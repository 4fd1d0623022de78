/*
 * Keeps playback values chosen in a panel and applies them to the selected notes as undoable
 * edits. Choosing and applying are separate: setDynamic and changeRelDur only store a value, and
 * setVelocity and setRelDur later write it to the selection. Muting takes its value straight from
 * the caller. All three edits go through notePlaybackApply, which prepares the undo before it
 * changes a note.
 */
#include "interaction/panels/NotePlaybackControls.h"

#include <cmath>
#include <functional>

#include "document/score/ScoreView.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"

namespace tessarel {

namespace {

void notePlaybackApply(ScoreView& score, const NotePlaybackControls::ImageList& selection, int32_t undoKind,
    const std::function<void(LMNote&)>& change)
{
    Undoer& undoer = score.undoer();
    undoer.setUndoType(undoKind);
    undoer.emptyCopyList();
    if (!selection.empty())
        undoer.saveList(selection);
    // The selection was saved above, before this loop, because the old values are gone once change
    // has run. An empty selection still sets the undo kind and empties the copy list. Images that
    // are not notes are saved but left unchanged.
    for (const auto& image : selection) {
        if (image == nullptr || !isAnyNote(image->routineCode()))
            continue;
        if (auto* note = dynamic_cast<LMNote*>(image.get()))
            change(*note);
    }
}

}  // namespace

void NotePlaybackControls::setCrescendo(int32_t start, int32_t end)
{
    m_crescStart = start;
    m_crescEnd = end;
}

void NotePlaybackControls::changeRelDur(float value)
{
    // NaN and infinity would pass through trunc and be stored, so the previous fraction is kept
    // instead.
    if (!std::isfinite(value))
        return;
    // Cuts toward zero to a whole number of eighths: 0.99 gives 7.92, then 7, then 0.875.
    m_relDur = std::trunc(value * 8.0f) * 0.125f;
}

bool NotePlaybackControls::setDynamic(int32_t tag)
{
    // A tag outside the velocity table leaves the stored velocity as it was.
    if (tag < 0 || tag >= static_cast<int32_t>(velArray.size()))
        return false;
    m_velocity = velArray[static_cast<std::size_t>(tag)];
    return true;
}

void NotePlaybackControls::setVelocity(ScoreView& score, const ImageList& selection) const
{
    const int32_t velocity = m_velocity;
    notePlaybackApply(score, selection, UndoKind::changeVelocityValues,
        [velocity](LMNote& note) { note.setNoteVelocity(velocity); });
}

void NotePlaybackControls::setRelDur(ScoreView& score, const ImageList& selection) const
{
    const float fraction = m_relDur;
    notePlaybackApply(score, selection, UndoKind::changePlaybackDuration,
        [fraction](LMNote& note) { note.setRelDuration(fraction); });
}

void NotePlaybackControls::doMuteNotes(ScoreView& score, const ImageList& selection, bool muted)
{
    notePlaybackApply(score, selection, UndoKind::muteNotes, [muted](LMNote& note) { note.setIsMuted(muted); });
}

}  // namespace tessarel
