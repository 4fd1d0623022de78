// A tempo text draws its note symbol and "=" in front of its number and, on
// screen while it controls a tempo row, a grey line to the place of that row.
#include "model/text/LMTempoText.h"

#include <cmath>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/core/Score.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

void LMTempoText::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    if (Drawer::isPrinting(context.canvas)) {
        printText(context);
        return;
    }
    display(context);
    if (isGlobal())
        frameText(context);
    drawNote(context);
    drawCP(context.drawer, context.canvas);
    if (m_measureLink != -1)
        drawLink(context);
}

void LMTempoText::printText(const DrawContext& context)
{
    if (isAnnotation())
        return;
    display(context);
    drawNote(context);
}

void LMTempoText::drawNote(const DrawContext& context) const
{
    const float s = lastFont().size;
    const float x = x1() - (m_tempoType % 2 == 0 ? 1.75f : 1.5f) * s;
    context.canvas.setFillColor(Color::black());
    context.drawer.drawTempoTextNote(context.canvas, x, y1() + 0.34f * s, m_tempoType, static_cast<int>(s));
}

void LMTempoText::drawLink(const DrawContext& context) const
{
    if (score() == nullptr || score()->findSystemFromMeasure(m_measureLink) == nullptr)
        return;
    const Point to = score()->getLinkPoint(m_measureLink, m_beatLink);
    context.canvas.setStrokeColor(Color {0.75f, 0.75f, 0.75f, 1.0f});
    context.drawer.PSSimpleLine(context.canvas, x1(), y1(), static_cast<float>(to.x), static_cast<float>(to.y));
}

}  // namespace tessarel
