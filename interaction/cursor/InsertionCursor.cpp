#include "interaction/cursor/InsertionCursor.h"

#include "interaction/cursor/Navigation.h"
#include "interaction/display/PageDisplay.h"
#include "document/score/ScoreView.h"
#include "interaction/window/ScoreWindowControls.h"
#include "editing/entry/Chooser.h"
#include "interaction/keys/StepEntry.h"
#include "editing/undo/Undoer.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

void InsertionCursor::setCursor() { place(true); }

void InsertionCursor::setCursorNoScroll() { place(false); }

std::optional<Rect> InsertionCursor::scrollTarget(const Rect& visible, const Rect& bar)
{
    if (visible.isEmpty())
        return std::nullopt;
    // Room on either side, so that the notes about to be entered show too.
    const Rect widened {bar.x - 60.0, bar.y, bar.width + 120.0, bar.height};
    if (visible.contains(Point {widened.x, widened.y}) && visible.contains(Point {widened.maxX(), widened.maxY()}))
        return std::nullopt;
    return widened;
}

void InsertionCursor::place(bool scroll)
{
    if (!m_controls->alignmentOn())
        return;
    ScoreView& score = *m_score;
    const int32_t measure = score.cMeasure();
    const LMStaff* staff = Chooser::findGStaffOfMeasure(measure, score.gStaffNumber(), score);
    if (staff == nullptr)
        return;
    auto& fields = score.fields();
    fields.cVoice = score.gStaffNumber() * Score::voicesPerStaff + fields.stemDir;
    const float x = Chooser::getXPosFromBeatPosInMeasure(fields.beatCounter, measure, score);
    const Rect before = m_bar.bounds();
    const int32_t beforePage = m_bar.prevPageView();
    const LMStaff* beforeStaff = m_bar.currentStaff();
    m_bar.vANewPosOnStaffOnPage(x, *staff, score.cPage());
    // Objects made next take the size of the staff the cursor stands on.
    if (staff != beforeStaff && !m_imageSizeIsLocked)
        score.setCurrentImageSize(m_bar.pointSize());
    fields.scoreCursorPos = x;
    const Rect after = m_bar.bounds();
    PageDisplay* display = m_navigation->pageDisplay();
    if (m_placed && display != nullptr && beforePage >= 0 && beforePage != score.cPage()) {
        // The bar left another page: its old place is drawn over there.
        display->doCacheOnPage(before, beforePage);
        display->doCacheOnPage(after, score.cPage());
    } else {
        score.setNeedsDisplayInRect(m_placed ? before.united(after) : after);
    }
    m_placed = true;
    if (m_cursorReport)
        m_cursorReport(measure, fields.beatCounter);
    if (!scroll || !m_jumpToVABar || score.isBeingPlayed() || !m_visible || !m_scrollRectToVisible)
        return;
    if (const auto target = scrollTarget(m_visible(), after))
        m_scrollRectToVisible(*target);
}

void InsertionCursor::repositionCursorOnStaffAtMeasureAtBeat(const LMStaff& staff, int32_t measure, float beat)
{
    if (beat == m_score->fields().beatCounter && measure == m_score->cMeasure() &&
        staff.gStaffNum() == m_score->gStaffNumber())
        return;
    positionCursorOnStaffAtMeasureAtBeat(staff, measure, beat);
}

void InsertionCursor::positionCursorOnStaffAtMeasureAtBeat(const LMStaff& staff, int32_t measure, float beat)
{
    m_score->setGStaffNumber(staff.gStaffNum());
    m_navigation->setScoreMeasure(measure + 1);
    m_navigation->setBeatCounter(beat);
    setCursor();
}

void InsertionCursor::positionCursor(Point point)
{
    const auto y = static_cast<float>(point.y);
    const System* system = m_score->systemFrom(y);
    if (system == nullptr)
        return;
    const LMStaff* staff = m_score->closestStaffInSystem(*system, y);
    if (staff == nullptr)
        return;
    const int32_t measure = ScoreView::findMeasureFromOnSystem(static_cast<float>(point.x), *system);
    const float beat = m_score->getBeatPosFromXInMeasure(static_cast<float>(point.x), measure);
    repositionCursorOnStaffAtMeasureAtBeat(
        *staff, measure, Navigation::beatFromClick(beat, m_navigation->getBeatMax(measure)));
}

void InsertionCursor::scoreInsertRest() { m_entry->autoRest(); }

void InsertionCursor::scoreAccidentalUp() { m_entry->rotateAccidental(1); }

void InsertionCursor::scoreAccidentalDown() { m_entry->rotateAccidental(-1); }

void InsertionCursor::dragVABar(Point point)
{
    m_dragging = true;
    m_bar.setSelected(true);
    m_lastDrag = {point.x + dragOffset, point.y};
    positionCursor(m_lastDrag);
}

void InsertionCursor::dragTo(Point point)
{
    if (!m_dragging)
        return;
    const Point at {point.x + dragOffset, point.y};
    if (at == m_lastDrag)
        return;
    m_lastDrag = at;
    positionCursor(at);
}

void InsertionCursor::endDrag(Point point)
{
    if (!m_dragging)
        return;
    dragTo(point);
    m_dragging = false;
    m_bar.setSelected(false);
    // The held look is drawn over once more.
    m_score->setNeedsDisplayInRect(m_bar.bounds());
    setCursor();
}

bool InsertionCursor::checkPageBoundaries(PageDisplay& display, int32_t& page, Point& mouse) const
{
    const auto& pages = m_score->pageList();
    if (!display.multiPageDisplay() || page < 0 || static_cast<std::size_t>(page) >= pages.size())
        return false;
    if (mouse.x < 0.0) {
        if (page == 0)
            return false;
        display.multiPageSlide(-1);
        page = display.cPage();
        mouse.x = pages[static_cast<std::size_t>(page)]->pageWidth() - 4.0;
        return true;
    }
    if (mouse.x > pages[static_cast<std::size_t>(page)]->pageWidth()) {
        if (static_cast<std::size_t>(page) + 1 >= pages.size())
            return false;
        display.multiPageSlide(1);
        page = display.cPage();
        mouse.x = 4.0;
        return true;
    }
    return false;
}

void InsertionCursor::redrawBar() const
{
    if (m_placed)
        m_score->setNeedsDisplayInRect(m_bar.bounds());
}

void InsertionCursor::drawVABar(Canvas& canvas, Drawer& drawer) const
{
    if (!m_controls->alignmentOn() || !m_placed)
        return;
    VABar::Look look;
    look.beat = m_score->fields().beatCounter;
    look.tuplet = m_controls->getTuplet();
    look.lumoraStaff =
        m_score->isLumoraScore() || (m_bar.currentStaff() != nullptr && m_bar.currentStaff()->isLumoraStaff());
    look.ownScorePlaying = m_score->isBeingPlayed();
    m_bar.drawVABar(canvas, drawer, look);
}

bool InsertionCursor::checkVABox(Point point)
{
    if (!m_controls->alignmentOn() || !m_placed)
        return false;
    switch (m_bar.boxAt(point)) {
    case VABar::Box::none: return false;
    case VABar::Box::up: m_navigation->shiftVAUp(); break;
    case VABar::Box::down: m_navigation->shiftVADown(); break;
    case VABar::Box::back: m_navigation->scoreStepBack(); break;
    case VABar::Box::rest: scoreInsertRest(); break;
    case VABar::Box::undo: m_score->undoer().undoLast(); break;
    case VABar::Box::sharp: scoreAccidentalUp(); break;
    case VABar::Box::flat: scoreAccidentalDown(); break;
    case VABar::Box::grab:
        // The page view feeds the drag its moves until the release.
        dragVABar(point);
        return true;
    }
    setCursor();
    return true;
}

}  // namespace tessarel
