#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QPainter>

#include "platform/graphics/PrintInfo.h"
#include "platform/graphics/PrintOperation.h"

class QPrinter;

namespace tessarel {

class QtPainterCanvas;

// A print job's sheets on a Qt printer (Qt Print Support, to CUPS). A printer
// whose output is a PDF file (the print dialog's "Print to File") gets the
// program's own PDF writer, fonts embedded as subsets and the file written
// through AtomicFile, as every PDF of the program is; any other printer, or a
// job that asks for it, is painted through QPainter. The printer must outlive
// the sheets.
class QtPrintPages : public PrintPages {
public:
    enum class Road { Automatic, Painter };

    explicit QtPrintPages(QPrinter& printer, Road road = Road::Automatic);
    ~QtPrintPages() override;

    // The printer's paper (points, as it lies), orientation and page range as
    // print settings; the placement and scale come from the page setup.
    static PrintInfo printInfoFor(const QPrinter& printer);
    // Puts the settings' paper and orientation on the printer.
    static void applyPrintInfo(const PrintInfo& info, QPrinter& printer);

    Canvas* beginSheet() override;
    void endSheet() override;
    bool finish(std::string* error) override;

private:
    QPrinter& m_printer;
    std::optional<PdfPrintPages> m_pdf;
    QPainter m_painter;
    std::unique_ptr<QtPainterCanvas> m_canvas;
    int m_sheets = 0;
    bool m_failed = false;
};

}  // namespace tessarel
