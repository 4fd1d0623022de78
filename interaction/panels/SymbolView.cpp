#include "interaction/panels/SymbolView.h"

#include <algorithm>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/notes/LMCypher.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

SymbolView::SymbolView()
{
    m_sym.setType(0);
    m_sym.setRelativeSize(1.0f);
}

void SymbolView::passSymTag(int32_t type)
{
    // A type the palette has no glyph for would show nothing and place
    // nothing: the palette keeps what it showed.
    if (type < 0 || type > lastSymbolType)
        return;
    m_sym.setType(type);
}

float SymbolView::setSymbolSize(int32_t steps)
{
    const float size = std::clamp(m_sym.relativeSize() + static_cast<float>(steps) * 0.25f, smallestSize, largestSize);
    m_sym.setRelativeSize(size);
    return size;
}

void SymbolView::drawRect(Drawer& drawer, Canvas& canvas, const Rect& bounds) const
{
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);
    const auto centreX = static_cast<float>(bounds.center().x);
    const auto centreY = static_cast<float>(bounds.center().y);
    canvas.setStrokeColor(Color {0.5f, 0.5f, 0.5f, 1.0f});
    drawer.drawLineWithWidth(canvas, centreX, 0.0f, centreX, 400.0f, 0.5f);
    drawer.drawLineWithWidth(canvas, 0.0f, centreY, 400.0f, centreY, 0.5f);
    canvas.setStrokeColor(Color::black());
    canvas.setFillColor(Color::black());
    canvas.setLineWidth(1.0);
    canvas.strokeRect(bounds.insetBy(0.5, 0.5));
    if (m_sym.type() < 0 || m_sym.type() > lastSymbolType)
        return;
    // The score's own symbol drawing, from a figure standing at the centre.
    LMCypher figure;
    figure.setPointSize(pointSize);
    figure.setx1(centreX);
    figure.sety1(centreY);
    CypherSymbol shown = m_sym;
    shown.setLocation({0.0, 0.0});
    const DrawContext context {canvas, drawer, bounds};
    figure.drawSymbol(context, shown);
}

}  // namespace tessarel
