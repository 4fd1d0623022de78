#include <algorithm>
#include <utility>

#include "editing/undo/KeptNoteValues.h"
#include "editing/undo/SystemButtonUndo.h"
#include "editing/undo/UndoCursor.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "layout/LayoutContext.h"
#include "layout/ObjectReplacer.h"
#include "layout/PageMarginAdjuster.h"
#include "layout/SystemFitter.h"
#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"

namespace tessarel {

namespace {

// What a structure answers for a button it does not have: nothing is kept then.
constexpr float undoerLayoutNoButton = SystemButtonUndo::noButton;

}  // namespace

// A drag record keeps no objects: the button's place lives in the record, and
// each run swaps it with the place the button leaves, so undo and redo are the
// same step and neither relabels the record. A run that found its handle
// answers true: the spacing a horizontal drag kept then trades places with the
// present one.
bool Undoer::undoChangeBeatProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    UndoRecord* record = undoObject();
    if (record == nullptr || m_score == nullptr)
        return false;
    MSpine* spine = m_score->spineFromMeasure(record->measureNum());
    if (spine == nullptr)
        return false;
    const float previous = spine->undoBeatButton(record->beatMarker(), record->buttonLocation());
    if (previous == undoerLayoutNoButton)
        return false;
    record->setButtonLocation(previous);
    if (System* system = spine->system()) {
        const bool barline = record->beatMarker() == spine->numBeats() && system->getNextMeasure(spine) != nullptr;
        const LayoutContext context = LayoutContext::of(*m_score);
        ObjectReplacer(context).adjustGraphicsExcept(*system, spine->measureNum(), barline ? spine->measureNum() + 1 : -1);
        SystemFitter(context).updateSingleSystem(*system);
    }
    // Ran: the spacing the drag kept (when it kept one) trades places with the
    // present one, which gives back the exact beats and note places.
    return true;
}

namespace {

using UndoerLayoutSystemButton = float (SystemButtonUndo::*)(System&, int32_t, float) const;

// The system holding the record's measure takes its handle back; the record
// keeps where the handle stood.
bool undoerLayoutSystemButton(UndoRecord* record, Score* score, UndoerLayoutSystemButton operation)
{
    if (record == nullptr || score == nullptr)
        return false;
    System* system = score->findSystemFromMeasure(record->measureNum());
    if (system == nullptr)
        return false;
    const float previous = (SystemButtonUndo(LayoutContext::of(*score)).*operation)(
        *system, record->staffButtonNum(), record->buttonLocation());
    if (previous == undoerLayoutNoButton)
        return false;
    record->setButtonLocation(previous);
    return true;
}

using UndoerLayoutMargin = float (PageMarginAdjuster::*)(Page&, float) const;

bool undoerLayoutMargin(UndoRecord* record, Score* score, UndoerLayoutMargin margin)
{
    if (record == nullptr || score == nullptr)
        return false;
    const auto& pages = score->pageList();
    const int32_t index = record->pageNum();
    if (index < 0 || static_cast<std::size_t>(index) >= pages.size() || !pages[static_cast<std::size_t>(index)])
        return false;
    const PageMarginAdjuster adjuster(LayoutContext::of(*score));
    const float previous = (adjuster.*margin)(*pages[static_cast<std::size_t>(index)], record->buttonLocation());
    if (previous == undoerLayoutNoButton)
        return false;
    record->setButtonLocation(previous);
    return true;
}

// A vertical margin's record gives back each kept page's layout, trading
// it with the one the page has; a record without them spaces the page again.
bool undoerLayoutPageLayouts(UndoRecord* record, Score* score, UndoerLayoutMargin margin, bool top)
{
    if (record == nullptr || score == nullptr)
        return false;
    auto& kept = record->keptPageLayouts();
    if (kept.empty())
        return undoerLayoutMargin(record, score, margin);
    const auto& pages = score->pageList();
    // Every kept page must still be there with its staves: none is touched otherwise.
    for (const auto& each : kept) {
        if (each.page < 0 || static_cast<std::size_t>(each.page) >= pages.size()
            || !pages[static_cast<std::size_t>(each.page)]
            || static_cast<std::size_t>(pages[static_cast<std::size_t>(each.page)]->countStaves())
                != each.layout.staffLines.size())
            return false;
    }
    const PageMarginAdjuster adjuster(LayoutContext::of(*score));
    for (auto& each : kept) {
        Page& page = *pages[static_cast<std::size_t>(each.page)];
        PageMarginAdjuster::VerticalLayout present = PageMarginAdjuster::verticalLayout(page);
        if (each.page == record->pageNum())
            record->setButtonLocation(top ? present.topHandle : present.bottomHandle);
        adjuster.setVerticalLayout(page, each.layout);
        each.layout = std::move(present);
    }
    return true;
}

// A side margin's record gives back the dragged page's handle and then
// each later page's the drag took along; a page whose handle stands where
// it was kept was left alone by the drag and is left alone here.
bool undoerLayoutSideMargin(UndoRecord* record, Score* score, UndoerLayoutMargin margin, bool right)
{
    if (!undoerLayoutMargin(record, score, margin))
        return false;
    const auto& pages = score->pageList();
    const PageMarginAdjuster adjuster(LayoutContext::of(*score));
    for (auto& each : record->keptPageHandles()) {
        if (each.page < 0 || static_cast<std::size_t>(each.page) >= pages.size()
            || !pages[static_cast<std::size_t>(each.page)])
            continue;
        Page& page = *pages[static_cast<std::size_t>(each.page)];
        if (PageMarginAdjuster::sideHandle(page, right) == each.location)
            continue;
        each.location = (adjuster.*margin)(page, each.location);
    }
    return true;
}

}  // namespace

bool Undoer::undoChangeStaffPosProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    return undoerLayoutSystemButton(undoObject(), m_score, &SystemButtonUndo::undoStaffButton);
}

bool Undoer::undoChangeLyricPosProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    return undoerLayoutSystemButton(undoObject(), m_score, &SystemButtonUndo::undoLyricButton);
}

namespace {

using UndoerLayoutSystemPosition = float (SystemButtonUndo::*)(System&, float) const;

// The whole system's handle: no staff to name.
bool undoerLayoutSystemPosition(UndoRecord* record, Score* score, UndoerLayoutSystemPosition operation)
{
    if (record == nullptr || score == nullptr)
        return false;
    if (System* system = score->findSystemFromMeasure(record->measureNum())) {
        const float previous = (SystemButtonUndo(LayoutContext::of(*score)).*operation)(*system, record->buttonLocation());
        if (previous != undoerLayoutNoButton) {
            record->setButtonLocation(previous);
            return true;
        }
    }
    return false;
}

}  // namespace

bool Undoer::undoChangeSysHPosProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    return undoerLayoutSystemPosition(undoObject(), m_score, &SystemButtonUndo::undoSystemHButton);
}

bool Undoer::undoChangeSysVPosProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    return undoerLayoutSystemPosition(undoObject(), m_score, &SystemButtonUndo::undoSystemVButton);
}

bool Undoer::undoChangeSysLabelPosProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    return undoerLayoutSystemPosition(undoObject(), m_score, &SystemButtonUndo::undoSysLabelButton);
}

bool Undoer::undoChangePageTPosProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    return undoerLayoutPageLayouts(undoObject(), m_score, &PageMarginAdjuster::undoPageTButton, true);
}

bool Undoer::undoChangePageBPosProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    return undoerLayoutPageLayouts(undoObject(), m_score, &PageMarginAdjuster::undoPageBButton, false);
}

bool Undoer::undoChangePageRPosProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    return undoerLayoutSideMargin(undoObject(), m_score, &PageMarginAdjuster::undoPageRButton, true);
}

bool Undoer::undoChangePageLPosProc(const ImageList& images, const ImageList& copies)
{
    (void)images;
    (void)copies;
    return undoerLayoutSideMargin(undoObject(), m_score, &PageMarginAdjuster::undoPageLButton, false);
}

bool Undoer::undoTuningProc(const ImageList& images, const ImageList& copies)
{
    if (images.empty())
        return false;
    if (m_cursor != nullptr)
        m_cursor->undrawCursor();
    setEraseRectInScore(images);
    // A record that kept the tunings as values trades those.
    const KeptNoteValues& kept = KeptNoteValues::tuning();
    if (UndoRecord* record = undoObject(); record != nullptr && kept.keptBy(*record, copies.size())) {
        kept.tradeAll(*record);
        redrawImages(images);
        return true;
    }
    const std::size_t pairs = std::min(images.size(), copies.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        if (!images[i] || !isAnyNote(images[i]->routineCode()))
            continue;
        auto* live = dynamic_cast<LMNote*>(images[i].get());
        auto* copy = dynamic_cast<LMNote*>(copies[i].get());
        if (live == nullptr || copy == nullptr)
            continue;
        const int32_t value = live->tuningValue();
        live->setTuningValue(copy->tuningValue());
        copy->setTuningValue(value);
    }
    // The copies stand where the live notes stand.
    redrawImages(copies);
    return true;
}

}  // namespace tessarel
