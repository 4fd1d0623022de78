/*
 * Prints a range of pages, one sheet per page, and offers sheets that are the pages of a PDF
 * canvas. run() settles the range first, then asks the view for each page's rectangle and
 * placement and the sheets for a canvas, and draws between saveState and restoreState. Once
 * beginDocument is called, endDocument and finish follow even when a sheet fails; an empty range
 * returns before any of them.
 */
#include "platform/graphics/PrintOperation.h"

#include <algorithm>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/PdfCanvas.h"
#include "platform/graphics/PrintView.h"

namespace tessarel {

PdfPrintPages::PdfPrintPages(const std::filesystem::path& file, Size paperSize)
    : m_canvas(std::make_unique<PdfCanvas>(file, paperSize))
{
}

PdfPrintPages::PdfPrintPages(Size paperSize)
    : m_canvas(std::make_unique<PdfCanvas>(paperSize))
{
}

PdfPrintPages::~PdfPrintPages() = default;

Canvas* PdfPrintPages::beginSheet()
{
    // The document opens on its first sheet; every later one is a new page.
    if (m_sheets++ > 0)
        m_canvas->newPage();
    return m_canvas.get();
}

void PdfPrintPages::endSheet() {}

bool PdfPrintPages::finish(std::string* error)
{
    return m_canvas->finish(error);
}

PrintOperation::PrintOperation(PrintView& view, PrintInfo info)
    : m_view(view)
    , m_info(info)
{
}

bool PrintOperation::run(PrintPages& pages, std::string* error)
{
    int first = 0;
    int last = 0;
    if (!m_view.knowsPagesFirstLast(m_info, first, last) || last < first) {
        if (error != nullptr)
            *error = "there are no pages to print";
        return false;
    }
    // The job's settings can only narrow the view's range: pages 1 to 10 asked for as 3 to 20 give
    // 3 to 10.
    if (m_info.firstPage > 0)
        first = std::max(first, m_info.firstPage);
    if (m_info.lastPage > 0)
        last = std::min(last, m_info.lastPage);
    if (last < first) {
        if (error != nullptr)
            *error = "the pages asked for are not in the score";
        return false;
    }
    m_view.beginDocument();
    bool sheetsMade = true;
    for (int page = first; page <= last; ++page) {
        const Rect rect = m_view.rectForPage(page);
        const Point placement = m_view.locationOfPrintRect(m_info, rect);
        Canvas* canvas = pages.beginSheet();
        if (canvas == nullptr) {
            sheetsMade = false;
            break;
        }
        canvas->saveState();
        canvas->translate(placement.x, placement.y);
        m_view.beginPageInRectAtPlacement(*canvas, rect, placement);
        // Puts the rectangle's own corner at the placement: with an origin of (0, 800), that point
        // moves to (0, 0). Coming after beginPageInRectAtPlacement, the shift is measured in
        // whatever scale the view has set.
        canvas->translate(-rect.x, -rect.y);
        m_view.drawRect(*canvas, rect);
        m_view.endPage(*canvas);
        canvas->restoreState();
        pages.endSheet();
    }
    m_view.endDocument();
    std::string reason;
    const bool finished = pages.finish(&reason);
    if (!sheetsMade || !finished) {
        if (error != nullptr)
            *error = !reason.empty() ? reason : "the printed sheets could not be made";
        return false;
    }
    return true;
}

}  // namespace tessarel
