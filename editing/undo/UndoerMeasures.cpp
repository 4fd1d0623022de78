// Undo of measures deleted whole (the record holds the measure and gives it
// back) and of clef changes (the staff's state before and after, in turn).
#include "editing/structure/BlankMeasures.h"
#include "editing/structure/ClefCommands.h"
#include "editing/undo/Undoer.h"

#include "document/score/ScoreView.h"

namespace tessarel {

bool Undoer::undoDeleteMeasureProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    UndoRecord* record = undoObject();
    auto* view = dynamic_cast<ScoreView*>(m_score);
    if (record == nullptr || view == nullptr)
        return true;
    BlankMeasures::putBackMeasure(*view, record->takenMeasure());
    return true;
}

bool Undoer::redoDeleteMeasureProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    UndoRecord* record = undoObject();
    auto* view = dynamic_cast<ScoreView*>(m_score);
    if (record == nullptr || view == nullptr)
        return true;
    BlankMeasures::takeOutMeasure(*view, record->takenMeasure().measure, record->takenMeasure());
    return true;
}

bool Undoer::swapClefChangeProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    UndoRecord* record = undoObject();
    auto* view = dynamic_cast<ScoreView*>(m_score);
    if (record == nullptr || view == nullptr)
        return true;
    UndoRecord::ClefChange& change = record->clefChange();
    ClefCommands::applyClefState(*view, change.gStaff, change.undone ? change.after : change.before);
    change.undone = !change.undone;
    return true;
}

}  // namespace tessarel
