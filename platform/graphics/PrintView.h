#pragma once

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
struct PrintInfo;

// What a print or picture job asks of the view it prints, in the order
// PrintOperation calls it: knowsPagesFirstLast, beginDocument, then for each
// page rectForPage, locationOfPrintRect, beginPageInRectAtPlacement, drawRect
// and endPage, and last endDocument. The job's settings are handed to the
// calls that read them; the view keeps none of them.
class PrintView {
public:
    virtual ~PrintView() = default;

    // The view's page range (from 1) into first and last; false when it does
    // not know it, and then the job prints nothing.
    virtual bool knowsPagesFirstLast(const PrintInfo& info, int& first, int& last) = 0;
    virtual void beginDocument() = 0;
    virtual void endDocument() = 0;
    // The rectangle of page `page` (from 1) in the view's points.
    virtual Rect rectForPage(int page) = 0;
    // Where the rectangle's origin goes on the paper (points, y up).
    virtual Point locationOfPrintRect(const PrintInfo& info, const Rect& rect) = 0;
    // Around each page's drawing: the canvas already has its origin at the
    // placement; the view sets up and undoes its own scaling.
    virtual void beginPageInRectAtPlacement(Canvas& canvas, const Rect& rect, Point placement) = 0;
    virtual void endPage(Canvas& canvas) = 0;
    virtual void drawRect(Canvas& canvas, const Rect& rect) = 0;
};

}  // namespace tessarel
