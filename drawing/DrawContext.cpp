#include "drawing/DrawContext.h"

#include "drawing/Drawer.h"

namespace tessarel {

bool rectsMeet(const Rect& a, const Rect& b)
{
    return a.x <= b.maxX() && b.x <= a.maxX() && a.y <= b.maxY() && b.y <= a.maxY();
}

bool DrawContext::meets(const Rect& bounds) const
{
    // Bounds never measured (scores saved while staves and clefs were placed
    // without measuring them) say nothing about where the object lies; as a
    // point at the page origin they would drop it from any redraw that misses
    // the page's lower left corner.
    if (bounds == Rect {})
        return true;
    return rectsMeet(bounds, updateRect);
}

bool DrawContext::isPrinting() const
{
    return Drawer::isPrinting(canvas);
}

}  // namespace tessarel
