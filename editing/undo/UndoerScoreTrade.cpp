// Undo of a change to the score's structure kept as the whole document: the
// change ran on a copy of the score read from its own bytes, and the record
// holds the document it found, the very objects, so the records made before
// it still name what undo gives back. Each run trades the two documents.
#include "editing/undo/Undoer.h"

#include <string>
#include <utility>

#include "document/score/ScoreView.h"
#include "editing/undo/UndoCursor.h"
#include "editing/undo/UndoKind.h"

namespace tessarel {

void Undoer::recordWholeScore(
    std::shared_ptr<Score> before, const UndoRecord* newestBefore, int32_t droppedBefore, std::string_view title)
{
    // What the change recorded itself names objects of the copy, which its
    // undo takes out of the score whole.
    if (m_timesDropped != droppedBefore)
        newestBefore = nullptr;
    if (m_currentUndoPos == 0)
        while (!m_undoList.empty() && m_undoList.front().get() != newestBefore)
            m_undoList.pop_front();
    m_fillingRecord = nullptr;
    setUndoType(UndoKind::scoreTraded);
    UndoRecord* record = undoObject();
    if (record == nullptr)
        return;
    // The run gives back the whole document: no end, handle or slur of its own.
    record->grownEnd() = {};
    record->keptSlurShapes().clear();
    record->keptPointMarks().clear();
    record->tradedScore() = std::move(before);
    if (!title.empty())
        record->setStepTitle(std::string(title));
    m_fillingRecord = nullptr;
}

bool Undoer::tradeScoreProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    UndoRecord* record = undoObject();
    auto* view = dynamic_cast<ScoreView*>(m_score);
    auto* other = record != nullptr ? dynamic_cast<ScoreView*>(record->tradedScore().get()) : nullptr;
    if (view == nullptr || other == nullptr)
        return false;
    view->tradeDocumentWith(*other, false);
    placeCursorAgain();
    return true;
}

void Undoer::placeCursorAgain()
{
    if (m_cursor != nullptr)
        m_cursor->placeAgain();
}

}  // namespace tessarel
