// The library button of a group or loop text: a small rounded key right of
// the text's beat marker, lit in the kind's frame colour while the text's
// editor window is open. It belongs to the screen: printing leaves it out.
#include "model/text/LMGFwdText.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/DrawerFont.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

void LMGFwdText::drawLibraryButton(const DrawContext& context)
{
    if (!m_gfwdButton || m_gfwdButton->pageView() != context.drawingPage)
        return;
    placeButton();
    const Rect frame = m_gfwdButton->frame();
    if (!context.meets(frame))
        return;
    const Color colour = frameColour();
    const bool on = m_gfwdButton->state();
    Path key;
    key.addRoundedRect(frame.insetBy(0.5, 0.5), 3.0, 3.0);
    context.canvas.setFillColor(on ? colour : Color {0.93f, 0.93f, 0.93f, 1.0f});
    context.canvas.fillPath(key);
    context.canvas.setStrokeColor(colour);
    context.canvas.setLineWidth(0.75);
    context.canvas.strokePath(key);
    // The code the button opens, as braces round an ellipsis.
    const DrawerFont font("Helvetica", 8.0f);
    const std::string_view label = "{...}";
    const float width = Drawer::widthOfString(label, font);
    const auto x = static_cast<float>(frame.x + (frame.width - width) / 2.0);
    const auto y = static_cast<float>(frame.y + 3.0);
    context.drawer.placeColouredStringAt(
        context.canvas, label, x, y, font, on ? Color::white() : colour);
    context.canvas.setFillColor(Color::black());
    context.canvas.setStrokeColor(Color::black());
}

}  // namespace tessarel
