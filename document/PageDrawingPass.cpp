#include "document/PageDrawingPass.h"

#include "document/ScoreView.h"
#include "drawing/DrawContext.h"
#include "model/pages/Page.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

bool PageDrawingPass::draw(ScoreView& score, Canvas& canvas, Drawer& drawer, const Request& request)
{
    const auto& pages = score.pageList();
    if (request.page < 0 || static_cast<std::size_t>(request.page) >= pages.size())
        return false;
    ++m_drawCounter;
    // A page view draws only on screen; printouts and exports go through the
    // print canvas, which lays pages out on paper.
    if (!canvas.isDrawingToScreen())
        return false;
    const Page& page = *pages[static_cast<std::size_t>(request.page)];
    const Rect bounds {0.0, 0.0, page.pageWidth(), page.pageHeight()};
    const Rect update = request.updateRect.isEmpty() ? bounds : request.updateRect;
    const DrawContext context {canvas, drawer, update, request.page, request.visibleRect};

    // The page's place in the score as a large light figure under everything,
    // while the layout buttons are shown.
    page.drawBackgroundNumberIn(context, request.page, bounds);
    // Structure, objects, texts of the page and the header texts, crossing
    // pieces, score times, page number, buttons: the page's own pass.
    page.drawPage(context);
    // The object being inserted, edit rectangles, the insertion cursor bar,
    // range arrows and quick-scrawl strokes come with the mouse tools and the
    // cursor bar; rulers with their guides likewise.

    // The page outline: a one-point dark grey frame just outside the page.
    canvas.saveState();
    canvas.setStrokeColor({outlineGrey, outlineGrey, outlineGrey, 1.0f});
    canvas.setLineWidth(1.0);
    canvas.strokeRect(bounds.insetBy(-0.5, -0.5));
    canvas.restoreState();

    // Playback's flash belongs to the playback display; when nothing plays the
    // score's times are brought up to date for the next pass.
    if (!score.isBeingPlayed() && score.fields().durationsNeedUpdating) {
        score.calcScoreDurations();
        score.fields().durationsNeedUpdating = false;
    }
    return true;
}

}  // namespace tessarel
