#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/graphics/PrintInfo.h"

namespace tessarel {

class Canvas;
class PdfCanvas;
class PrintView;

// Where a print job's sheets go: a printer, a PDF document, a picture. Each
// sheet is the paper size in points, y up.
class PrintPages {
public:
    virtual ~PrintPages() = default;
    // The canvas of the next sheet; nothing when no sheet can be made.
    virtual Canvas* beginSheet() = 0;
    virtual void endSheet() = 0;
    // Completes the output; false with the reason when any of it failed.
    virtual bool finish(std::string* error) = 0;
};

// Sheets into a PDF file (through AtomicFile) or into memory.
class PdfPrintPages : public PrintPages {
public:
    PdfPrintPages(const std::filesystem::path& file, Size paperSize);
    explicit PdfPrintPages(Size paperSize);
    ~PdfPrintPages() override;

    Canvas* beginSheet() override;
    void endSheet() override;
    bool finish(std::string* error) override;
    const PdfCanvas& canvas() const { return *m_canvas; }

private:
    std::unique_ptr<PdfCanvas> m_canvas;
    int m_sheets = 0;
};

// One print job: runs the view's print protocol onto the sheets. The job
// owns its settings; the view and the sheets must outlive run().
class PrintOperation {
public:
    PrintOperation(PrintView& view, PrintInfo info);

    const PrintInfo& printInfo() const { return m_info; }
    // Prints the view's pages (within the settings' range) each on its own
    // sheet, placed where the view says; false with the reason when the view
    // knows no pages or the output fails. The view sees endDocument also then.
    bool run(PrintPages& pages, std::string* error);

private:
    PrintView& m_view;
    PrintInfo m_info;
};

}  // namespace tessarel
