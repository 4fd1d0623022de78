/*
 * Default bodies that reduce pictures, text, rectangles and lines to calls a back end supplies, so
 * an implementation of drawGlyphs, fillPath and strokePath is enough for them, and the current
 * graphics state applies.
 */
#include "platform/graphics/Canvas.h"

#include "platform/graphics/VectorPicture.h"

namespace tessarel {

void Canvas::drawPicture(const VectorPicture& picture, const Rect& rect)
{
    picture.drawVectors(*this, rect);
}

void Canvas::drawText(std::string_view utf8, const Font& font, Point origin)
{
    TextRun run = font.layoutText(utf8);
    // layoutText starts its pen at 0, so origin is added here.
    for (Point& position : run.positions)
        position = position + origin;
    drawGlyphs(font, run.glyphs, run.positions);
}

void Canvas::noteRequestedFont(std::string_view, double)
{
}

void Canvas::fillRect(const Rect& rect)
{
    Path path;
    path.addRect(rect);
    fillPath(path);
}

void Canvas::strokeRect(const Rect& rect)
{
    Path path;
    path.addRect(rect);
    strokePath(path);
}

void Canvas::strokeLine(Point from, Point to)
{
    Path path;
    path.moveTo(from);
    path.lineTo(to);
    strokePath(path);
}

} // namespace tessarel
