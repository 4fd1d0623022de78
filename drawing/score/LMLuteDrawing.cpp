// A lute letter draws as text in the tablature font, a sign a little higher than
// a pitched letter.
#include "model/notes/LMLute.h"

#include <string_view>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {
namespace {

// The serif family of the fonts installed with the program, standing in for
// the outside "Tablature" font.
constexpr std::string_view luteFontFamily = "Times";

}  // namespace

void LMLute::drawImage(const DrawContext& context)
{
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    setColor(canvas);
    const float size = pointSize();
    const DrawerFont font = drawer.makeFont(luteFontFamily, 0.6f * size);
    const float x = x1() - 0.14f * size;
    const float y = m_type == signType ? y1() + size * 0.125f : y1() - 0.25f * size;
    const Colour colour = colourForDrawing(Drawer::isPrinting(canvas));
    drawer.placeColouredStringAt(canvas, lutePrintedText(m_luteChar[0]), x, y, font,
        Color {colour.red(), colour.green(), colour.blue(), colour.alpha()});
}

}  // namespace tessarel
