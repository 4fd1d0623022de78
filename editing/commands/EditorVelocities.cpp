// Velocity ramps over the selected notes, and the opening and staff of the
// selected hairpins.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/notes/LMNote.h"
#include "model/staves/LMStaff.h"
#include "platform/RoutineCodes.h"

namespace tessarel {

// Linear interpolation, cut toward zero and then clamped. From 40 to 81 over a length of 4 the
// slope is 10.25 per unit, so an elapsed time of 1 gives 50.25 and returns 50.
int32_t Editor::rampVelocity(int32_t start, int32_t end, float elapsed, float length)
{
    // This value stands when the length is zero or either time is not finite, so no division by
    // zero reaches the integer cast.
    float value = static_cast<float>(start);
    // A ramp without length (every note at one time) stays at its start.
    if (length != 0.0f && std::isfinite(length) && std::isfinite(elapsed)) {
        const float perQuarter = static_cast<float>(end - start) / length;
        value = elapsed * perQuarter + static_cast<float>(start);
    }
    // A note holds one signed byte of velocity: out-of-range ends would wrap
    // (200 becomes -56), so the ramp is held within MIDI's audible range.
    const float held = std::clamp(std::trunc(value), static_cast<float>(minRampVelocity),
        static_cast<float>(maxRampVelocity));
    return static_cast<int32_t>(held);
}

// Spreads velocities from start to end by the time between notes, not by their count: two notes
// close together get close values.
void Editor::crescendoFromTo(int32_t start, int32_t end, ScoreView& score)
{
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::changeVelocityValues);
    undoer.emptyCopyList();
    ImageList notes;
    for (const auto& image : score.editList())
        if (image && isAnyNote(image->routineCode()))
            notes.push_back(image);
    // Without notes nothing is saved or changed, and the score is not marked dirty.
    if (notes.empty())
        return;
    // The ramp takes its origin from the front and its length from the back, so the list must be
    // in order first.
    sortNotes(notes);
    // Has to come before the loop, which overwrites the velocities.
    undoer.saveVelocities(notes);
    const LMImage& origin = *notes.front();
    const int32_t originMeasure = origin.measureNum();
    const float originBeat = origin.beatPos();
    // Runs up to the position of the last note, so that note's elapsed time equals the length and
    // the ramp reaches end there.
    const float length = countDurFromToInScore(originMeasure, originBeat, *notes.back(), score);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        auto* note = dynamic_cast<LMNote*>(notes[i].get());
        if (note == nullptr)
            continue;
        const float elapsed = i == 0 ? 0.0f : countDurFromToInScore(originMeasure, originBeat, *note, score);
        // The first note gets start through a ramp of zero length, which still applies the clamp.
        note->setNoteVelocity(i == 0 ? rampVelocity(start, start, 0.0f, 0.0f) : rampVelocity(start, end, elapsed, length));
    }
    // The velocities are saved with the score: closing it must ask.
    score.setDirty(true);
}

// Sets how far selected hairpins open, in half staff spaces above a minimum of one: choice 0 gives
// 1.0 and choice 3 gives 2.5.
void Editor::doCrescThickness(int32_t choice, ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::imageMoved);
    const double opening = static_cast<double>(choice) * 0.5 + 1.0;
    for (const auto& image : selection) {
        if (!image || image->routineCode() != RoutineCode::Hairpin)
            continue;
        auto* hairpin = dynamic_cast<LMGraphics*>(image.get());
        if (hairpin == nullptr)
            continue;
        // A copy, so that undo gives the old opening back.
        undoer.saveCopy(image);
        const LMStaff* staff = hairpin->staffAssoc();
        // A hairpin without a staff has no space to scale by, so its y2 falls on its y1, while its
        // steps still take the opening.
        const double space = staff != nullptr ? static_cast<double>(staff->staffSpace()) : 0.0;
        hairpin->sety2(static_cast<float>(static_cast<double>(hairpin->y1()) + opening * space));
        // The cast drops the half: steps of 4 with an opening of 2.5 make 6.5, stored as 6.
        hairpin->setSteps2(static_cast<int32_t>(static_cast<double>(hairpin->steps()) + opening));
    }
    setRedrawMeasuresInScore(selection, score);
}

// Ties each selected hairpin to the staff found above its own y1 in its measure. Other objects are
// left alone.
void Editor::editAssociateToStaff(ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::imageMoved);
    undoer.emptyCopyList();
    for (const auto& image : selection) {
        if (!image || image->routineCode() != RoutineCode::Hairpin)
            continue;
        LMStaff* above = score.closestStaffAboveOnAnyPage(image->measureNum(), image->y1());
        // Hairpins with no staff above, or already tied to it, are neither changed nor copied for
        // undo.
        if (above == nullptr || above == image->staffAssoc())
            continue;
        // Copied before the assignment, so the copy is made while the old staff is still set.
        undoer.saveCopy(image);
        image->setStaffAssoc(above);
    }
    setRedrawMeasuresInScore(selection, score);
}

}  // namespace tessarel
