#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <QPainter>
#include <QPdfWriter>

#include "platform/graphics/Geometry.h"
#include "platform/qt/QtFileOutput.h"
#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

namespace detail {
// Made before the canvas base so that the painter is drawing when the canvas takes it.
struct QtPdfTarget {
    QtPdfTarget(const std::filesystem::path& file, Size pageSize);
    QtFileOutput m_output;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_targetPainter;
};
} // namespace detail

// A multi-page PDF document of pages of one size in points, vector output (not a
// screen). The file appears under its name only when finish() succeeds; a canvas
// destroyed unfinished leaves no file.
class QtPdfCanvas : private detail::QtPdfTarget, public QtPainterCanvas {
public:
    QtPdfCanvas(const std::filesystem::path& file, Size pageSize);
    ~QtPdfCanvas() override;

    // False when the file could not be opened for writing.
    bool isValid() const { return m_valid; }
    // Ends the current page and starts the next one in the initial graphics state.
    void newPage();
    int pageCount() const { return m_pageCount; }
    // Completes the document and moves it into place; false with a message naming
    // the system's reason when any of it could not be written, the old file then
    // staying as it was.
    bool finish(std::string* errorMessage = nullptr);

private:
    bool m_valid;
    int m_pageCount = 1;
    bool m_finished = false;
};

} // namespace tessarel
