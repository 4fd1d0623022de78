// The lock toggle of a break-point function: a small padlock, open while off,
// shut while on.
#include "model/pages/MiniLockButton.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

void lockPaint(Canvas& canvas, const Color& colour)
{
    canvas.setFillColor(colour);
    canvas.setStrokeColor(colour);
}

}  // namespace

void MiniLockButton::drawImage(const DrawContext& context) const
{
    if (context.isPrinting() || !context.meets(m_frame))
        return;
    Canvas& canvas = context.canvas;
    Drawer& drawer = context.drawer;
    const auto x = static_cast<float>(m_frame.x);
    const auto y = static_cast<float>(m_frame.y);
    canvas.saveState();
    lockPaint(canvas, m_on ? Color {0.6f, 0.0f, 0.0f, 1.0f} : Color {0.3f, 0.3f, 0.3f, 1.0f});
    // The body, then the shackle: closed over the body, or swung up and open.
    drawer.PSFillRect(canvas, {x + 1.0f, y, 8.0f, 5.5f});
    const float shackleLeft = x + 2.5f;
    const float shackleRight = x + 7.5f;
    const float top = y + 9.5f;
    drawer.drawLineWithWidth(canvas, shackleLeft, y + 5.5f, shackleLeft, top, 1.2f);
    drawer.drawLineWithWidth(canvas, shackleLeft, top, shackleRight, top, 1.2f);
    drawer.drawLineWithWidth(canvas, shackleRight, top, shackleRight, m_on ? y + 5.5f : y + 8.0f, 1.2f);
    canvas.restoreState();
}

}  // namespace tessarel
