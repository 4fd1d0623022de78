// Undo of measures deleted whole (the record holds the measure and gives it
// back, and its system's layout of the other side) and of clef changes (the
// staff's state before and after, in turn).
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
    UndoRecord::TakenMeasure& taken = record->takenMeasure();
    // Put back and fitted to the system's width again, the measures would
    // not stand as they stood: the system takes back its layout from before.
    System* system = view->findSystemFromMeasure(taken.firstOfSystem ? taken.measure : taken.measure - 1);
    KeptSystemLayout after = KeptSystemLayout::of(*view, system);
    if (BlankMeasures::putBackMeasure(*view, taken)) {
        taken.layout.giveBack();
        taken.layout = std::move(after);
    }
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
    UndoRecord::TakenMeasure& taken = record->takenMeasure();
    KeptSystemLayout before = KeptSystemLayout::of(*view, view->findSystemFromMeasure(taken.measure));
    if (BlankMeasures::takeOutMeasure(*view, taken.measure, taken)) {
        taken.layout.giveBack();
        taken.layout = std::move(before);
    }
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
