#include "platform/qt/PopplerPicture.h"

#include <poppler-qt6.h>

#include <QImage>
#include <QString>
#include <QVariant>
#include <QPainter>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/qt/CanvasPaintDevice.h"
#include "platform/qt/QtPictureReader.h"

namespace tessarel {

namespace {

// Poppler reports every flaw it works around on the standard error; a
// picture that cannot be read is told by fromPDF's error instead.
void popplerQuiet(const QString&, const QVariant&) {}

}  // namespace

PopplerPicture::PopplerPicture() = default;

PopplerPicture::~PopplerPicture() = default;

std::shared_ptr<PopplerPicture> PopplerPicture::fromPDF(std::span<const std::uint8_t> bytes, std::string* error)
{
    const auto fail = [error](const char* reason) -> std::shared_ptr<PopplerPicture> {
        if (error != nullptr)
            *error = reason;
        return nullptr;
    };
    if (bytes.empty())
        return fail("the PDF data is empty");
    static const bool quiet = [] {
        Poppler::setDebugErrorFunction(popplerQuiet, QVariant());
        return true;
    }();
    (void)quiet;
    std::shared_ptr<PopplerPicture> picture(new PopplerPicture());
    picture->m_data = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    picture->m_document = Poppler::Document::loadFromData(picture->m_data);
    if (!picture->m_document)
        return fail("the PDF data cannot be read");
    if (picture->m_document->isLocked())
        return fail("the PDF document is locked");
    if (picture->m_document->numPages() < 1)
        return fail("the PDF document has no page");
    picture->m_page = picture->m_document->page(0);
    if (!picture->m_page)
        return fail("the PDF document's first page cannot be read");
    const QSizeF size = picture->m_page->pageSizeF();
    if (!(size.width() > 0) || !(size.height() > 0))
        return fail("the PDF document's first page has no size");
    picture->m_size = {size.width(), size.height()};
    picture->m_document->setRenderHint(Poppler::Document::Antialiasing, true);
    picture->m_document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    // A picture lies on the page among the notes: where it draws nothing, the
    // page shows through.
    picture->m_document->setRenderHint(Poppler::Document::IgnorePaperColor, true);
    return picture;
}

void PopplerPicture::renderToPainter(QPainter& painter) const
{
    m_document->setRenderBackend(Poppler::Document::QPainterBackend);
    m_page->renderToPainter(&painter, 72.0, 72.0, -1, -1, -1, -1, Poppler::Page::Rotate0);
}

void PopplerPicture::drawVectors(Canvas& canvas, const Rect& rect) const
{
    if (rect.isEmpty())
        return;
    std::unique_lock lock(m_lock);
    if (!m_recording) {
        m_recording = std::make_unique<RecordingCanvas>();
        CanvasPaintDevice device(*m_recording, m_size);
        QPainter painter(&device);
        if (painter.isActive()) {
            renderToPainter(painter);
            painter.end();
        }
    }
    // The recording runs with y down from the page's top left, in points.
    canvas.saveState();
    canvas.translate(rect.x, rect.maxY());
    canvas.scale(rect.width / m_size.width, -rect.height / m_size.height);
    canvas.clipToRect({0.0, 0.0, m_size.width, m_size.height});
    // The recording is complete once made and never changed: the canvas may
    // take its time without holding others up.
    const RecordingCanvas& recording = *m_recording;
    lock.unlock();
    recording.replay(canvas);
    canvas.restoreState();
}

std::shared_ptr<const RasterImage> PopplerPicture::raster(int width, int height) const
{
    if (width <= 0 || height <= 0 || std::int64_t {width} * height > maximumRasterPixels)
        return nullptr;
    const std::lock_guard lock(m_lock);
    if (m_raster && m_raster->width() == width && m_raster->height() == height)
        return m_raster;
    m_document->setRenderBackend(Poppler::Document::SplashBackend);
    const QImage rendered = m_page->renderToImage(72.0 * width / m_size.width, 72.0 * height / m_size.height);
    if (rendered.isNull())
        return nullptr;
    // Poppler rounds the page to whole pixels its own way: the image is made
    // the size asked, so the cache answers the next call at this scale.
    QImage image = rendered.convertToFormat(QImage::Format_ARGB32);
    if (image.width() != width || image.height() != height)
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_raster = std::make_shared<RasterImage>(QtPictureReader::rasterOf(image));
    return m_raster;
}

}  // namespace tessarel
