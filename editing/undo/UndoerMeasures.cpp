// Undo of measures deleted whole: the record holds the measure and gives it back.
#include "editing/structure/BlankMeasures.h"
#include "editing/undo/Undoer.h"

#include "document/ScoreView.h"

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

}  // namespace tessarel
