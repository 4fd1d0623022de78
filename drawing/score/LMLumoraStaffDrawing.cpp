// Lumora staves: five (or six) lines hanging from the top line, and on screen
// the staff's number.
#include "model/lumora/LMLumoraStaff.h"

#include <string>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/DrawerFont.h"
#include "model/core/Score.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

// Draws the staff lines from the object's top line, then, on screen only and when the score shows
// its buttons, a number to the right of the staff. The early return for the number comes after
// drawCP, so printing loses only the label.
constexpr Color lumoraStaffLabelColour {1.0F, 0.89F, 0.784F, 1.0F};
constexpr float lumoraStaffLabelIndent = 19.0f;

}  // namespace

void LMLumoraStaff::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    setColor(canvas);
    const float ps = pointSize();
    if (routineCode() == sixLineCode)
        drawer.PSSixStaff(canvas, x1(), y1() - 1.25f * ps, x2(), ps);
    else
        drawer.PSStaff(canvas, x1(), y1() - ps, x2(), ps);
    drawCP(drawer, canvas);
    const Score* owner = score();
    if (!canvas.isDrawingToScreen() || owner == nullptr || !owner->shouldDrawButtons())
        return;
    const DrawerFont font = drawer.makeFont("Helvetica", 0.75f * ps);
    // staffNum() counts from zero; the label counts from one.
    drawer.placeColouredCharAt(canvas, std::to_string(staffNum() + 1), x2() + lumoraStaffLabelIndent,
        y1() - ps + 0.25f * ps, font, lumoraStaffLabelColour);
}

}  // namespace tessarel
