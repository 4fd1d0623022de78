// A program change: its number in a circle, in the object's colour.
#include "model/signs/LMPatchChange.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

void LMPatchChange::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds())) {
        return;
    }
    const bool printing = context.isPrinting();
    if (printing && !context.drawer.preferences().shouldPrintPatches) {
        return;
    }
    setColor(context.canvas);
    context.drawer.PSPatchChange(context.canvas, x1(), y1(), 0.5f * pointSize(), m_num);
    if (!printing) {
        drawCP(context.drawer, context.canvas);
    }
}

}  // namespace tessarel
