/*
 * Keeps the selection rectangles of a score, paints them and asks the page display to refresh the
 * areas they cover. Rectangles and their pages sit in parallel slots: those below m_numRects are
 * completed, and during a drag the slot at m_numRects holds the moving band. A drag runs through
 * beginEditRect, then drawEditRect for each new point, then endEditRect. The edit mode lives in
 * the score view and decides what drawAllEditRects paints. Other methods mark the images of the
 * score's edit list as selected or not, and some of them derive a rectangle from those images.
 */
#include "document/SelectionDisplay.h"

#include <algorithm>

#include "document/PageDisplay.h"
#include "document/ScoreView.h"
#include "model/core/LMImage.h"
#include "model/pages/Page.h"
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

// Returns false and changes nothing once maxCompleted rectangles are held. Otherwise the band
// takes the next slot: with two completed, it goes into slot 2 and the count stays at 2 until
// endEditRect.
bool SelectionDisplay::beginEditRect(Point start, int32_t page)
{
    if (m_numRects >= maxCompleted)
        return false;
    m_startPoint = start;
    score().setEditMode(RubberBand);
    m_pageList[static_cast<std::size_t>(m_numRects)] = page;
    // drawEditRect joins the slot's old rectangle to the area it refreshes, so a leftover from an
    // earlier selection must be cleared first. The page is set above because that call reads it
    // too.
    m_rectList[static_cast<std::size_t>(m_numRects)] = Rect {};
    drawEditRect(start);
    return true;
}

// The start point stays fixed and the band may be dragged in any direction: from (50, 40) to (30,
// 70) gives origin (30, 40), width 20 and height 30.
void SelectionDisplay::drawEditRect(Point point)
{
    const auto slot = static_cast<std::size_t>(m_numRects);
    const Rect old = m_rectList[slot];
    // Files keep the band in single precision, so it is taken so here too.
    const auto single = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    const double x0 = single(std::min(m_startPoint.x, point.x));
    const double y0 = single(std::min(m_startPoint.y, point.y));
    // Width and height are measured from the already rounded origin, so they belong to the corner
    // that is stored.
    m_rectList[slot] = Rect {x0, y0, single(std::max(m_startPoint.x, point.x) - x0),
        single(std::max(m_startPoint.y, point.y) - y0)};
    // The old band is refreshed along with the new one, or a shrinking band would leave its former
    // edge on the page. The extra unit on each side covers the frame line, half of which falls
    // outside the rectangle.
    m_display.doCacheOnPage(old.united(m_rectList[slot]).insetBy(-1.0, -1.0), m_pageList[slot]);
}

void SelectionDisplay::endEditRect()
{
    // Raising the count is what turns the band into a completed rectangle, so this must follow a
    // beginEditRect that returned true.
    ++m_numRects;
    score().setEditMode(RectsShown);
}

// Slot 0 is the starting area whatever its page and even when the count is 0; the page test
// applies from slot 1 on.
Rect SelectionDisplay::unionOnPage(int32_t page) const
{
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
    // Only the count is reset, after the loop that needs it. The rectangles stay in their slots.
    m_numRects = 0;
}

void SelectionDisplay::removeEditRectAndReset()
{
    // This has to run before slot 0 is cleared, since it refreshes the areas by reading the stored
    // rectangles.
    undrawEditRect();
    m_rectList[0] = Rect {};
    const int32_t mode = score().editMode();
    if (mode == RangeComplete)
        m_display.updateCache();
    // A range that has been started survives the reset; every other mode goes back to None.
    if (mode != RangeStarted)
        score().setEditMode(None);
}

// Hands over the selected area and forgets it, so a second call in a row returns an empty
// rectangle. Unlike removeEditRectAndReset, it refreshes nothing on the page.
Rect SelectionDisplay::calcEditRects(int32_t page)
{
    const Rect area = m_numRects > 0 ? unionOnPage(page) : m_rectList[0];
    m_numRects = 0;
    m_rectList[0] = Rect {};
    if (score().editMode() != RangeStarted)
        score().setEditMode(None);
    return area;
}

// Marks the whole edit list, whichever page an image is on, but refreshes only the area of the
// rectangles. The flags are set first so that the refresh can show them.
void SelectionDisplay::grayNotes(int32_t page)
{
    for (const auto& image : score().editList())
        image->setIsSelected(true);
    m_display.doCacheOnPage(unionOnPage(page).insetBy(-1.0, -1.0), page);
}

// Changes the flags only; the caller has to refresh the page for the change to be seen. The same
// holds for regrayNotes.
void SelectionDisplay::ungrayNotes()
{
    for (const auto& image : score().editList())
        image->setIsSelected(false);
}

void SelectionDisplay::regrayNotes()
{
    for (const auto& image : score().editList())
        image->setIsSelected(true);
}

// Replaces all rectangles by a single one around the edit list's images on this page. An empty
// list or a page out of range leaves everything as it was.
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
    for (std::size_t i = 1; i < list.size(); ++i) {
        const int32_t measure = list[i]->measureNum();
        // Both ends count: on a page with measures 5 to 8, an image in measure 8 widens the area
        // and one in measure 9 does not.
        if (measure >= first && measure <= last)
            area = area.united(list[i]->getEraseRect());
    }
    // The stored rectangle is 2 units smaller on each side than the area refreshed below, so its
    // frame lies within that area.
    m_rectList[0] = area.insetBy(2.0, 2.0);
    m_numRects = 1;
    m_pageList[0] = page;
    score().setEditMode(RectsShown);
    m_display.doCacheOnPage(area, page);
}

void SelectionDisplay::unShowSelectedNotes()
{
    removeEditRectAndReset();
    Rect area;
    for (const auto& image : score().editList()) {
        image->setIsSelected(false);
        area = area.united(image->getEraseRect());
    }
    // The area stays empty when the edit list is, and then there is nothing to refresh.
    if (!area.isEmpty())
        m_display.doCache(area);
}

void SelectionDisplay::selectEntirePage(int32_t page)
{
    const auto& pages = score().pageList();
    if (page < 0 || static_cast<std::size_t>(page) >= pages.size())
        return;
    const Page& shown = *pages[static_cast<std::size_t>(page)];
    // The rectangle covers the page from its origin to its full size and is stored as the only
    // completed one, so earlier rectangles no longer count.
    m_rectList[0] = Rect {0.0, 0.0, shown.pageWidth(), shown.pageHeight()};
    m_pageList[0] = page;
    m_numRects = 1;
    score().findImageFromRect(m_rectList[0]);
    graySelectedNotes(page);
    score().setEditMode(RectsShown);
}

void SelectionDisplay::fillEditRect(Canvas& canvas, const Rect& rect)
{
    // Saving and restoring the state keeps the fill colour from leaking into what the caller draws
    // next.
    canvas.saveState();
    // Translucent over the music, so the notes inside stay readable.
    canvas.setFillColor({0.2f, 0.2f, 0.4f, 0.1f});
    canvas.fillRect(rect);
    canvas.restoreState();
}

void SelectionDisplay::drawAllEditRects(Canvas& canvas, int32_t page) const
{
    const int32_t mode = score().editMode();
    if (mode != RectsShown && mode != RubberBand)
        return;
    // The last index is inclusive. With two completed rectangles, RubberBand paints slots 0 to 2,
    // the moving band among them, and RectsShown paints 0 and 1. With none completed, RectsShown
    // gives -1 and the loop does not run.
    const int32_t last = mode == RubberBand ? m_numRects : m_numRects - 1;
    const Colour& frame = score().preferences().selectionColour();
    for (int32_t i = 0; i <= last && i < slotCount; ++i) {
        if (pageAt(i) != page)
            continue;
        // The fill goes down before the frame, so the frame line stays on top of the tint.
        fillEditRect(canvas, rectAt(i));
        canvas.saveState();
        canvas.setStrokeColor({frame.red(), frame.green(), frame.blue(), frame.alpha()});
        canvas.setLineWidth(1.0);
        canvas.strokeRect(rectAt(i));
        canvas.restoreState();
    }
}

}  // namespace tessarel
