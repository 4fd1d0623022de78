// A header text draws on whichever page is being drawn, at its own place; on
// screen inside a blue frame, which paper does not get.
#include "model/text/LMHeaderText.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/core/Score.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

void LMHeaderText::drawImageInView(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    if (Drawer::isPrinting(context.canvas)) {
        printText(context);
        return;
    }
    // Playing scores leave their headers out to save drawing time.
    if (score() != nullptr && score()->isBeingPlayed())
        return;
    setPageView(context.drawingPage);
    display(context);
    context.canvas.setStrokeColor(Color {0.0f, 0.0f, 1.0f, 1.0f});
    context.drawer.PSFrameRectWithWidth(context.canvas, pointSize() / 12.0f, bounds());
    if (hasBox())
        drawTextBox(context);
    drawCP(context.drawer, context.canvas);
}

void LMHeaderText::printText(const DrawContext& context)
{
    if (isAnnotation())
        return;
    display(context);
    if (hasBox())
        drawTextBox(context);
}

}  // namespace tessarel
