#include "interaction/display/PageDrawingPass.h"

#include "interaction/cursor/InsertionCursor.h"
#include "document/score/ScoreView.h"
#include "interaction/display/GuideRulers.h"
#include "interaction/display/PlaybackFollowing.h"
#include "interaction/display/RemoteDisplay.h"
#include "interaction/display/SelectionDisplay.h"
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

    // The remote highlights are opaque: they go under everything, the
    // page's background figure too.
    if (request.remote != nullptr) {
        request.remote->showFlashPage(canvas, request.page);
        request.remote->showFlashMeasure(canvas, request.page);
    }
    // The page's place in the score as a large light figure under the music,
    // while the layout buttons are shown.
    page.drawBackgroundNumberIn(context, request.page, bounds);
    // Structure, objects, texts of the page and the header texts, crossing
    // pieces, score times, page number, buttons: the page's own pass.
    page.drawPage(context);
    if (request.playback != nullptr && score.isBeingPlayed())
        request.playback->drawFlashOnPage(canvas, drawer, request.page);
    // The object being inserted, the insertion cursor bar and range arrows
    // come with the cursor bar; rulers with their guides likewise.
    if (request.selection != nullptr) {
        request.selection->drawAllEditRects(canvas, request.page);
        request.selection->drawScoreArrows(canvas, drawer, request.page);
    }
    if (request.cursorBar != nullptr && request.currentPage)
        request.cursorBar->drawVABar(canvas, drawer);
    if (request.scrawlPath != nullptr && request.scrawlPath->size() > 1)
        drawScrawlPath(canvas, *request.scrawlPath);
    if (request.rulers != nullptr)
        if (const PageViewState* view = score.cPageView(request.page))
            request.rulers->drawGuides(canvas, *view, bounds);

    drawPageOutline(canvas, bounds);
    checkScoreDurations(score);
    return true;
}

void PageDrawingPass::drawPageOutline(Canvas& canvas, const Rect& page)
{
    canvas.saveState();
    canvas.setStrokeColor({outlineGrey, outlineGrey, outlineGrey, 1.0f});
    canvas.setLineWidth(1.0);
    canvas.strokeRect(page.insetBy(-0.5, -0.5));
    canvas.restoreState();
}

void PageDrawingPass::drawScrawlPath(Canvas& canvas, const std::vector<Point>& path)
{
    canvas.saveState();
    canvas.setStrokeColor({0.0f, 0.0f, 0.0f, 1.0f});
    canvas.setLineWidth(1.0);
    for (std::size_t i = 1; i < path.size(); ++i)
        canvas.strokeLine(path[i - 1], path[i]);
    canvas.restoreState();
}

void PageDrawingPass::checkScoreDurations(ScoreView& score)
{
    if (!score.isBeingPlayed() && score.fields().durationsNeedUpdating) {
        score.calcScoreDurations();
        score.fields().durationsNeedUpdating = false;
    }
}

}  // namespace tessarel
