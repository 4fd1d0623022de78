/*
 * Paints a print job's sheets on a QPrinter or passes the whole job to a PDF writer, a choice the
 * constructor makes once. Callers pair beginSheet with endSheet and then call finish. On the
 * painter road one QPainter stays active across the sheets and each sheet gets a fresh canvas over
 * it. A failed start or page break sticks: later sheets get null and finish returns false.
 */
#include "platform/qt/QtPrintPages.h"

#include <QPageLayout>
#include <QPrinter>

#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

namespace {

Size qtPrintPaperPoints(const QPrinter& printer)
{
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Point);
    return {paper.width(), paper.height()};
}

}  // namespace

QtPrintPages::QtPrintPages(QPrinter& printer, Road road)
    : m_printer(printer)
{
    if (road == Road::Automatic && printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        m_pdf.emplace(printer.outputFileName().toStdString(), qtPrintPaperPoints(printer));
}

QtPrintPages::~QtPrintPages()
{
    m_canvas.reset();
    if (m_painter.isActive())
        m_painter.end();
}

PrintInfo QtPrintPages::printInfoFor(const QPrinter& printer)
{
    PrintInfo info;
    info.paperSize = qtPrintPaperPoints(printer);
    info.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? PrintInfo::Orientation::Landscape
                                                                                    : PrintInfo::Orientation::Portrait;
    if (printer.printRange() == QPrinter::PageRange) {
        info.firstPage = printer.fromPage();
        info.lastPage = printer.toPage();
    }
    return info;
}

void QtPrintPages::applyPrintInfo(const PrintInfo& info, QPrinter& printer)
{
    // A landscape sheet of 842 by 595 points goes to Qt as 595 by 842 plus Landscape, and fullRect
    // then reads back as 842 by 595.
    const bool landscape = info.orientation == PrintInfo::Orientation::Landscape;
    // Qt keeps the paper upright and turns it by the orientation.
    const double width = landscape ? info.paperSize.height : info.paperSize.width;
    const double height = landscape ? info.paperSize.width : info.paperSize.height;
    printer.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point, QString(), QPageSize::FuzzyMatch));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The program places the page itself: the whole sheet is drawable.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

Canvas* QtPrintPages::beginSheet()
{
    if (m_pdf)
        return m_pdf->beginSheet();
    if (m_failed)
        return nullptr;
    // Beginning the painter opens the first page, so newPage is called only from the second sheet
    // on.
    if (m_sheets == 0) {
        m_printer.setFullPage(true);
        if (!m_painter.begin(&m_printer)) {
            m_failed = true;
            return nullptr;
        }
    } else {
        m_canvas.reset();
        if (!m_printer.newPage()) {
            m_failed = true;
            return nullptr;
        }
    }
    ++m_sheets;
    // The painter counts device pixels; the canvas counts points.
    const double pixelsPerPoint = m_printer.resolution() / 72.0;
    // scale multiplies the transform already set, so that is cleared first. At 600 dpi one point
    // becomes 600 / 72 = 8.33 device pixels.
    m_painter.resetTransform();
    m_painter.scale(pixelsPerPoint, pixelsPerPoint);
    m_canvas = std::make_unique<QtPainterCanvas>(m_painter, qtPrintPaperPoints(m_printer).height, false);
    return m_canvas.get();
}

void QtPrintPages::endSheet()
{
    if (m_pdf)
        m_pdf->endSheet();
}

bool QtPrintPages::finish(std::string* error)
{
    if (m_pdf)
        return m_pdf->finish(error);
    m_canvas.reset();
    // A job that began no sheet has an inactive painter, which counts as ended, so finish
    // succeeds.
    const bool ended = !m_painter.isActive() || m_painter.end();
    if (m_failed || !ended) {
        if (error != nullptr)
            *error = "the printer did not take the pages";
        return false;
    }
    return true;
}

}  // namespace tessarel
