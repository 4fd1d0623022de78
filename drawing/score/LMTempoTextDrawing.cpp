// A tempo text draws its note symbol and "=" in front of its number and, on
// screen while it controls a tempo row, a grey line to the place of that row.
#include "model/text/LMTempoText.h"

#include <cmath>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/core/Score.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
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
    const MSpine* spine = score() != nullptr ? score()->spineFromMeasure(m_measureLink) : nullptr;
    const System* system = score() != nullptr ? score()->findSystemFromMeasure(m_measureLink) : nullptr;
    if (spine == nullptr || system == nullptr || system->staffList().empty())
        return;
    const LMStaff& top = *system->staffList().front();
    const float x = top.x1() + spine->getBeatPos(m_beatLink);
    context.canvas.setStrokeColor(Color {0.75f, 0.75f, 0.75f, 1.0f});
    context.drawer.PSSimpleLine(context.canvas, x1(), y1(), x, top.topLine());
}

}  // namespace tessarel
