#include "drawing/score/PagesToPdf.h"

#include <algorithm>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/pages/Page.h"
#include "platform/graphics/PdfCanvas.h"

namespace tessarel {

void PagesToPdf::draw(PdfCanvas& canvas, const std::vector<std::shared_ptr<Page>>& pages, std::size_t first,
    std::size_t last, const Drawer& drawer, const ContinuedLines* continued)
{
    last = std::min(last, pages.size());
    if (first >= last)
        return;
    canvas.drawPages(static_cast<int>(last - first), [&](Canvas& onPage, int index, int) {
        const std::size_t k = first + static_cast<std::size_t>(index);
        const Page& page = *pages[k];
        const std::unique_ptr<Drawer> pageDrawer = drawer.copy();
        page.drawPage({onPage, *pageDrawer, Rect {0, 0, page.pageWidth(), page.pageHeight()}, static_cast<int32_t>(k),
                       Rect {}, continued});
    });
}

}  // namespace tessarel
