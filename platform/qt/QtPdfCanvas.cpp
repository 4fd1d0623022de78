#include "platform/qt/QtPdfCanvas.h"

#include <QPageLayout>
#include <QPageSize>

#include <algorithm>
#include <cmath>

namespace tessarel {

namespace {

// The writer's device units per inch; the painter is scaled so one unit is one point.
constexpr int writerResolution = 1200;

double validLength(double points)
{
    return std::isfinite(points) && points > 0 ? std::min(points, 14400.0) : 1.0;
}

} // namespace

detail::QtPdfTarget::QtPdfTarget(const std::filesystem::path& file, Size pageSize)
    : m_output(file)
    , m_writer(std::make_unique<QPdfWriter>(&m_output.device()))
{
    m_writer->setResolution(writerResolution);
    m_writer->setPageLayout(QPageLayout(QPageSize(QSizeF(validLength(pageSize.width), validLength(pageSize.height)),
                                            QPageSize::Point, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    // Nothing is drawn for a file that cannot be made; finish() gives the reason.
    if (m_output.isOpen() && m_targetPainter.begin(m_writer.get()))
        m_targetPainter.scale(writerResolution / 72.0, writerResolution / 72.0);
}

QtPdfCanvas::QtPdfCanvas(const std::filesystem::path& file, Size pageSize)
    : detail::QtPdfTarget(file, pageSize)
    , QtPainterCanvas(m_targetPainter, validLength(pageSize.height), false)
    , m_valid(m_targetPainter.isActive())
{
}

QtPdfCanvas::~QtPdfCanvas()
{
    endPainting();
    if (m_targetPainter.isActive())
        m_targetPainter.end();
}

void QtPdfCanvas::newPage()
{
    if (m_finished || !m_valid)
        return;
    resetState();
    if (m_writer->newPage())
        ++m_pageCount;
}

bool QtPdfCanvas::finish(std::string* errorMessage)
{
    if (m_finished) {
        if (errorMessage)
            *errorMessage = "the document is already finished";
        return false;
    }
    m_finished = true;
    endPainting();
    // The painter ends the document, writing its last pages and trailer; the
    // output knows whether every byte reached the file.
    const bool ended = m_valid && m_targetPainter.end();
    m_writer.reset();
    if (!ended && m_output.error().empty()) {
        if (errorMessage)
            *errorMessage = "could not write " + m_output.file().string() + ": the PDF writer failed";
        return false;
    }
    return m_output.commit(errorMessage);
}

} // namespace tessarel
