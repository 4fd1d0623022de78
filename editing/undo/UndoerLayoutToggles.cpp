// The layout switches' steps: each run turns the switch at the record's place
// over again (a barline's style: trades it with the one the record keeps), so
// one run undoes and the next redoes.
#include "document/score/ScoreView.h"
#include "editing/structure/LayoutToggles.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"

namespace tessarel {

namespace {

// Shared frame for the procs below: it finds the score view and the current record, then returns
// whatever `turn` reports. The record goes in by reference, so what a switch writes to it is there
// for the next run.
template <typename Switch>
bool undoerLayoutToggle(Undoer& undoer, Score* score, Switch&& turn)
{
    auto* view = dynamic_cast<ScoreView*>(score);
    UndoRecord* record = undoer.undoObject();
    // The cast also gives null for a null score, so both cases return false before `turn` has run.
    if (view == nullptr || record == nullptr)
        return false;
    return turn(LayoutToggles(*view), *record);
}

}  // namespace

bool Undoer::toggleBarlineProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    // The record's measure and staff numbers alone find the barline, so the image lists go unused.
    return undoerLayoutToggle(*this, m_score, [](LayoutToggles toggles, UndoRecord& record) {
        return toggles.switchBarline(record.measureNum(), record.staffNum());
    });
}

bool Undoer::tradeBarlineStyleProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    return undoerLayoutToggle(*this, m_score, [](LayoutToggles toggles, UndoRecord& record) {
        // Exactly one kept style is required, which also makes the `[0]` accesses below valid.
        if (record.keptValues().size() != 1)
            return false;
        // With 3 kept and a barline of style 1, this run sets 3 and keeps 1; the next sets 1 and
        // keeps 3.
        const std::optional<int32_t> had = toggles.setBarlineStyle(record.measureNum(), record.keptValues()[0]);
        // Without a returned style the kept one stays as it was, and the step reports false.
        if (had)
            record.keptValues()[0] = *had;
        return had.has_value();
    });
}

bool Undoer::toggleBeginRepeatProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    return undoerLayoutToggle(*this, m_score, [](LayoutToggles toggles, UndoRecord& record) {
        return toggles.switchBeginRepeat(record.measureNum());
    });
}

bool Undoer::toggleSystemDividersProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    return undoerLayoutToggle(*this, m_score, [](LayoutToggles toggles, UndoRecord& record) {
        return toggles.switchSystemDividers(record.pageNum());
    });
}

bool Undoer::togglePageNumberProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    return undoerLayoutToggle(*this, m_score, [](LayoutToggles toggles, UndoRecord& record) {
        return toggles.switchPageNumber(record.pageNum());
    });
}

bool Undoer::toggleMeasureNumberFormatProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    // This switch takes no place from the record, yet the helper still returns false when there is
    // none.
    return undoerLayoutToggle(*this, m_score, [](LayoutToggles toggles, UndoRecord&) {
        return toggles.switchMeasureNumberFormat();
    });
}

}  // namespace tessarel
