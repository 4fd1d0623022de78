// A free-standing barline: its kind from the upper to the lower end at x1, then
// its control points.
#include "model/signs/LMMoveableBarline.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

void LMMoveableBarline::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds())) {
        return;
    }
    setColor(context.canvas);
    const float x = x1();
    const float size = pointSize();
    const auto stroke = [&](float at, float width) {
        context.drawer.drawLineWithWidth(context.canvas, at, y1(), at, y2(), width);
    };
    const float thin = size / 48.0f;
    const auto finalLines = [&] {
        stroke(x - 0.3f * 0.18f * size, 0.18f * size);
        stroke(x - 0.28f * size, thin);
    };
    switch (routineCode()) {
    case singleCode: stroke(x, thin); break;
    case dottedCode: context.drawer.PSDottedBarline(context.canvas, x1(), y1(), x2(), y2(), size); break;
    case finalCode: finalLines(); break;
    case thinDoubleCode:
        stroke(x, thin);
        stroke(x - 0.125f * size, thin);
        break;
    case repeatStartCode:
        stroke(x, thin);
        stroke(x - 0.2f * size, 0.18f * size);
        drawRepeatDotsAt(context, x + 0.1f * size);
        break;
    case repeatEndCode:
        finalLines();
        drawRepeatDotsAt(context, x - 0.5f * size);
        break;
    case repeatBothCode:
        stroke(x - 0.24f * size, 0.12f * size);
        stroke(x - 0.032f * size, 0.12f * size);
        drawRepeatDotsAt(context, x - 0.5f * size);
        drawRepeatDotsAt(context, x + 0.1f * size);
        break;
    case thinTripleCode:
        stroke(x, thin);
        stroke(x - 0.125f * size, thin);
        stroke(x - 0.25f * size, thin);
        break;
    default: break;
    }
    drawCP(context.drawer, context.canvas);
}

void LMMoveableBarline::drawRepeatDotsAt(const DrawContext& context, float x) const
{
    const LMStaff* staff = staffAssoc();
    if (staff == nullptr) {
        return;
    }
    // Through the program's own symbol font, as the system barline's spans draw
    // them, so the dots are the same sign in every music font.
    context.drawer.setVeyrand(staff->pointSize());
    context.drawer.placeVeyrandCharCodeAt(context.canvas, 16, 1, x, staff->y1(), staff->pointSize());
}

}  // namespace tessarel
