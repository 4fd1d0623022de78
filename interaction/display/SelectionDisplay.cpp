/*
 * Keeps the marks that show a score's selection on its pages: the swept rectangles, the band being
 * dragged and the arrows of the range tool. The score's edit mode ties these together, because the
 * drawing passes read it to decide whether rectangles, arrows or nothing appear. A sweep runs as
 * beginEditRect, then drawEditRect for each step, then endEditRect. The range marks stay in
 * m_range, and the arrows are worked out from them afresh whenever they are needed. Redrawing is
 * requested from the page display by area, while painting happens in the methods that are handed a
 * canvas.
 */
#include "interaction/display/SelectionDisplay.h"

#include <algorithm>

#include "interaction/display/PageDisplay.h"
#include "document/score/ScoreView.h"
#include "drawing/Drawer.h"
#include "model/core/LMImage.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/SinglePrecision.h"
#include "platform/graphics/Canvas.h"
#include "settings/Preferences.h"

namespace tessarel {

SelectionDisplay::SelectionDisplay(PageDisplay& display)
    : m_display(display)
{
}

ScoreView& SelectionDisplay::score() const
{
    return m_display.score();
}

Rect SelectionDisplay::lastRect() const
{
    return m_numRects > 0 ? rectAt(m_numRects - 1) : Rect {};
}

bool SelectionDisplay::beginEditRect(Point start, int32_t page)
{
    // The band needs a slot of its own after the completed rectangles. With 126 completed it takes
    // slot 126, the next one takes slot 127 as long as only 127 are allowed; at 127 completed the
    // press is refused before the start point or the edit mode changes.
    if (m_numRects >= maxCompleted)
        return false;
    m_startPoint = start;
    score().setEditMode(RubberBand);
    // The page and the cleared rectangle must be in the slot before drawEditRect runs. It redraws
    // on the slot's page and joins the slot's old contents with the new band, so a rectangle left
    // from an earlier sweep would widen the redraw.
    m_pageList[static_cast<std::size_t>(m_numRects)] = page;
    m_rectList[static_cast<std::size_t>(m_numRects)] = Rect {};
    drawEditRect(start);
    return true;
}

void SelectionDisplay::drawEditRect(Point point)
{
    const auto slot = static_cast<std::size_t>(m_numRects);
    const Rect old = m_rectList[slot];
    // Files keep the band in single precision, so it is taken so here too.
    const double x0 = singlePrecision(std::min(m_startPoint.x, point.x));
    const double y0 = singlePrecision(std::min(m_startPoint.y, point.y));
    // The smaller coordinate on each axis is the origin, so the drag may go either way: a start at
    // (100, 50) and a pointer at (40, 90) give x 40, y 50, width 60 and height 40. The size is
    // measured from the origin after its conversion and then converted itself.
    m_rectList[slot] = Rect {x0, y0, singlePrecision(std::max(m_startPoint.x, point.x) - x0),
        singlePrecision(std::max(m_startPoint.y, point.y) - y0)};
    // The old and the new band are redrawn together, so a shrinking band leaves no trace. The
    // extra point on each side covers the half of the 1-point frame that lies outside the
    // rectangle.
    m_display.doCacheOnPage(old.united(m_rectList[slot]).insetBy(-1.0, -1.0), m_pageList[slot]);
}

void SelectionDisplay::endEditRect()
{
    // Raising the count turns the band's slot into a completed rectangle without copying it; the
    // next sweep gets the slot after it.
    ++m_numRects;
    score().setEditMode(RectsShown);
}

Rect SelectionDisplay::unionOnPage(int32_t page) const
{
    // With a count of 0 the loop does not run and slot 0 is returned as it stands, so a stale
    // rectangle there would still reach the callers unless it has been cleared.
    Rect area = m_rectList[0];
    for (int32_t i = 1; i < m_numRects; ++i)
        if (pageAt(i) == page)
            area = area.united(rectAt(i));
    return area;
}

void SelectionDisplay::undrawEditRect()
{
    // Each rectangle is redrawn on its own page, which is what the multi-page
    // document view does and what a single page needs of its own rectangles.
    for (int32_t i = 0; i < m_numRects; ++i)
        m_display.doCacheOnPage(rectAt(i).insetBy(-1.0, -1.0), pageAt(i));
    m_numRects = 0;
}

void SelectionDisplay::removeEditRectAndReset()
{
    // Runs first because it needs the count and the rectangles to know what to redraw. It resets
    // the count alone, so slot 0 is cleared separately.
    undrawEditRect();
    m_rectList[0] = Rect {};
    const int32_t mode = score().editMode();
    if (mode == RangeComplete)
        clearScoreArrows();
    // A range that waits for its end survives the reset, since scoreArrowsOnPage shows the lone
    // start arrow only while that mode lasts.
    if (mode != RangeStarted)
        score().setEditMode(None);
}

Rect SelectionDisplay::calcEditRects(int32_t page)
{
    // The area has to be taken before the count and slot 0 are cleared. Unlike
    // removeEditRectAndReset, this asks for no redraw, neither of rectangles nor of range arrows;
    // that is left to the caller.
    const Rect area = m_numRects > 0 ? unionOnPage(page) : m_rectList[0];
    m_numRects = 0;
    m_rectList[0] = Rect {};
    if (score().editMode() != RangeStarted)
        score().setEditMode(None);
    return area;
}

// Flags the whole edit list, whichever page an object stands on, but redraws only the area of the
// rectangles, grown by a point for their frame.
void SelectionDisplay::grayNotes(int32_t page)
{
    for (const auto& image : score().editList())
        image->setIsSelected(true);
    m_display.doCacheOnPage(unionOnPage(page).insetBy(-1.0, -1.0), page);
}

void SelectionDisplay::ungrayNotes()
{
    for (const auto& image : score().editList())
        image->setIsSelected(false);
}

// Sets the flags without asking for a redraw, so the caller has to request one if the change is to
// show at once.
void SelectionDisplay::regrayNotes()
{
    for (const auto& image : score().editList())
        image->setIsSelected(true);
}

// Replaces the swept rectangles with a single one in slot 0, built from the objects' erase
// rectangles. An empty edit list or a page index outside the score leaves everything as it was,
// the flags included.
void SelectionDisplay::showSelectedNotes(int32_t page)
{
    const auto& list = score().editList();
    if (list.empty())
        return;
    const auto& pages = score().pageList();
    if (page < 0 || static_cast<std::size_t>(page) >= pages.size())
        return;
    const Page& shown = *pages[static_cast<std::size_t>(page)];
    const int32_t first = shown.firstMeasure();
    const int32_t last = shown.lastMeasure();
    for (const auto& image : list)
        image->setIsSelected(true);
    // The first object counts wherever it stands.
    Rect area = list.front()->getEraseRect();
    // Later objects widen the rectangle only if their measure lies on the page. On a page with
    // measures 9 to 16, one in measure 16 is joined and one in measure 17 is not, though both are
    // flagged as selected.
    for (std::size_t i = 1; i < list.size(); ++i) {
        const int32_t measure = list[i]->measureNum();
        if (measure >= first && measure <= last)
            area = area.united(list[i]->getEraseRect());
    }
    // The rectangle shown is 2 points smaller on each side than the objects' area: 100 by 50
    // becomes 96 by 46. The redraw below keeps the full area, because the objects themselves
    // change their look too.
    m_rectList[0] = area.insetBy(2.0, 2.0);
    m_numRects = 1;
    m_pageList[0] = page;
    score().setEditMode(RectsShown);
    m_display.doCacheOnPage(area, page);
}

void SelectionDisplay::unShowSelectedNotes()
{
    // This deals with the rectangles and the edit mode. The loop below then gathers the objects'
    // own areas, which can reach beyond the rectangle showSelectedNotes made smaller.
    removeEditRectAndReset();
    Rect area;
    for (const auto& image : score().editList()) {
        image->setIsSelected(false);
        area = area.united(image->getEraseRect());
    }
    // With an empty edit list the area stays empty and no further redraw is requested.
    if (!area.isEmpty())
        m_display.doCache(area);
}

void SelectionDisplay::selectEntirePage(int32_t page)
{
    const auto& pages = score().pageList();
    if (page < 0 || static_cast<std::size_t>(page) >= pages.size())
        return;
    const Page& shown = *pages[static_cast<std::size_t>(page)];
    // The rectangle, its page and the count are stored before graySelectedNotes, which redraws a
    // union that begins with slot 0. The search comes before it as well, since graying goes
    // through the edit list.
    m_rectList[0] = Rect {0.0, 0.0, shown.pageWidth(), shown.pageHeight()};
    m_pageList[0] = page;
    m_numRects = 1;
    score().findImageFromRect(m_rectList[0]);
    graySelectedNotes(page);
    score().setEditMode(RectsShown);
}

void SelectionDisplay::fillEditRect(Canvas& canvas, const Rect& rect)
{
    // Saving and restoring the state keeps the fill colour from carrying over into what the caller
    // draws next.
    canvas.saveState();
    canvas.setFillColor(selColor);
    canvas.fillRect(rect);
    canvas.restoreState();
}

void SelectionDisplay::drawAllEditRects(Canvas& canvas, int32_t page) const
{
    const int32_t mode = score().editMode();
    if (mode != RectsShown && mode != RubberBand)
        return;
    // A dragged band sits just past the completed rectangles: with 2 completed, slots 0 to 2 are
    // drawn during a drag and slots 0 and 1 otherwise. The loop's second bound keeps the index
    // inside the array.
    const int32_t last = mode == RubberBand ? m_numRects : m_numRects - 1;
    const Colour& frame = score().preferences().selectionColour();
    for (int32_t i = 0; i <= last && i < slotCount; ++i) {
        if (pageAt(i) != page)
            continue;
        fillEditRect(canvas, rectAt(i));
        canvas.saveState();
        canvas.setStrokeColor({frame.red(), frame.green(), frame.blue(), frame.alpha()});
        canvas.setLineWidth(1.0);
        canvas.strokeRect(rectAt(i));
        canvas.restoreState();
    }
}

// ---- Pop-up edit menus -----------------------------------------------------------------------

void SelectionDisplay::showEditMenuAfter(int32_t mode, Point point, int32_t page)
{
    if (score().editList().empty())
        return;
    // The user's choice is read at each selection, so turning pop-ups off
    // takes effect with the next one.
    m_menus.setShouldShowPopups(score().preferences().shouldShowPopups());
    // The tools' modes: 2 selects, 3 selects a range.
    if (mode == 2) {
        const Rect beside = m_numRects > 0 ? lastRect() : Rect {point.x, point.y, 2.0, 2.0};
        m_menus.showEditMenuAt(beside, page);
    } else if (mode == 3 && score().editMode() == RangeComplete) {
        // The rectangle is centred on the point from side to side: a release at x 200 gives x 190
        // to 210.
        m_menus.showEditMenu2At(Rect {point.x - 10.0, point.y, 20.0, 24.0}, page);
    }
}

// ---- Range arrows ----------------------------------------------------------------------------

namespace {

// Arrows stand 20 points inside the staves they span and 20 points outside a
// system's first or last barline when the range runs on beyond it.
constexpr float selectionDisplayArrowInset = 20.0f;

// Only the end arrow in multi-page display can arrive here without a staff, as the other arrows
// are dropped first. The height then counts from 0, which puts the top at 20.
float selectionDisplayTop(const LMStaff* upper)
{
    return (upper != nullptr ? upper->top() : 0.0f) + selectionDisplayArrowInset;
}

float selectionDisplayBottom(const LMStaff& lower)
{
    return lower.y1() - selectionDisplayArrowInset;
}

// The system's first staff gives its left and right edge.
float selectionDisplayLeft(const System& system)
{
    const LMStaff* first = system.staffAt(0);
    // A first staff running from x 60 to 540 puts the arrows at 40 on the left and 560 on the
    // right.
    return (first != nullptr ? first->x1() : 0.0f) - selectionDisplayArrowInset;
}

float selectionDisplayRight(const System& system)
{
    const LMStaff* first = system.staffAt(0);
    return (first != nullptr ? first->x2() : 0.0f) + selectionDisplayArrowInset;
}

}  // namespace

// Finds the page by identity: the score names the page object that holds the measure, and its
// place in the page list is the index. The result is -1 when no page holds the measure, which
// equals no valid index.
int32_t SelectionDisplay::pageIndexOf(int32_t measure) const
{
    const Page* holder = score().findPageOfMeasure(measure);
    if (holder == nullptr)
        return -1;
    const auto& pages = score().pageList();
    for (std::size_t index = 0; index < pages.size(); ++index)
        if (pages[index].get() == holder)
            return static_cast<int32_t>(index);
    return -1;
}

void SelectionDisplay::drawScoreArrow(int32_t endMNum, int32_t endStaffNum, float endX)
{
    // Only the end marks change here; the start marks are set through rangeMarks(). They must be
    // stored before the redraw, since the arrows are computed from them at drawing time.
    m_range.endMNum = endMNum;
    m_range.endStaffNum = endStaffNum;
    m_range.endX = endX;
    m_display.updateCache();
}

void SelectionDisplay::drawScoreArrow(Point point)
{
    const auto x = static_cast<float>(point.x);
    const auto y = static_cast<float>(point.y);
    const int32_t measure = score().findMeasureFromCoords(x, y);
    const LMStaff* staff = score().closestStaff(y);
    // Without a staff near the point the end mark falls back to staff number 0. The x is kept as
    // given and not moved to a barline or note.
    drawScoreArrow(measure, staff != nullptr ? staff->gStaffNum() : 0, x);
}

std::vector<SelectionDisplay::ScoreArrow> SelectionDisplay::scoreArrowsOnPage(int32_t page) const
{
    switch (score().editMode()) {
    case RangeStarted: return drawStartScoreArrow(page);
    case RangeComplete: return drawAllScoreArrows(page);
    default: return {};
    }
}

// In multi-page display the arrow appears only on the page that holds the start measure. A single
// page also shows it for a range begun on an earlier page, moved to the left edge of its first
// system; a start after the page's last measure shows nothing.
std::vector<SelectionDisplay::ScoreArrow> SelectionDisplay::drawStartScoreArrow(int32_t page) const
{
    const auto& pages = score().pageList();
    if (page < 0 || static_cast<std::size_t>(page) >= pages.size())
        return {};
    const System* system = nullptr;
    float x = m_range.startX;
    if (m_display.multiPageDisplay()) {
        if (pageIndexOf(m_range.startMNum) != page)
            return {};
        system = score().findSystemFromMeasure(m_range.startMNum);
    } else {
        if (page != m_display.cPage())
            return {};
        const Page& shown = *pages[static_cast<std::size_t>(page)];
        if (m_range.startMNum > shown.lastMeasure())
            return {};
        if (m_range.startMNum < shown.firstMeasure()) {
            system = shown.systemFromMeasure(shown.firstMeasure());
            if (system != nullptr)
                x = selectionDisplayLeft(*system);
        } else {
            system = shown.systemFromMeasure(m_range.startMNum);
        }
    }
    if (system == nullptr)
        return {};
    // No end staff is known yet: the arrow spans the start staff alone.
    const LMStaff* upper = system->closestGStaffBelow(m_range.startStaffNum);
    if (upper == nullptr)
        return {};
    return {{ScoreArrow::Kind::Start, x, selectionDisplayTop(upper), selectionDisplayBottom(*upper)}};
}

std::vector<SelectionDisplay::ScoreArrow> SelectionDisplay::drawAllScoreArrows(int32_t page) const
{
    const auto& pages = score().pageList();
    if (page < 0 || static_cast<std::size_t>(page) >= pages.size())
        return {};
    if (!m_display.multiPageDisplay())
        return page == m_display.cPage() ? singlePageArrows() : std::vector<ScoreArrow> {};

    const Page& shown = *pages[static_cast<std::size_t>(page)];
    // The page is compared with the pages of both ends. With the start on page 1 and the end on
    // page 3, page 1 gets the start arrow and a continuation on the right, page 2 a continuation
    // on each side, and page 3 the end arrow and a continuation on the left. When both ends share
    // a page, neither continuation test holds.
    const int32_t s = pageIndexOf(m_range.startMNum);
    const int32_t e = pageIndexOf(m_range.endMNum);
    const int32_t p = page;
    std::vector<ScoreArrow> arrows;
    // An arrow on a system that shows both the upper and the lower staff of the range.
    const auto spanning = [this, &arrows](const System* system, ScoreArrow::Kind kind, float x, bool needUpper) {
        if (system == nullptr)
            return;
        const LMStaff* upper = system->closestGStaffBelow(m_range.startStaffNum);
        const LMStaff* lower = system->closestGStaffAbove(m_range.endStaffNum);
        if (lower == nullptr || (needUpper && upper == nullptr))
            return;
        arrows.push_back({kind, x, selectionDisplayTop(upper), selectionDisplayBottom(*lower)});
    };
    if (s == p)
        spanning(score().findSystemFromMeasure(m_range.startMNum), ScoreArrow::Kind::Start, m_range.startX, true);
    if (p == e)
        spanning(score().findSystemFromMeasure(m_range.endMNum), ScoreArrow::Kind::End, m_range.endX, false);
    if (s < p && p <= e) {
        const System* first = shown.systemFromMeasure(shown.firstMeasure());
        if (first != nullptr)
            spanning(first, ScoreArrow::Kind::Continue, selectionDisplayLeft(*first), true);
    }
    if (s <= p && p < e) {
        const System* last = shown.systemFromMeasure(shown.lastMeasure());
        if (last != nullptr)
            spanning(last, ScoreArrow::Kind::Continue, selectionDisplayRight(*last), true);
    }
    return arrows;
}

std::vector<SelectionDisplay::ScoreArrow> SelectionDisplay::singlePageArrows() const
{
    const auto& pages = score().pageList();
    const int32_t current = m_display.cPage();
    if (current < 0 || static_cast<std::size_t>(current) >= pages.size())
        return {};
    const Page& shown = *pages[static_cast<std::size_t>(current)];
    // The range misses the page if it starts after the last measure or ends before the first. This
    // takes the start mark to be the earlier of the two.
    if (m_range.startMNum > shown.lastMeasure() || m_range.endMNum < shown.firstMeasure())
        return {};
    const System* startSystem = nullptr;
    float startX = m_range.startX;
    // An end that lies off the page is moved to the page's edge. For measures 3 to 20 on a page
    // holding 9 to 16, the start arrow stands left of the first system and the end arrow right of
    // the last.
    if (m_range.startMNum < shown.firstMeasure()) {
        startSystem = shown.systemFromMeasure(shown.firstMeasure());
        if (startSystem != nullptr)
            startX = selectionDisplayLeft(*startSystem);
    } else {
        startSystem = shown.systemFromMeasure(m_range.startMNum);
    }
    const System* endSystem = nullptr;
    float endX = m_range.endX;
    if (m_range.endMNum > shown.lastMeasure()) {
        endSystem = shown.systemFromMeasure(shown.lastMeasure());
        if (endSystem != nullptr)
            endX = selectionDisplayRight(*endSystem);
    } else {
        endSystem = shown.systemFromMeasure(m_range.endMNum);
    }
    if (startSystem == nullptr)
        return {};
    const LMStaff* upper = startSystem->closestGStaffBelow(m_range.startStaffNum);
    if (upper == nullptr)
        return {};
    const LMStaff* lower = startSystem->closestGStaffAbove(m_range.endStaffNum);
    std::vector<ScoreArrow> arrows;
    // Within one system both arrows share the same top and bottom. Across two systems each arrow
    // takes its height from the staves of its own system.
    if (startSystem == endSystem) {
        if (lower != nullptr) {
            const float top = selectionDisplayTop(upper);
            const float bottom = selectionDisplayBottom(*lower);
            arrows.push_back({ScoreArrow::Kind::Start, startX, top, bottom});
            arrows.push_back({ScoreArrow::Kind::End, endX, top, bottom});
        }
        return arrows;
    }
    if (lower != nullptr)
        arrows.push_back({ScoreArrow::Kind::Start, startX, selectionDisplayTop(upper), selectionDisplayBottom(*lower)});
    if (endSystem != nullptr) {
        const LMStaff* endUpper = endSystem->closestGStaffBelow(m_range.startStaffNum);
        const LMStaff* endLower = endSystem->closestGStaffAbove(m_range.endStaffNum);
        if (endUpper != nullptr && endLower != nullptr)
            arrows.push_back(
                {ScoreArrow::Kind::End, endX, selectionDisplayTop(endUpper), selectionDisplayBottom(*endLower)});
    }
    return arrows;
}

void SelectionDisplay::drawScoreArrows(Canvas& canvas, Drawer& drawer, int32_t page) const
{
    // The list depends on the edit mode, so outside the two range modes it is empty and the canvas
    // is left untouched.
    const std::vector<ScoreArrow> arrows = scoreArrowsOnPage(page);
    if (arrows.empty())
        return;
    canvas.saveState();
    canvas.setStrokeColor(drawer.tolvekColor());
    canvas.setFillColor(drawer.tolvekColor());
    for (const ScoreArrow& arrow : arrows) {
        switch (arrow.kind) {
        case ScoreArrow::Kind::Start: drawer.PSStartArrow(canvas, arrow.x, arrow.top, arrow.bottom); break;
        case ScoreArrow::Kind::End: drawer.PSEndArrow(canvas, arrow.x, arrow.top, arrow.bottom); break;
        case ScoreArrow::Kind::Continue: drawer.PSContinueArrow(canvas, arrow.x, arrow.top, arrow.bottom); break;
        }
    }
    canvas.restoreState();
}

// Takes the arrows from the marks alone and not from the edit mode, so the areas come out the same
// whatever mode the score is in.
void SelectionDisplay::clearScoreArrows()
{
    if (m_display.multiPageDisplay())
        m_display.updateCache();
    // Where the single page draws them: the start arrow reaches 5 points left
    // of its bar, the end arrow 15, each 10 points past its ends.
    for (const ScoreArrow& arrow : singlePageArrows()) {
        // With y running upwards, the rectangle begins below the arrow's bottom. A start arrow at
        // x 100 from top 500 to bottom 400 gives x 95 to 115 and y 390 to 510; an end arrow there
        // covers x 85 to 105.
        const double left = arrow.kind == ScoreArrow::Kind::End ? arrow.x - 15.0 : arrow.x - 5.0;
        m_display.doCacheOnPage(
            Rect {left, arrow.bottom - 10.0, 20.0, static_cast<double>(arrow.top - arrow.bottom) + 20.0},
            m_display.cPage());
    }
}

}  // namespace tessarel
