#pragma once

#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/RasterImage.h"

namespace tessarel {

class Canvas;

// A page of a PDF document held as drawing rather than pixels, for pictures
// placed on a page. Printing and PDF export draw its paths, glyph outlines and
// images on the canvas, so the picture keeps its sharpness in the output; a
// screen asks for pixels at the scale it shows, which are kept while the scale
// stays the same. The platform's picture reader makes them.
class VectorPicture {
public:
    virtual ~VectorPicture() = default;

    // The page's size in points.
    virtual Size size() const = 0;
    // The page drawn on the canvas, its box scaled into the rectangle and
    // nothing outside it; the canvas's state is left as it was found.
    virtual void drawVectors(Canvas& canvas, const Rect& rect) const = 0;
    // The page as width × height pixels, transparent where the page draws
    // nothing; the last size asked is kept. Null for a size not above zero or
    // one past the reader's pixel limit.
    virtual std::shared_ptr<const RasterImage> raster(int width, int height) const = 0;
};

}  // namespace tessarel
