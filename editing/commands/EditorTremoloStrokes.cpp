// Slashes through the stems of the selected notes, and the single-note tremolo
// strokes drawn on them.
#include <algorithm>
#include <functional>
#include <memory>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/KeptNoteValues.h"
#include "editing/undo/Undoer.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMGraceNote.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMTolvekNote.h"
#include "platform/RoutineCodes.h"

namespace tessarel {

namespace {

constexpr int32_t editorStrokesAddSlashKind = 85;
constexpr int32_t editorStrokesRemoveSlashKind = 86;
constexpr int32_t editorStrokesAddKind = 87;
constexpr int32_t editorStrokesRemoveKind = 88;
constexpr int32_t editorStrokesAdjustKind = 89;
constexpr int32_t editorStrokesForceKind = 90;
// From this many strokes on, every plain note draws them all.
constexpr int32_t editorStrokesAlwaysAll = 5;

void editorStrokesApply(ScoreView& score, int32_t kind, const std::function<bool(const LMNote&)>& fits,
    const std::function<void(LMNote&)>& change)
{
    Editor::changeSelectedNotesKeepingCopies(score, kind, fits, change);
}

// Strokes added, forced, removed or moved: the record keeps the values the
// kind's procedure trades.
void editorStrokesApplyKeepingValues(ScoreView& score, int32_t kind, const std::function<bool(const LMNote&)>& fits,
    const std::function<void(LMNote&)>& change)
{
    const KeptNoteValues& values =
        kind == editorStrokesAdjustKind ? KeptNoteValues::tremoloOffset() : KeptNoteValues::tremoloStrokes();
    Editor::changeSelectedNotesKeepingValues(score, kind, values, fits, change);
}

bool editorStrokesAnyNote(const LMNote&)
{
    return true;
}

} // namespace

void Editor::calcTremoloFrom(LMNote& note, int32_t strokes)
{
    // Grace notes and the special note kind count their own flags their own way.
    if (isAGraceNote(note.routineCode())) {
        if (auto* grace = dynamic_cast<LMGraceNote*>(&note)) {
            grace->calcTremoloFrom(strokes);
            return;
        }
    }
    if (isATolvekNote(note.routineCode()) || isATolvekGraceNote(note.routineCode())) {
        if (auto* tolvek = dynamic_cast<LMTolvekNote*>(&note)) {
            tolvek->calcTremoloFrom(strokes);
            return;
        }
    }
    const int32_t code = note.routineCode();
    if (strokes >= editorStrokesAlwaysAll) {
        note.setTremoloValue(strokes);
        note.setTremOffset(code < RoutineCode::SixteenthNote ? 1 : 2);
        return;
    }
    // The strokes the note's own flags or beams already draw are counted in.
    switch (code) {
    case RoutineCode::DoubleWholeNote:
    case RoutineCode::WholeNote:
    case RoutineCode::HalfNote:
    case RoutineCode::QuarterNote:
        note.setTremoloValue(strokes);
        break;
    case RoutineCode::EighthNote:
        note.setTremoloValue(strokes - 1);
        note.setTremOffset(1);
        break;
    case RoutineCode::SixteenthNote:
        note.setTremoloValue(strokes - 2);
        note.setTremOffset(2);
        break;
    case RoutineCode::ThirtySecondNote:
        note.setTremoloValue(strokes - 3);
        note.setTremOffset(3);
        break;
    case RoutineCode::SixtyFourthNote:
    case RoutineCode::HundredTwentyEighthNote:
        note.setTremoloValue(0);
        note.setTremOffset(0);
        break;
    default:
        break;
    }
    note.setTremoloValue(std::max(0, note.tremolo()));
}

void Editor::adjustTremoloOffset(LMNote& note, int32_t step)
{
    note.setTremOffset(std::clamp(note.tremOffset() + step, lowestTremOffset, highestTremOffset));
}

void Editor::doAddSlash(ScoreView& score)
{
    editorStrokesApply(
        score, editorStrokesAddSlashKind, editorStrokesAnyNote, [](LMNote& note) { note.setHasSlash(true); });
}

void Editor::doRemoveSlash(ScoreView& score)
{
    editorStrokesApply(
        score, editorStrokesRemoveSlashKind, editorStrokesAnyNote, [](LMNote& note) { note.setHasSlash(false); });
}

void Editor::addTrem(int32_t strokeTag, ScoreView& score)
{
    editorStrokesApplyKeepingValues(score, editorStrokesAddKind, editorStrokesAnyNote,
        [strokeTag](LMNote& note) { calcTremoloFrom(note, strokeTag + 1); });
}

void Editor::adjustTrem(int32_t offsetStep, ScoreView& score)
{
    editorStrokesApplyKeepingValues(
        score, editorStrokesAdjustKind, [](const LMNote& note) { return note.tremolo() != 0; },
        [offsetStep](LMNote& note) { adjustTremoloOffset(note, offsetStep); });
}

void Editor::forceTrem(int32_t strokeTag, ScoreView& score)
{
    editorStrokesApplyKeepingValues(score, editorStrokesForceKind, editorStrokesAnyNote,
        [strokeTag](LMNote& note) { note.setTremolo(strokeTag + 1); });
}

void Editor::removeTrem(ScoreView& score)
{
    // Its own kind, so that undo offers to bring the strokes back rather than
    // to add the forced ones; the procedure is the one forcing uses.
    editorStrokesApplyKeepingValues(
        score, editorStrokesRemoveKind, editorStrokesAnyNote, [](LMNote& note) { note.setTremolo(0); });
}

} // namespace tessarel
