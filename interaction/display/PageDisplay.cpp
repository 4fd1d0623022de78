/*
 * Works out which page of a score is current, at what scale and where it stands in the view, and
 * gathers the areas to redraw. It has two modes: one page at a time, or all pages in a strip from
 * left to right with their bottoms aligned. Scale, mode and cursor live in the score, and each
 * page view holds its start along the strip and the cursor values it was left with. Redraw
 * requests are gathered per page in page points, y upwards, until takeViewInvalidations turns them
 * into view rectangles, y downwards. A page change must store the old page's values before moving
 * the cursor.
 */
#include "interaction/display/PageDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "document/follower/GFWDWindows.h"
#include "document/files/PageViewState.h"
#include "document/score/ScoreView.h"
#include "model/core/LMImage.h"
#include "model/pages/Page.h"
#include "model/text/LMText.h"

namespace tessarel {

namespace {

// Pages of a damaged file may claim any size; past this a page could not be
// scrolled through, let alone drawn.
constexpr double pageDisplayLargestSide = 20000.0;

double pageDisplaySide(double side, double fallback)
{
    // NaN, infinity, 0 and negative sides take the fallback; a side of 50000 is cut to 20000.
    return std::isfinite(side) && side > 0.0 ? std::min(side, pageDisplayLargestSide) : fallback;
}

Size pageDisplayPageSize(const ScoreView& score, int32_t page, const Rect& fallback)
{
    const auto& pages = score.pageList();
    // A page number outside the list gets the fallback size, so callers need not check it first.
    if (page < 0 || static_cast<std::size_t>(page) >= pages.size())
        return {fallback.width, fallback.height};
    const Page& held = *pages[static_cast<std::size_t>(page)];
    return {pageDisplaySide(held.pageWidth(), fallback.width), pageDisplaySide(held.pageHeight(), fallback.height)};
}

// Whole pixels covering the rectangle, so that no antialiased edge is left behind.
Rect pageDisplayRoundOut(const Rect& rect)
{
    // Left and top go down and right and bottom go up: 10.4 to 20.2 becomes 10 to 21.
    const double left = std::floor(rect.x);
    const double top = std::floor(rect.y);
    return {left, top, std::ceil(rect.maxX()) - left, std::ceil(rect.maxY()) - top};
}

}  // namespace

float PageDisplay::scaleConvert(int32_t item)
{
    if (item < 0)
        item = 0;
    // Steps of an eighth: item 0 is 0.25, item 6 is 1.0 and item 14 is 2.0. Then come 2.25 for 15
    // and 2.5 for everything above; negative items count as 0.
    if (item < 15)
        return 0.25f + 0.125f * static_cast<float>(item);
    return item == 15 ? 2.25f : 2.5f;
}

float PageDisplay::clampScale(float scale)
{
    // NaN must be caught here, since comparisons with it are false and std::clamp would hand it
    // on.
    if (!std::isfinite(scale) || scale <= 0.0f)
        return 1.0f;
    return std::clamp(scale, minScale, maxScale);
}

PageDisplay::PageDisplay(ScoreView& score)
    : m_score(score)
{
    m_score.addMissingPageViews();
    // A file may keep any number as its scale; only a sane one is shown.
    m_score.fields().pageScale = clampScale(m_score.fields().pageScale);
    if (multiPageDisplay())
        loadMultiPages();
}

int32_t PageDisplay::pageCount() const
{
    return static_cast<int32_t>(m_score.pageList().size());
}

Rect PageDisplay::docRect() const
{
    const Rect& rect = m_score.docRect();
    // The origin is dropped: the answer starts at 0, 0 wherever the score's own rectangle lies.
    return {0.0, 0.0, pageDisplaySide(rect.width, Page::defaultWidth), pageDisplaySide(rect.height, Page::defaultHeight)};
}

// ---- Scale ---------------------------------------------------------------------------------

float PageDisplay::pageScale() const
{
    return m_score.fields().pageScale;
}

Rect PageDisplay::pageRect() const
{
    // Made from the page each time rather than multiplied by every ratio, so
    // that a run of scale changes back to 1.0 gives the page's own frame again.
    const Size size = pageDisplayPageSize(m_score, cPage(), docRect());
    const double scale = pageScale();
    return {0.0, 0.0, size.width * scale, size.height * scale};
}

void PageDisplay::newScale(float scale)
{
    // Clamped before the comparison, so asking for more than the largest scale while already there
    // changes nothing and requests no redraw.
    scale = clampScale(scale);
    if (scale == pageScale())
        return;
    m_score.fields().pageScale = scale;
    if (!multiPageDisplay()) {
        // Only the view of the current page is scaled. The others catch up in checkScale when they
        // are shown; on the strip the views stay at 1.0 and the display applies the scale.
        if (PageViewState* view = m_score.cPageView(cPage()))
            view->setPageScale(scale);
    }
    flushCache();
}

void PageDisplay::loadPageScale()
{
    const float scale = pageScale();
    if (scale == 1.0f)
        return;
    if (!multiPageDisplay()) {
        if (PageViewState* view = m_score.cPageView(cPage()))
            view->setPageScale(scale);
    }
}

void PageDisplay::checkScale()
{
    if (multiPageDisplay())
        return;
    PageViewState* view = m_score.cPageView(cPage());
    // The view may still have the scale of its last showing, because newScale reaches only the
    // page that was current at the time.
    if (view != nullptr && view->scale() != pageScale()) {
        view->setPageScale(pageScale());
        flushCache();
    }
}

void PageDisplay::resetScaleOnAllPagesTo(float scale)
{
    scale = clampScale(scale);
    for (const auto& view : m_score.pageViewList())
        view->setPageScale(scale);
}

void PageDisplay::savePageScale()
{
    // Must be paired with restorePageScale: a second save before it would store the 1.0 set here
    // and lose the user's scale.
    m_score.fields().printPageScale = pageScale();
    if (pageScale() != 1.0f)
        newScale(1.0f);
}

void PageDisplay::restorePageScale()
{
    const float saved = m_score.fields().printPageScale;
    // 1.0 doubles as the mark for nothing to restore. It is set again below, so a second restore
    // does nothing.
    if (saved == 1.0f)
        return;
    newScale(saved);
    m_score.fields().printPageScale = 1.0f;
}

double PageDisplay::viewScaleOf(int32_t page) const
{
    (void)page;
    // Single-page display brings the page shown to the display's scale before
    // it is drawn; the strip carries the scale for all its pages.
    return pageScale();
}

// ---- Display mode --------------------------------------------------------------------------

bool PageDisplay::multiPageDisplay() const
{
    return m_score.fields().multiPageDisplay;
}

void PageDisplay::makeMultiPageDisplay()
{
    if (multiPageDisplay())
        return;
    const float scale = pageScale();
    // Brings the current view back to 1.0 while single-page display is still on, since newScale
    // leaves views alone once the mode has changed.
    newScale(1.0f);
    m_score.fields().multiPageDisplay = true;
    resetScaleOnAllPagesTo(1.0f);
    loadMultiPages();
    // Runs after the mode is set, so the scale goes to the strip only and the views keep 1.0;
    // scaling both would apply it twice.
    newScale(scale);
    // Needed even after newScale, which returns without a redraw when the scale was 1.0 all along.
    flushCache();
}

void PageDisplay::makeSinglePageDisplay()
{
    if (!multiPageDisplay())
        return;
    const float scale = pageScale();
    newScale(1.0f);
    m_score.fields().multiPageDisplay = false;
    // Now in single-page mode, so this also sets the scale on the current page's view.
    newScale(scale);
    checkScale();
    flushCache();
}

void PageDisplay::loadMultiPages()
{
    m_score.addMissingPageViews();
    const Rect fallback = docRect();
    float x = 0.0f;
    const auto& views = m_score.pageViewList();
    for (std::size_t k = 0; k < views.size(); ++k) {
        // Starts are unscaled points: pages 612, 612 and 792 wide start at 0, 612 and 1224. Views
        // and pages share their index, and the rising order is what the searches along the strip
        // depend on.
        views[k]->setMultiPageStartX(x);
        x += static_cast<float>(pageDisplayPageSize(m_score, static_cast<int32_t>(k), fallback).width);
    }
}

void PageDisplay::addSinglePageView()
{
    m_score.addMissingPageViews();
    if (m_score.pageViewList().size() < 2)
        return;
    // The starts are worked out afresh for every view, wherever the new page came in the row. With
    // fewer than two views there is nothing to line up.
    loadMultiPages();
}

// ---- Geometry ------------------------------------------------------------------------------

Size PageDisplay::documentSize() const
{
    const double scale = pageScale();
    if (!multiPageDisplay()) {
        const Rect frame = pageRect();
        return {frame.width, frame.height};
    }
    const Rect fallback = docRect();
    double width = 0.0;
    double height = 0.0;
    for (int32_t k = 0; k < pageCount(); ++k) {
        const Size size = pageDisplayPageSize(m_score, k, fallback);
        // The strip is as wide as all pages together and as high as the tallest; the scale is
        // applied once, to the sums.
        width += size.width;
        height = std::max(height, size.height);
    }
    // A score without pages still gets the size of one default page, so the view never shrinks to
    // nothing.
    if (pageCount() == 0)
        return {fallback.width * scale, fallback.height * scale};
    return {width * scale, height * scale};
}

Rect PageDisplay::pageFrame(int32_t page) const
{
    if (page < 0 || page >= pageCount())
        return {};
    const Size size = pageDisplayPageSize(m_score, page, docRect());
    const double scale = viewScaleOf(page);
    // In single-page display only the current page has a place; others answer an empty rectangle,
    // which callers take as not shown.
    if (!multiPageDisplay())
        return page == cPage() ? Rect {0.0, 0.0, size.width * scale, size.height * scale} : Rect {};
    const PageViewState* view = m_score.cPageView(page);
    const double startX = view != nullptr ? view->multiPageStartX() : 0.0;
    // Bottoms on the strip's bottom edge.
    const double top = documentSize().height - size.height * scale;
    return {startX * scale, top, size.width * scale, size.height * scale};
}

std::pair<int32_t, int32_t> PageDisplay::pagesIn(const Rect& viewRect) const
{
    if (!multiPageDisplay()) {
        const Rect frame = pageFrame(cPage());
        // The pair 0, -1 stands for no page, so a loop from first to last does not run.
        return !frame.isEmpty() && rectsMeetOpen(frame, viewRect) ? std::pair {cPage(), cPage()} : std::pair {0, -1};
    }
    // The strip is ordered left to right: a binary search finds the first page
    // ending after the area's left edge.
    const auto& views = m_score.pageViewList();
    const double scale = pageScale();
    int32_t low = 0;
    int32_t high = pageCount();
    while (low < high) {
        const int32_t middle = (low + high) / 2;
        const Rect frame = pageFrame(middle);
        if (frame.maxX() <= viewRect.x)
            low = middle + 1;
        else
            high = middle;
    }
    // Pages left of the area are now skipped, but a page may still miss it by height. The loop
    // below looks for the last page that meets it and stops at the first one starting beyond the
    // right edge.
    int32_t first = low;
    int32_t last = first - 1;
    for (int32_t k = first; k < pageCount() && k < static_cast<int32_t>(views.size()); ++k) {
        if (views[static_cast<std::size_t>(k)]->multiPageStartX() * scale >= viewRect.maxX())
            break;
        if (rectsMeetOpen(pageFrame(k), viewRect))
            last = k;
    }
    if (last < first)
        return {0, -1};
    // Drops leading pages that overlap the area sideways only. The loop ends in time because the
    // last page is known to meet it.
    while (first <= last && !rectsMeetOpen(pageFrame(first), viewRect))
        ++first;
    return {first, last};
}

PageViewState* PageDisplay::findPageViewInMulti(const Point& point) const
{
    if (!multiPageDisplay())
        return nullptr;
    PageViewState* found = nullptr;
    // The point is in unscaled strip points and its y is ignored. With starts at 0, 612 and 1224,
    // x = 700 finds the second view; x past the end finds the last, and x before the first start
    // finds none.
    const auto x = static_cast<float>(point.x);
    for (const auto& view : m_score.pageViewList()) {
        if (view == nullptr)
            continue;
        // The strip runs left to right: the first page starting past x ends the walk.
        if (view->multiPageStartX() > x)
            break;
        found = view.get();
    }
    return found;
}

bool PageDisplay::rectsMeetOpen(const Rect& a, const Rect& b)
{
    // Strict comparisons: rectangles that merely share an edge do not meet, so an area ending at
    // 612 leaves out the page starting there.
    return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
}

Rect PageDisplay::viewRectFromPage(int32_t page, const Rect& rect) const
{
    const Rect frame = pageFrame(page);
    if (frame.isEmpty())
        return {};
    const double scale = viewScaleOf(page);
    // The frame is scaled, so dividing gives the page's height in its own points, needed to turn y
    // round. On a page 792 high at scale 0.5 with its frame at 0, 0, the rectangle 100, 700, 50 x
    // 20 becomes 50, 36, 25 x 10.
    const double pageHeight = frame.height / scale;
    return pageDisplayRoundOut(
        {frame.x + rect.x * scale, frame.y + (pageHeight - rect.maxY()) * scale, rect.width * scale, rect.height * scale});
}

Rect PageDisplay::pageRectFromView(int32_t page, const Rect& rect) const
{
    const Rect frame = pageFrame(page);
    if (frame.isEmpty())
        return {};
    const double scale = viewScaleOf(page);
    const double pageHeight = frame.height / scale;
    // Undoes viewRectFromPage without its rounding: 50, 36, 25 x 10 gives 100, 700, 50 x 20 again.
    return {(rect.x - frame.x) / scale, pageHeight - (rect.maxY() - frame.y) / scale, rect.width / scale,
        rect.height / scale};
}

Rect PageDisplay::locatePage(int32_t page, const Rect& visible) const
{
    if (!multiPageDisplay() || page < 0 || page >= pageCount())
        return visible;
    Rect wanted = pageFrame(page);
    // Cut to the visible size while keeping the frame's left top corner, so a page larger than the
    // window shows from there.
    wanted.width = std::min(wanted.width, visible.width);
    // Taller than the window: its top edge at the top of the visible area.
    wanted.height = std::min(wanted.height, visible.height);
    return wanted;
}

// ---- Current page --------------------------------------------------------------------------

int PageDisplay::addHeaderTextToSelection()
{
    const Rect swept = m_selection.lastRect();
    if (swept.isEmpty())
        return 0;
    int added = 0;
    for (const auto& header : m_score.headerList()) {
        if (!header || !rectsMeetOpen(swept, header->bounds()))
            continue;
        // Fetched anew for each header and searched first, so text already selected is neither
        // added twice nor counted.
        const auto& selection = m_score.editList();
        if (std::find(selection.begin(), selection.end(), header) != selection.end())
            continue;
        m_score.appendToEditList(header);
        ++added;
    }
    return added;
}

int32_t PageDisplay::cPage() const
{
    return m_score.cPage();
}

void PageDisplay::jumpPage(int32_t page)
{
    if (page < 0 || page >= pageCount() || page == cPage())
        return;
    if (multiPageDisplay()) {
        multiPageSwitchTo(page);
        return;
    }
    // Leaving the page ends its texts' editing, their editor windows too.
    GFWDWindows::deselectTextOnPage(m_score, cPage());
    // Must come before setCursor: the values are filed under cPage(), which is the new page
    // afterwards.
    saveOldPageValues();
    m_score.setCursor(page, m_score.cMeasure());
    getNewPageValues();
    checkScale();
    // checkScale requests a redraw only when the scale differed, but the new page must be drawn in
    // any case.
    flushCache();
}

void PageDisplay::multiPageSlide(int32_t direction)
{
    if (!multiPageDisplay())
        return;
    // Stops at the first and last page without wrapping; directions other than -1 and 1 do
    // nothing.
    if (direction == -1 && cPage() >= 1)
        multiPageSwitchTo(cPage() - 1);
    else if (direction == 1 && cPage() < pageCount() - 1)
        multiPageSwitchTo(cPage() + 1);
}

void PageDisplay::multiPageSlideNoDisplay(int32_t direction, bool playing)
{
    if (!playing)
        multiPageSlide(direction);
}

void PageDisplay::multiPageSwitchTo(int32_t page)
{
    if (page < 0 || page >= pageCount() || page == cPage())
        return;
    // Same order as in jumpPage: store under the old page, move the cursor, then fetch for the new
    // one. No redraw is requested, since the strip already shows both pages.
    saveOldPageValues();
    m_score.setCursor(page, m_score.cMeasure());
    getNewPageValues();
}

void PageDisplay::saveOldPageValues()
{
    if (PageViewState* old = m_score.cPageView(cPage()))
        old->setPageValues(m_score.gStaffNumber(), m_score.cMeasure(), m_score.fields().beatCounter);
}

void PageDisplay::getNewPageValues()
{
    if (cPage() < 0 || cPage() >= pageCount())
        return;
    const Page& shown = *m_score.pageList()[static_cast<std::size_t>(cPage())];
    const PageViewState* view = m_score.cPageView(cPage());
    // A page never visited keeps the start of its first measure.
    if (view != nullptr && view->cMeasure() >= shown.firstMeasure() && view->cMeasure() <= shown.lastMeasure()) {
        m_score.setCursor(cPage(), view->cMeasure());
        m_score.setGStaffNumber(view->cStaff());
        m_score.fields().beatCounter = view->cBeatPos();
    } else {
        // A stored measure outside the page, also one left over from before the music was laid out
        // anew, falls back to the first measure at beat 0. The staff stays as it was.
        m_score.setCursor(cPage(), shown.firstMeasure());
        m_score.fields().beatCounter = 0.0f;
    }
}

void PageDisplay::setDocumentViewToPage(int32_t page)
{
    if (multiPageDisplay() || page < 0 || page >= pageCount() || page == cPage())
        return;
    // Moves the cursor alone: the old page's values are not stored and the new page's not fetched,
    // unlike in jumpPage.
    m_score.setCursor(page, m_score.cMeasure());
    checkScale();
}

PageViewState* PageDisplay::findPageViewOfMeasure(int32_t measure) const
{
    const Page* page = m_score.findPageOfMeasure(measure);
    if (page == nullptr)
        return nullptr;
    const auto& pages = m_score.pageList();
    for (std::size_t k = 0; k < pages.size(); ++k) {
        // The score answers a page, but views are found by index, so the page's place in the list
        // is looked up by its address.
        if (pages[k].get() == page)
            return m_score.cPageView(static_cast<int32_t>(k));
    }
    return nullptr;
}

bool PageDisplay::knowsPagesFirstLast(int32_t& first, int32_t& last) const
{
    // Page numbers for people, counted from 1: five views give 1 and 5, and a score without views
    // gives 1 and 0, an empty range.
    first = 1;
    last = static_cast<int32_t>(m_score.pageViewList().size());
    return true;
}

void PageDisplay::followScroll(const Rect& visible, bool playing)
{
    if (!multiPageDisplay() || playing || m_dragOverview)
        return;
    // A fast scroll passes several pages between two notifications: the
    // current page steps until it meets the visible area again.
    for (int32_t steps = 0; steps < pageCount(); ++steps) {
        // Read again at each step because the current page has changed. With pages 612 wide at
        // scale 1.0 and the visible area starting at 1300, the first page ends at 612 and the
        // second at 1224, so the walk stops at the third. The step count bounds the loop.
        const Rect frame = pageFrame(cPage());
        if (visible.x > frame.maxX() && cPage() < pageCount() - 1)
            multiPageSlide(1);
        else if (frame.x > visible.maxX() && cPage() > 0)
            multiPageSlide(-1);
        else
            break;
    }
}

// ---- Title ---------------------------------------------------------------------------------

std::string PageDisplay::title(bool useFullPathName) const
{
    const std::string& path = m_score.scoreName();
    const std::string name = useFullPathName ? path : std::filesystem::path(path).filename().string();
    if (multiPageDisplay())
        return name;
    char pages[64];
    // The stored page counts from 0 and the title from 1. The strip shows all pages, so its title
    // carries no page number.
    std::snprintf(pages, sizeof pages, " Page %d of %ld pages", cPage() + 1, static_cast<long>(pageCount()));
    return name + pages;
}

// ---- Redraw requests -----------------------------------------------------------------------

void PageDisplay::doCache(const Rect& rect)
{
    doCacheOnPage(rect, cPage());
}

void PageDisplay::doCacheOnPage(const Rect& rect, int32_t page)
{
    if (rect.isEmpty() || page < 0 || page >= pageCount())
        return;
    for (Invalidation& held : m_pending) {
        if (held.page == page) {
            // At most one entry is held per page, and it grows to enclose each new request, so the
            // list cannot outgrow the page count.
            held.rect = held.rect.united(rect);
            return;
        }
    }
    m_pending.push_back({page, rect});
}

void PageDisplay::doCacheOnPageView(const Rect& rect, const PageViewState& view)
{
    const auto& views = m_score.pageViewList();
    for (std::size_t k = 0; k < views.size(); ++k) {
        // The view is found by its address; one that is not in the score's list has its request
        // dropped.
        if (views[k].get() == &view) {
            doCacheOnPage(rect, static_cast<int32_t>(k));
            return;
        }
    }
}

void PageDisplay::doCacheOnSystem(const Rect& rect, const System& system)
{
    // With one page on show the request goes to that page without asking where the system stands;
    // the strip has to find the system's own page.
    if (!multiPageDisplay()) {
        doCache(rect);
        return;
    }
    const Page* page = m_score.findPageOfSystem(&system);
    const auto& pages = m_score.pageList();
    for (std::size_t k = 0; page != nullptr && k < pages.size(); ++k) {
        if (pages[k].get() == page) {
            doCacheOnPage(rect, static_cast<int32_t>(k));
            return;
        }
    }
}

void PageDisplay::imageToCache(LMImage& image)
{
    const Rect rect = image.getExtendedEraseRect();
    if (!multiPageDisplay()) {
        doCache(rect);
        return;
    }
    // On the strip the image's page is found through its measure; when no page holds that measure,
    // nothing is redrawn.
    if (const PageViewState* view = findPageViewOfMeasure(image.measureNum()))
        doCacheOnPageView(rect, *view);
}

void PageDisplay::updateImage(const LMImage& image)
{
    doCache(image.imageBounds());
}

void PageDisplay::undrawImageInCache(const LMImage& image)
{
    // updateImage always marks the current page, so an image of another page must be held back
    // here or it would redraw the wrong place.
    if (onThisPage(image.measureNum()))
        updateImage(image);
}

bool PageDisplay::onThisPage(int32_t measure) const
{
    const Page* page = m_score.pageFromMeasure(measure);
    const auto& pages = m_score.pageList();
    return page != nullptr && cPage() >= 0 && cPage() < pageCount() &&
           pages[static_cast<std::size_t>(cPage())].get() == page;
}

void PageDisplay::updateCache()
{
    // The page in its own points, which the view scales: the whole page at
    // every scale, where the scaled frame would cover only part of it below 1.0.
    const Size size = pageDisplayPageSize(m_score, cPage(), docRect());
    doCache({0.0, 0.0, size.width, size.height});
}

void PageDisplay::flushCache()
{
    updateCache();
}

std::vector<Rect> PageDisplay::takeViewInvalidations()
{
    // The area marked by the score itself joins the current page's entry before the conversion
    // below; later it would have to wait for the next call.
    const Rect marked = m_score.takePendingRedraw();
    if (!marked.isEmpty())
        doCache(marked);
    std::vector<Rect> view;
    for (const Invalidation& held : m_pending) {
        // Converted only now, so the page and scale in force at this moment count. In single-page
        // display a request for another page comes out empty and is dropped; jumpPage redraws that
        // page whole when it is shown.
        const Rect rect = viewRectFromPage(held.page, held.rect);
        if (!rect.isEmpty())
            view.push_back(rect);
    }
    m_pending.clear();
    return view;
}

}  // namespace tessarel
