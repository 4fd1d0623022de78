// Undo of a change to the score's structure kept as the whole score: the
// record holds the score's file bytes from the other side of the change, and
// each run reads them into the score and keeps the bytes it leaves. Pages,
// systems, staves, keys, barlines and braces are given back byte for byte,
// however the change reached them.
#include "editing/undo/Undoer.h"

#include <string>
#include <utility>

#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "editing/undo/UndoKind.h"

namespace tessarel {

void Undoer::recordWholeScore(std::vector<uint8_t> before, std::string_view title)
{
    // The records before the change name objects the change may have taken
    // away or moved, and the change's own name objects a run gives back as
    // copies: none of them could be run after this step's.
    dropRecords();
    setUndoType(UndoKind::scoreTraded);
    UndoRecord* record = undoObject();
    if (record == nullptr)
        return;
    // The run gives back the whole score: no end, handle or slur of its own.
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
    if (record == nullptr || view == nullptr || record->tradedScore().empty())
        return false;
    std::string error;
    std::unique_ptr<ScoreView> other = ScoreFile::decode(record->tradedScore(), &error, view->controller());
    if (!other)
        return false;
    std::vector<uint8_t> leaving = ScoreFile::encode(*view, ScoreFile::Kind::Typed);
    view->tradeDocumentWith(*other);
    record->tradedScore() = std::move(leaving);
    m_tradedRecord = record;
    m_tradedAway = std::move(other);
    return true;
}

void Undoer::keepOnlyTradedRecord()
{
    if (m_tradedRecord == nullptr)
        return;
    const UndoRecord* traded = m_tradedRecord;
    m_tradedRecord = nullptr;
    std::unique_ptr<UndoRecord> kept;
    bool undone = false;
    for (std::size_t index = 0; index < m_undoList.size(); ++index) {
        if (m_undoList[index].get() == traded) {
            undone = static_cast<int32_t>(index) < m_currentUndoPos;
            kept = std::move(m_undoList[index]);
            break;
        }
    }
    // Every other record names objects of the score traded away, which let go
    // of their links as it left: they go before it is freed, newest first,
    // as a closing score's records go after its contents let go.
    while (!m_undoList.empty())
        m_undoList.pop_front();
    m_clearedMarks.clear();
    m_fillingRecord = nullptr;
    ++m_timesDropped;
    if (kept) {
        kept->setUndoneWithOlder(false);
        m_undoList.push_front(std::move(kept));
    }
    m_currentUndoPos = undone && !m_undoList.empty() ? 1 : 0;
    m_tradedAway.reset();
}

}  // namespace tessarel
