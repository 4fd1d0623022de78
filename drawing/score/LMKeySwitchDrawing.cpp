// A key switch: the key number in a box, red on screen unless selected, black in
// print.
#include "model/signs/LMKeySwitch.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/DrawingPaths.h"
#include "drawing/score/CanvasColour.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

constexpr Color keySwitchRed {1.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

void LMKeySwitch::drawImage(const DrawContext& context)
{
    if (!isDrawn() || !context.meets(imageBounds())) {
        return;
    }
    const bool printing = context.isPrinting();
    // Key switches reach paper only when the preference for printing patches is on; on screen the
    // preference is not asked.
    if (printing && !context.drawer.preferences().shouldPrintPatches) {
        return;
    }
    Color colour = printing ? Color::black() : keySwitchRed;
    // The selection colour is for the screen alone: a selected switch still prints black.
    if (isSelected() && !printing) {
        colour = canvasColor(colourForDrawing(false));
    }
    drawing_paths::setColor(context.canvas, colour);
    // The size passed is the point size divided by 2.4, so 24 gives 10.
    context.drawer.PSKeySwitch(context.canvas, x1(), y1(), pointSize() / 2.4f, m_num, colour);
    if (!printing) {
        drawCP(context.drawer, context.canvas);
    }
    // Black is put back so that the red or selection colour does not carry over into later
    // drawing.
    drawing_paths::setColor(context.canvas, Color::black());
}

}  // namespace tessarel
