// Drawing of pictures on the page.
#include "model/graphics/LMImportGraphic.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

void LMImportGraphic::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()) || !m_image)
        return;
    Canvas& canvas = context.canvas;
    const bool onScreen = canvas.isDrawingToScreen();
    const Rect frame = m_bounds;
    if (m_isHidden && onScreen) {
        canvas.saveState();
        canvas.setStrokeColor(Color {0.0f, 1.0f, 1.0f, 1.0f});
        context.drawer.PSFrameRectWithWidth(canvas, 2.0f, frame);
        canvas.restoreState();
        drawCP(context.drawer, canvas);
        return;
    }
    m_image->setSize({frame.width, frame.height});
    const std::optional<PictureKind> kind = m_image->firstKind();
    const bool isDocument = kind == PictureKind::PDF || kind == PictureKind::EPS;
    if (isDocument) {
        // A PDF may draw past its box: it is kept inside the picture's frame.
        canvas.saveState();
        canvas.clipToRect(frame);
    }
    const PictureReader* reader = PictureReader::installed();
    // A PDF or EPS is drawn as its page's drawing (vectors when printed or
    // exported); a bitmap that came with it stands in when no reader takes it.
    const auto vector = isDocument ? m_image->vectorPicture(reader) : nullptr;
    if (vector)
        canvas.drawPicture(*vector, frame);
    else if (const auto bitmap = m_image->bitmap(reader))
        canvas.drawImage(*bitmap, frame);
    else if (onScreen) {
        // No reader draws this form here (PDF, EPS, PICT): its place is shown.
        canvas.saveState();
        canvas.setStrokeColor(Color {0.5f, 0.5f, 0.5f, 1.0f});
        context.drawer.PSFrameRectWithWidth(canvas, 0.5f, frame);
        canvas.restoreState();
    }
    if (isDocument)
        canvas.restoreState();
    if (m_isGlobal && onScreen) {
        canvas.saveState();
        canvas.setStrokeColor(Color {0.0f, 1.0f, 0.0f, 1.0f});
        context.drawer.PSFrameRectWithWidth(canvas, 1.0f, frame);
        canvas.restoreState();
    }
    drawCP(context.drawer, canvas);
}

}  // namespace tessarel
