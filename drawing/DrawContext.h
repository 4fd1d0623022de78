#pragma once

#include <cstdint>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class ContinuedLines;
class Drawer;

// What one drawing pass over one page hands to everything it draws: the canvas,
// the drawing service, the area being redrawn and the index of the page being
// drawn. Nothing else in the program holds these; an object draws only when its
// cached bounds meet the update rectangle.
struct DrawContext {
    Canvas& canvas;
    Drawer& drawer;
    Rect updateRect;
    int32_t drawingPage = 0;
    // The part of the page the view shows; empty when printing or exporting.
    Rect visibleRect {};
    // A pass over many pages of one score gathers once what goes on from earlier
    // pages; without it each page looks for it over all the earlier measures.
    const ContinuedLines* continuedLines = nullptr;

    // Closed on every side, so a zero-width line on the edge still counts;
    // bounds never measured (all zero) meet every area.
    bool meets(const Rect& bounds) const;
    bool isPrinting() const;
};

// Whether two rectangles share a point (edges included).
bool rectsMeet(const Rect& a, const Rect& b);

}  // namespace tessarel
