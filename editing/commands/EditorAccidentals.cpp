// Whether the selected notes show their accidentals, and the column each
// accidental stands in; no command here changes a note's pitch.
#include <functional>
#include <memory>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/KeptNoteValues.h"
#include "editing/undo/Undoer.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"

namespace tessarel {

namespace {

constexpr int32_t editorAccidentalsForceKind = 69;
constexpr int32_t editorAccidentalsUnforceKind = 70;
constexpr int32_t editorAccidentalsShiftKind = 83;
constexpr int32_t editorAccidentalsShowKind = 101;
constexpr int32_t editorAccidentalsNatural = 3;

// The record keeps the accidental fields the kind's procedure trades.
void editorAccidentalsApply(ScoreView& score, int32_t kind, const std::function<bool(const LMNote&)>& fits,
    const std::function<void(LMNote&)>& change)
{
    const KeptNoteValues& values = kind == editorAccidentalsShiftKind ? KeptNoteValues::accidentalColumn()
        : kind == editorAccidentalsShowKind                           ? KeptNoteValues::accidentalShown()
                                                                      : KeptNoteValues::accidentalForce();
    Editor::changeSelectedNotesKeepingValues(score, kind, values, fits, change);
}

bool editorAccidentalsAny(const LMNote&)
{
    return true;
}

// Decides again, from the key signature and the measure, whether the note (each
// member of a chord) shows its accidental.
void editorAccidentalsRecalculate(LMNote& note)
{
    const int32_t keySig = note.keySigInMeasure();
    if (auto* chord = dynamic_cast<LMChord*>(&note); chord != nullptr && isAChord(note.routineCode())) {
        chord->calcAccidental(keySig, note.measureCheck());
        return;
    }
    note.calcAccidental(keySig, note.measureCheck());
}

} // namespace

void Editor::editForceSharpFlat(ScoreView& score)
{
    editorAccidentalsApply(
        score, editorAccidentalsForceKind,
        [](const LMNote& note) { return note.accidental() != 0 && note.accidental() != editorAccidentalsNatural; },
        [](LMNote& note) {
            note.setAccForce(true);
            note.setAccOn(true);
        });
}

void Editor::doForceAccidental(ScoreView& score)
{
    editorAccidentalsApply(score, editorAccidentalsForceKind, editorAccidentalsAny, [](LMNote& note) {
        note.setAccForce(true);
        editorAccidentalsRecalculate(note);
    });
}

void Editor::doUnforceAccidental(ScoreView& score)
{
    editorAccidentalsApply(score, editorAccidentalsUnforceKind, editorAccidentalsAny, [](LMNote& note) {
        note.setAccForce(false);
        editorAccidentalsRecalculate(note);
    });
}

void Editor::doShowAccidental(ScoreView& score)
{
    editorAccidentalsApply(score, editorAccidentalsShowKind, editorAccidentalsAny, [](LMNote& note) {
        // A natural becomes what the key signature gives the note's step;
        // only undo brings the natural back.
        if (note.accidental() == editorAccidentalsNatural)
            note.setAccidental(note.getKeySigAccidental(note.keySigInMeasure()));
        note.setAccForce(true);
        note.setAccOn(true);
    });
}

void Editor::doHideAccidental(ScoreView& score)
{
    editorAccidentalsApply(score, editorAccidentalsShowKind, editorAccidentalsAny, [](LMNote& note) {
        note.setAccForce(false);
        note.setAccOn(false);
    });
}

void Editor::doShiftAccidental(int32_t direction, ScoreView& score)
{
    editorAccidentalsApply(score, editorAccidentalsShiftKind, editorAccidentalsAny,
        [direction](LMNote& note) { note.shiftAcc(direction); });
}

} // namespace tessarel
