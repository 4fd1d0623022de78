/*
 * Turns single layout features of a score on or off and keeps an undo step for the change. A
 * command takes its place from the cursor, runs a switch that looks up the spine, barline or page,
 * and calls record() if the switch answers true. The two barline style commands and the begin
 * repeat differ: the former turn the spine's own toggle and keep the old style in the step, the
 * latter records before it switches. Places are plain measure and page indexes, looked up afresh
 * in m_score at the call.
 */
#include "editing/structure/LayoutToggles.h"

#include "document/score/ScoreView.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "layout/LayoutContext.h"
#include "layout/SystemFitter.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/PageNumber.h"
#include "model/pages/System.h"

namespace tessarel {

namespace {

// Answers nullptr for an index outside the list: with three pages, 0 to 2 give a page, -1 and 3 do
// not. The negative test comes before the cast to an unsigned type. The list keeps ownership of
// the page.
Page* pageAt(const ScoreView& score, int32_t page)
{
    const auto& pages = score.pageList();
    if (page < 0 || static_cast<std::size_t>(page) >= pages.size())
        return nullptr;
    return pages[static_cast<std::size_t>(page)].get();
}

// A measure without a spine and a spine without a barline both come back as nullptr, so one test
// by the caller covers both. The spine keeps ownership.
LMSystemBarline* barlineAt(const ScoreView& score, int32_t measure)
{
    MSpine* spine = score.spineFromMeasure(measure);
    return spine != nullptr ? spine->barline().get() : nullptr;
}

}  // namespace

// ---- The commands ---------------------------------------------------------------------------------

void LayoutToggles::record(int32_t kind, int32_t measure, int32_t page, int32_t staff)
{
    // The score and the kind are set before undoObject() is asked for the step, and the place is
    // written into that step. Without a step the place is dropped, while the change itself stands.
    Undoer& undoer = m_score.undoer();
    undoer.setQVScore(&m_score);
    undoer.setUndoType(kind);
    if (UndoRecord* step = undoer.undoObject())
        step->savePositions(measure, page, staff, 0.0f, 0);
}

void LayoutToggles::hideShowBarline()
{
    const int32_t measure = m_score.cMeasure();
    const int32_t staff = m_score.staffNumber();
    if (switchBarline(measure, staff))
        record(UndoKind::barlineShown, measure, 0, staff);
}

// The style is turned by the spine's own toggle, passed as a member pointer, so ticks and mensural
// lines share the lookup, the redraw and the undo step.
void LayoutToggles::toggleBarlineStyle(void (MSpine::*toggle)(), int32_t kind)
{
    const int32_t measure = m_score.cMeasure();
    MSpine* spine = m_score.spineFromMeasure(measure);
    const LMSystemBarline* barline = barlineAt(m_score, measure);
    if (spine == nullptr || barline == nullptr)
        return;
    // Read before the toggle overwrites it; afterwards the old style could no longer be told from
    // the barline.
    const int32_t had = barline->barlineType();
    (spine->*toggle)();
    if (System* system = m_score.findSystemFromMeasure(measure))
        m_score.updateSystem(*system);
    record(kind, measure, 0, 0);
    // record() has no argument for the style, so it is added to the step afterwards. This relies
    // on undoObject() still answering the step record() has just filled: no other step may be
    // started in between.
    if (UndoRecord* step = m_score.undoer().undoObject())
        step->keptValues() = {had};
}

void LayoutToggles::toggleTick()
{
    toggleBarlineStyle(&MSpine::toggleTickBL, UndoKind::tickBarlines);
}

void LayoutToggles::toggleMensur()
{
    toggleBarlineStyle(&MSpine::toggleMensurBL, UndoKind::mensuralBarlines);
}

void LayoutToggles::addRemoveBeginRepeat()
{
    const int32_t measure = m_score.cMeasure();
    // Tested up front because the step is recorded before the switch. A refusal inside
    // switchBeginRepeat() would come too late and leave a step that changed nothing.
    if (barlineAt(m_score, measure) == nullptr)
        return;
    // The measure's start moved by the repeat's room and back need not come to
    // the same value: the step keeps the system's spacing as it stands, which
    // its undo gives back.
    record(UndoKind::beginRepeat, measure, 0, 0);
    m_score.undoer().keepSpineBeats(measure);
    switchBeginRepeat(measure);
    m_score.setCursor(m_score.cPage(), measure);
}

void LayoutToggles::hideSystemDividers()
{
    const int32_t page = m_score.cPage();
    if (switchSystemDividers(page))
        record(UndoKind::systemDividers, 0, page, 0);
}

void LayoutToggles::togglePageNumber()
{
    const int32_t page = m_score.cPage();
    if (switchPageNumber(page))
        record(UndoKind::pageNumberShown, 0, page, 0);
}

bool LayoutToggles::showPageNumber(bool shown)
{
    const Page* page = pageAt(m_score, m_score.cPage());
    if (page == nullptr || !page->pNumber())
        return false;
    // Going through the command gives a real change its undo step, while a number already in the
    // wanted state gets none. The answer is true in both cases.
    if (page->pNumber()->isVisible() != shown)
        togglePageNumber();
    return true;
}

void LayoutToggles::toggleMeasureNumberFormat()
{
    if (switchMeasureNumberFormat())
        record(UndoKind::measureNumberFormat, 0, 0, 0);
}

// ---- The switches ---------------------------------------------------------------------------------

bool LayoutToggles::switchBarline(int32_t measure, int32_t staff)
{
    MSpine* spine = m_score.spineFromMeasure(measure);
    System* system = m_score.findSystemFromMeasure(measure);
    if (spine == nullptr || system == nullptr)
        return false;
    spine->toggleBarlineAt(staff);
    m_score.updateSystem(*system);
    return true;
}

// Sets a given style instead of toggling, and the answered old style can be passed back in to
// reverse the call. An empty answer means there was no barline and nothing changed.
std::optional<int32_t> LayoutToggles::setBarlineStyle(int32_t measure, int32_t style)
{
    LMSystemBarline* barline = barlineAt(m_score, measure);
    if (barline == nullptr)
        return std::nullopt;
    const int32_t had = barline->barlineType();
    barline->setBlType(style);
    if (System* system = m_score.findSystemFromMeasure(measure))
        m_score.updateSystem(*system);
    return had;
}

bool LayoutToggles::switchBeginRepeat(int32_t measure)
{
    MSpine* spine = m_score.spineFromMeasure(measure);
    LMSystemBarline* barline = barlineAt(m_score, measure);
    if (spine == nullptr || barline == nullptr)
        return false;
    const float room = barline->pointSize() * 0.75f;
    // The sign depends on the state before the flag is flipped, so the shift must come first. With
    // a point size of 20 the room is 15: adding the repeat shifts the start by 15, removing it by
    // -15.
    spine->shiftSpineStartBy(barline->hasBeginRepeat() ? -room : room);
    barline->toggleHasBeginRepeat();
    if (System* system = m_score.findSystemFromMeasure(measure)) {
        // The spine start has moved, so the measure rectangles are worked out again before the
        // system is updated.
        SystemFitter(LayoutContext::of(m_score)).recalcMeasureRects(*system);
        m_score.updateSystem(*system);
    }
    m_score.markChanged();
    return true;
}

bool LayoutToggles::switchSystemDividers(int32_t page)
{
    Page* shown = pageAt(m_score, page);
    if (shown == nullptr)
        return false;
    // Flipping the present value means a second call restores the first state, which lets undo and
    // redo use the same call.
    shown->setHasSystemDividers(!shown->hasSystemDividers());
    m_score.clearCache();
    m_score.flushCache();
    return true;
}

bool LayoutToggles::switchPageNumber(int32_t page)
{
    Page* shown = pageAt(m_score, page);
    if (shown == nullptr || !shown->pNumber())
        return false;
    shown->pNumber()->setIsVisible(!shown->pNumber()->isVisible());
    m_score.flushCache();
    return true;
}

bool LayoutToggles::switchMeasureNumberFormat()
{
    const int32_t format = m_score.measureNumberSettings().format;
    // Refusing here, before anything is toggled, also keeps toggleMeasureNumberFormat() from
    // recording an empty undo step.
    if (format != 0 && format != 1)
        return false;
    m_score.toggleMeasureNumberFormat();
    m_score.flushCache();
    return true;
}

}  // namespace tessarel
