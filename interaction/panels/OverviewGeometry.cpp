/*
 * Maps pages and the visible part of the document onto small thumbnails, and maps a dragged
 * rectangle back to a scroll position. The scale comes first, then the page rectangle, then the
 * view rectangle, since each is computed from the ones before it. A drag goes through
 * constrainRect, which rewrites the view rectangle that checkScroll and scrollTarget then read.
 */
#include "interaction/panels/OverviewGeometry.h"

#include "model/pages/LMSystemBrace.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/SinglePrecision.h"

namespace tessarel {

namespace {

// Placements are kept in single precision, as the thumbnails are drawn.
double overviewRounded(double value) { return singlePrecision(value); }

}  // namespace

void OverviewGeometry::setScaleFrom(Size page)
{
    const double longer = page.height > page.width ? page.height : page.width;
    // A 600 by 800 page gives scale 1.5, so the reduction is 6 and the thumbnail 100 by 133.3. The
    // guard keeps an empty page from causing a division by zero.
    if (longer > 0.0)
        m_scale = static_cast<float>(1200.0 / longer);
}

void OverviewGeometry::setPageRect(Size page)
{
    const double reduce = reduction();
    // Half the reduced size is taken off the centre: 144 - 600 / 12 = 94 for a page 600 wide. Only
    // the origin is rounded; the sizes stay in double precision.
    m_pageRect = {overviewRounded(thumbnailCentre.x - page.width / (2.0 * reduce)),
        overviewRounded(thumbnailCentre.y - page.height / (2.0 * reduce)), page.width / reduce, page.height / reduce};
}

void OverviewGeometry::setViewRect(const Rect& visibleDocument, bool sideBySide, int32_t currentPage)
{
    const double reduce = reduction();
    m_viewOrigin = {m_pageRect.x, m_pageRect.y};
    // With a page at x 94, 100 wide, page index 2 puts the origin at -106; document x 1200 at
    // reduction 6 then lands back on 94.
    if (sideBySide)
        m_viewOrigin.x -= currentPage * m_pageRect.width;
    m_viewRect = {overviewRounded(m_viewOrigin.x + visibleDocument.x / reduce),
        overviewRounded(m_viewOrigin.y + visibleDocument.y / reduce), visibleDocument.width / reduce,
        visibleDocument.height / reduce};
}

void OverviewGeometry::constrainRect(Point point, Point grab, bool sideBySide)
{
    // The grab is the pointer's offset from the rectangle's origin, so subtracting it keeps the
    // rectangle from jumping under the pointer.
    double x = point.x - grab.x;
    double y = point.y - grab.y;
    // A rectangle larger than the thumbnail meets its far edge except when
    // pushed past the near one, so dragging never hides the page's start.
    if (y < m_pageRect.minY())
        y = m_pageRect.minY();
    else if (y + m_viewRect.height > m_pageRect.maxY())
        y = m_pageRect.maxY() - m_viewRect.height;
    // The exact comparison of origins further down works because setViewRect copies the page's x
    // and subtracts zero for page 0.
    if (!sideBySide) {
        if (x < m_pageRect.minX())
            x = m_pageRect.minX();
        else if (x + m_viewRect.width > m_pageRect.maxX())
            x = m_pageRect.maxX() - m_viewRect.width;
    } else if (m_viewOrigin.x == m_pageRect.x && x < m_pageRect.minX()) {
        // Only the first page has nothing to its left.
        x = m_pageRect.minX();
    }
    m_viewRect.x = x;
    m_viewRect.y = y;
}

int32_t OverviewGeometry::checkScroll(int32_t currentPage, int32_t pageCount) const
{
    const double centre = m_viewRect.x + m_viewRect.width / 2.0;
    // At least half the rectangle must cross an edge: on a thumbnail from 94 to 194, one 40 wide
    // at x 180 has its centre at 200 and asks for the next page.
    if (centre < m_pageRect.minX() && currentPage > 0)
        return -1;
    if (centre > m_pageRect.maxX() && currentPage < pageCount - 1)
        return 1;
    return 0;
}

Point OverviewGeometry::scrollTarget(bool sideBySide, double multiPageStartX) const
{
    const double reduce = reduction();
    // Undoes the reduction in setViewRect, relative to the current page: view x 104 on a page at
    // 94 gives (104 - 94) * 6 = 60.
    Point target {(m_viewRect.x - m_pageRect.x) * reduce, (m_viewRect.y - m_pageRect.y) * reduce};
    if (sideBySide)
        target.x += multiPageStartX;
    return target;
}

std::vector<OverviewGeometry::Thumbnail> OverviewGeometry::thumbnails(
    bool sideBySide, int32_t currentPage, int32_t pageCount) const
{
    std::vector<Thumbnail> shown;
    if (currentPage < 0 || currentPage >= pageCount)
        return shown;
    if (sideBySide && currentPage > 0)
        shown.push_back({currentPage - 1, m_pageRect.offsetBy(-m_pageRect.width, 0.0)});
    shown.push_back({currentPage, m_pageRect});
    if (sideBySide && currentPage < pageCount - 1)
        shown.push_back({currentPage + 1, m_pageRect.offsetBy(m_pageRect.width, 0.0)});
    return shown;
}

std::vector<OverviewGeometry::Bar> OverviewGeometry::staffBars(
    const Page& page, const Rect& thumbnail, double pageHeight) const
{
    std::vector<Bar> bars;
    // Written as a negation so that a width that is not a number also gives no bars.
    if (!(thumbnail.width > 0.0))
        return bars;
    const double reduce = reduction();
    // Page points grow upwards, the overview's downwards.
    const auto down = [&](double pageY) { return thumbnail.y + (pageHeight - pageY) / reduce; };
    for (const auto& system : page.systemList()) {
        for (const auto& staff : system->staffList()) {
            const double y = down(staff->y1());
            bars.push_back({{thumbnail.x + staff->x1() / reduce, y}, {thumbnail.x + staff->x2() / reduce, y},
                24.0 / reduce});
        }
        const LMSystemBrace& brace = system->brace();
        const double x = thumbnail.x + brace.x1() / reduce;
        bars.push_back({{x, down(brace.top())}, {x, down(brace.bottom())}, 6.0 / reduce});
    }
    return bars;
}

Point OverviewGeometry::pageNumberOrigin(const Rect& thumbnail, double textWidth) const
{
    // The number stands a little below the middle, as the page's centre line.
    return {thumbnail.x + thumbnail.width / 2.0 - textWidth / 2.0, thumbnail.y + thumbnail.height / 2.0 + 100.0 / reduction()};
}

}  // namespace tessarel
