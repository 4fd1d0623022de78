// Lumora barlines: thin and thick lines between the two heights, and the
// repeat dots by the lower end.
#include "model/lumora/LMLumoraBarline.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"

namespace tessarel {

namespace {

constexpr int lumoraRepeatDots = 16;
constexpr float lumoraThickLine = 0.18f;

}  // namespace

void LMLumoraBarline::drawBarline(Drawer& drawer, Canvas& canvas) const
{
    drawer.drawLineWithWidth(canvas, x1(), y1(), x1(), y2(), pointSize() / 48.0f);
}

void LMLumoraBarline::drawDouble(Drawer& drawer, Canvas& canvas) const
{
    const float ps = pointSize();
    const float right = x1() + 0.14f * ps;
    const float thick = right - 0.3f * lumoraThickLine * ps;
    drawer.drawLineWithWidth(canvas, thick, y1(), thick, y2(), lumoraThickLine * ps);
    const float thin = right - 0.28f * ps;
    drawer.drawLineWithWidth(canvas, thin, y1(), thin, y2(), ps / 48.0f);
}

void LMLumoraBarline::drawRepStart(Drawer& drawer, Canvas& canvas) const
{
    const float ps = pointSize();
    const float start = x1() + 0.125f * ps;
    drawer.drawLineWithWidth(canvas, start, y1(), start, y2(), ps / 48.0f);
    const float thick = start - 0.2f * ps;
    drawer.drawLineWithWidth(canvas, thick, y1(), thick, y2(), lumoraThickLine * ps);
    drawRepeatDotsAt(drawer, canvas, start + 0.1f * ps);
}

void LMLumoraBarline::drawRepEnd(Drawer& drawer, Canvas& canvas) const
{
    drawDouble(drawer, canvas);
    drawRepeatDotsAt(drawer, canvas, x1() - 0.35f * pointSize());
}

// Through the program's own symbol font, as the native barlines draw them, so
// the dots are the same sign whatever the music font.
void LMLumoraBarline::drawRepeatDotsAt(Drawer& drawer, Canvas& canvas, float x) const
{
    drawer.setVeyrand(pointSize());
    drawer.placeVeyrandCharCodeAt(canvas, lumoraRepeatDots, 1, x, y2(), pointSize());
}

void LMLumoraBarline::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    setColor(canvas);
    switch (routineCode()) {
    case barlineCode: drawBarline(drawer, canvas); break;
    case doubleBarlineCode: drawDouble(drawer, canvas); break;
    case repeatStartCode: drawRepStart(drawer, canvas); break;
    case repeatEndCode: drawRepEnd(drawer, canvas); break;
    default: break;
    }
    drawCP(drawer, canvas);
}

}  // namespace tessarel
