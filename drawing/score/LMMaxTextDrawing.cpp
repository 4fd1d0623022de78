// A Max text shows its messages in a Max box with its beat position at the
// top-left corner; an empty one draws nothing.
#include "model/text/LMMaxText.h"

#include <algorithm>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

void LMMaxText::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    // On paper the text goes through printText, which leaves out the control points.
    if (Drawer::isPrinting(context.canvas)) {
        printText(context);
        return;
    }
    display(context);
    drawMaxFrame(context);
    drawCP(context.drawer, context.canvas);
}

// An annotation is for the screen only and never prints.
void LMMaxText::printText(const DrawContext& context)
{
    if (isAnnotation())
        return;
    display(context);
    drawMaxFrame(context);
}

// The frame is the bounds widened by s / 24 below and above, and at least 1.5 s wide. With s = 24,
// a text 10 points high gets a box of 12 that starts 1 point lower; the beat position then stands
// on the box's top edge, at y + h + 1.
void LMMaxText::drawMaxFrame(const DrawContext& context) const
{
    if (text().empty())
        return;
    const float s = pointSize();
    const Rect frame = bounds();
    const auto x = static_cast<float>(frame.x);
    const auto y = static_cast<float>(frame.y);
    const auto w = static_cast<float>(frame.width);
    const auto h = static_cast<float>(frame.height);
    context.canvas.setFillColor(Color::black());
    context.canvas.setStrokeColor(Color::black());
    context.drawer.PSMaxBox(context.canvas, x, y - s / 24.0f, std::max(1.5f * s, w), h + s / 12.0f, s);
    displayBeatPos(context, x, y + h + s / 24.0f);
}

void LMMaxText::displayBeatPos(const DrawContext& context, float x, float y) const
{
    context.drawer.PSMaxBeat(context.canvas, x, y, beatPos(), pointSize());
}

}  // namespace tessarel
