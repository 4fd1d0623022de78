// A sustain-pedal change: a circled arrow, dark grey whether selected or not
// (only the control points show the selection).
#include "model/signs/LMPedalChange.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/DrawingPaths.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

constexpr Color pedalGrey {0.33f, 0.33f, 0.33f, 1.0f};

}  // namespace

void LMPedalChange::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds())) {
        return;
    }
    const bool printing = context.isPrinting();
    if (printing && !context.drawer.preferences().shouldPrintPedals) {
        return;
    }
    drawing_paths::setColor(context.canvas, pedalGrey);
    if (m_isDown) {
        context.drawer.PSPedalDown(context.canvas, x1(), y1(), pointSize());
    } else {
        context.drawer.PSPedalUp(context.canvas, x1(), y1(), pointSize());
    }
    if (!printing) {
        drawCP(context.drawer, context.canvas);
    }
    drawing_paths::setColor(context.canvas, Color::black());
}

}  // namespace tessarel
