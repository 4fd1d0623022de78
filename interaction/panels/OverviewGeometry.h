#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Page;

// The score overview's arithmetic, without the window: one scale for every
// page (the longer side of a page thumbnail is always 1200 / 9 points), the
// current page's thumbnail centred on (144, 72), the rectangle marking the
// part of the score in view, and what a drag of that rectangle does.
//
// Coordinates here are the overview's own, y growing downwards with the
// origin at its top-left corner, and the score's document in unscaled page
// points, y growing downwards from the top of the pages (in side-by-side
// display the pages abut left to right). A thumbnail is a page reduced by R,
// its points divided by R.
class OverviewGeometry {
public:
    static constexpr Point thumbnailCentre {144.0, 72.0};
    // The view the placement suits.
    static constexpr Size viewSize {288.0, 144.0};

    // The scale from a page's size: 1200 / its longer side; a page with no
    // positive side keeps the scale it had.
    void setScaleFrom(Size page);
    float scale() const { return m_scale; }
    // Page points per overview point.
    double reduction() const { return 9.0 / static_cast<double>(m_scale); }
    // The page number's size, in overview points.
    double fontSize() const { return 240.0 / reduction(); }

    // The current page's thumbnail placed from the page's size.
    void setPageRect(Size page);
    const Rect& pageRect() const { return m_pageRect; }

    // The part in view placed from the score's visible document rectangle;
    // in side-by-side display the document's origin lies `currentPage`
    // thumbnails left of the current page's.
    void setViewRect(const Rect& visibleDocument, bool sideBySide, int32_t currentPage);
    const Rect& viewRect() const { return m_viewRect; }
    void setViewRectDirect(const Rect& rect) { m_viewRect = rect; }
    const Point& viewOrigin() const { return m_viewOrigin; }

    // The rectangle dragged to `point` (the grab kept under the pointer) and
    // held on the thumbnail; in side-by-side display x is held at the left
    // edge only on the first page.
    void constrainRect(Point point, Point grab, bool sideBySide);
    // Side-by-side display: the page to turn to when the rectangle's centre
    // left the thumbnail: -1 the previous, 1 the next, 0 none (never past the
    // first or the last page).
    int32_t checkScroll(int32_t currentPage, int32_t pageCount) const;
    // The document point the marked part starts at: where the score scrolls.
    // `multiPageStartX` is where the current page starts in side-by-side
    // display (0 otherwise).
    Point scrollTarget(bool sideBySide, double multiPageStartX) const;

    // The thumbnails to draw: the current page, and in side-by-side display
    // its neighbours one thumbnail width to either side; each with its page.
    struct Thumbnail {
        int32_t page = 0;
        Rect frame;
        friend bool operator==(const Thumbnail&, const Thumbnail&) = default;
    };
    std::vector<Thumbnail> thumbnails(bool sideBySide, int32_t currentPage, int32_t pageCount) const;

    // One bar per staff at its bottom line and one line per system brace, in
    // overview points inside a thumbnail of a page `pageHeight` points high.
    struct Bar {
        Point from;
        Point to;
        double width = 0.0;
        friend bool operator==(const Bar&, const Bar&) = default;
    };
    std::vector<Bar> staffBars(const Page& page, const Rect& thumbnail, double pageHeight) const;
    // The page number's baseline start for a text `textWidth` wide.
    Point pageNumberOrigin(const Rect& thumbnail, double textWidth) const;

private:
    float m_scale = 1.0f;
    Rect m_pageRect {110.0, 28.0, 68.0, 88.0};
    Rect m_viewRect {};
    Point m_viewOrigin {110.0, 28.0};
};

}  // namespace tessarel
