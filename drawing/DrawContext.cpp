#include "drawing/DrawContext.h"

#include "drawing/Drawer.h"

namespace tessarel {

bool rectsMeet(const Rect& a, const Rect& b)
{
    return a.x <= b.maxX() && b.x <= a.maxX() && a.y <= b.maxY() && b.y <= a.maxY();
}

bool DrawContext::meets(const Rect& bounds) const
{
    return rectsMeet(bounds, updateRect);
}

bool DrawContext::isPrinting() const
{
    return Drawer::isPrinting(canvas);
}

}  // namespace tessarel
