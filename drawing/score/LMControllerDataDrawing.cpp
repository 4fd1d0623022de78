// A controller change: controller and value in two boxes, green unless selected.
#include "model/signs/LMControllerData.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/DrawingPaths.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

// Draws the change only when it is marked as drawn and in view, and on paper only when the patch
// preference allows it.
constexpr Color controllerGreen {0.0f, 0.6f, 0.0f, 1.0f};

}  // namespace

void LMControllerData::drawImage(const DrawContext& context)
{
    if (!isDrawn() || !context.meets(imageBounds())) {
        return;
    }
    const bool printing = context.isPrinting();
    if (printing && !context.drawer.preferences().shouldPrintPatches) {
        return;
    }
    if (isSelected()) {
        setColor(context.canvas);
    } else {
        drawing_paths::setColor(context.canvas, controllerGreen);
    }
    context.drawer.PSControllerData(context.canvas, x1(), y1(), pointSize() / 2.4f, m_controllerNum, m_num);
    // drawCP is kept off printed output.
    if (!printing) {
        drawCP(context.drawer, context.canvas);
    }
    // The canvas keeps its colour between calls, so black is restored to stop the green or
    // selection colour from reaching later drawing.
    drawing_paths::setColor(context.canvas, Color::black());
}

}  // namespace tessarel
