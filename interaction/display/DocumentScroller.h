#pragma once

#include "platform/graphics/Geometry.h"

namespace tessarel {

// What the score window's scroll view answers the page displays: the part of
// the document in view and the ways to move it. Document points are unscaled
// page points, y growing upwards; in multi-page display x runs along the row
// of pages, each page starting at its view's multiPageStartX (bottoms aligned).
class DocumentScroller {
public:
    virtual ~DocumentScroller() = default;
    // The visible part of the document; empty while the window shows nothing.
    virtual Rect visibleDocumentRect() const = 0;
    // Scrolls the least that brings the rectangle into view (as much of it as fits).
    virtual void scrollRectToVisible(const Rect& rect) = 0;
    // Moves the visible area's origin (its lower-left corner) there, as an
    // animation lasting the seconds given.
    virtual void animateScrollTo(Point origin, double seconds) = 0;
};

}  // namespace tessarel
