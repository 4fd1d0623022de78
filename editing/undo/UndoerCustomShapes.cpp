// Undo of a custom key signature or custom staff installed in the score: the
// score's present one and the one the record keeps change places, so each
// run is the opposite of the last, and the systems using it are drawn again.
#include "editing/undo/Undoer.h"

#include "document/score/ScoreView.h"
#include "editing/structure/CustomShapes.h"
#include "model/measures/CustomKeySig.h"
#include "model/staves/CustomStaff.h"

namespace tessarel {

namespace {

template <class Shape, class Get, class Set>
void undoerTradeCustomShape(UndoRecord& record, Get&& get, Set&& set)
{
    std::shared_ptr<Shape> kept;
    if (!record.structureList().empty())
        kept = std::dynamic_pointer_cast<Shape>(record.structureList().front());
    std::shared_ptr<Shape> present = get();
    set(std::move(kept));
    record.emptyStructureList();
    if (present)
        record.addStructureOnce(present);
}

}  // namespace

bool Undoer::tradeCustomKeySigProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    UndoRecord* record = undoObject();
    auto* view = dynamic_cast<ScoreView*>(m_score);
    if (record == nullptr || view == nullptr)
        return true;
    const int32_t number = record->customNumber();
    undoerTradeCustomShape<CustomKeySig>(
        *record, [&] { return view->customKeySig(number); },
        [&](std::shared_ptr<CustomKeySig> signature) { view->setCustomKeySig(number, std::move(signature)); });
    CustomShapes::redrawKeySigUsers(*view, number);
    return true;
}

bool Undoer::tradeCustomStaffProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    UndoRecord* record = undoObject();
    auto* view = dynamic_cast<ScoreView*>(m_score);
    if (record == nullptr || view == nullptr)
        return true;
    const int32_t number = record->customNumber();
    undoerTradeCustomShape<CustomStaff>(
        *record, [&] { return view->customStaff(number); },
        [&](std::shared_ptr<CustomStaff> staff) { view->setCustomStaff(number, std::move(staff)); });
    CustomShapes::redrawStaffUsers(*view, number);
    return true;
}

}  // namespace tessarel
