// The order of measure lists kept by a record and traded on each of its runs.
#include <algorithm>

#include "editing/undo/Undoer.h"
#include "model/core/Score.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"

namespace tessarel {

namespace {

bool undoerOrdersSameObjects(const UndoRecord::ImageList& kept, const UndoRecord::ImageList& present)
{
    if (kept.size() != present.size())
        return false;
    return std::all_of(kept.begin(), kept.end(), [&present](const auto& image) {
        return std::find(present.begin(), present.end(), image) != present.end();
    });
}

}  // namespace

void Undoer::keepMeasureOrder(int32_t voice, int32_t measure)
{
    if (m_fillingRecord == nullptr || m_score == nullptr)
        return;
    if (m_fillingRecord->keepsOrder(voice, measure))
        return;
    if (const Measure* list = m_score->measureMaster().measureAt(voice, measure))
        m_fillingRecord->keepOrder({ voice, measure, list->noteList() });
}

std::vector<Undoer::ImageList> Undoer::measureOrdersOf(const UndoRecord& record) const
{
    std::vector<ImageList> orders;
    if (m_score == nullptr)
        return orders;
    orders.reserve(record.keptOrders().size());
    for (const UndoRecord::KeptOrder& kept : record.keptOrders()) {
        const Measure* list = m_score->measureMaster().measureAt(kept.voice, kept.measure);
        orders.push_back(list != nullptr ? list->noteList() : ImageList {});
    }
    return orders;
}

void Undoer::tradeKeptOrders(UndoRecord& record, std::vector<ImageList> before)
{
    if (m_score == nullptr)
        return;
    auto& keptOrders = record.keptOrders();
    for (std::size_t i = 0; i < keptOrders.size() && i < before.size(); ++i) {
        UndoRecord::KeptOrder& kept = keptOrders[i];
        Measure* list = m_score->measureMaster().measureAt(kept.voice, kept.measure);
        if (list == nullptr)
            continue;
        // A list holding other objects than the kept order (a later change the
        // record does not know of) keeps its own order.
        if (!undoerOrdersSameObjects(kept.list, list->noteList()))
            continue;
        list->setNoteList(std::move(kept.list));
        kept.list = std::move(before[i]);
    }
}

}  // namespace tessarel
