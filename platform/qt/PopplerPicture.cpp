/*
 * Opens the first page of a PDF through a function looked up in a separately loaded module, then
 * serves that page in two forms. drawVectors() records the page's drawing once and replays the
 * recording onto the canvas it is given, while raster() asks the page for pixels and keeps the
 * last result. Both work under one lock, because they share the page and fill their caches from
 * const methods. They rely on fromPDF() having set the page and its size, by which both divide.
 */
#include "platform/qt/PopplerPicture.h"

#include <QImage>
#include <QPainter>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/LoadedLibrary.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/qt/CanvasPaintDevice.h"
#include "platform/qt/PopplerPage.h"
#include "platform/qt/QtPictureReader.h"

namespace tessarel {

namespace {

struct PopplerModule {
    PopplerPageOpen open = nullptr;
    // Empty once the module and its function were found.
    std::string error;
};

const PopplerModule& popplerModule()
{
    // The lookup runs once, at the first call, and its outcome is kept either way: after a
    // failure, later calls get the same error without another attempt.
    static const PopplerModule module = [] {
        PopplerModule found;
        found.open = reinterpret_cast<PopplerPageOpen>(LoadedLibrary::moduleEntry(TESSAREL_POPPLER_MODULE_INSTALLED,
            TESSAREL_POPPLER_MODULE_BUILT, popplerPageOpenName, "PDF pictures cannot be read: ", &found.error));
        return found;
    }();
    return module;
}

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
    const PopplerModule& module = popplerModule();
    if (module.open == nullptr)
        return fail(module.error.c_str());
    std::shared_ptr<PopplerPicture> picture(new PopplerPicture());
    // This constructor copies the bytes, so the caller's span need not outlive the call. The copy
    // is in place before the page is opened over it.
    picture->m_data = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    std::string reason;
    picture->m_page.reset(module.open(picture->m_data, &reason));
    if (!picture->m_page)
        return fail(reason.c_str());
    const QSizeF size = picture->m_page->size();
    picture->m_size = {size.width(), size.height()};
    return picture;
}

void PopplerPicture::renderToPainter(QPainter& painter) const
{
    m_page->renderToPainter(painter);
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
    // The negative vertical scale turns the recording over, so the page's top lands on the
    // rectangle's maxY. For a 100 by 200 page in a rectangle at (100, 50) sized 200 by 400, the
    // origin moves to (100, 450) and the scales are 2 and -2: page point (100, 200) lands at (300,
    // 50).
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
    // Widening before the multiplication keeps the product from overflowing an int. 8192 by 8192
    // is exactly the limit and passes.
    if (width <= 0 || height <= 0 || std::int64_t {width} * height > maximumRasterPixels)
        return nullptr;
    const std::lock_guard lock(m_lock);
    if (m_raster && m_raster->width() == width && m_raster->height() == height)
        return m_raster;
    // At 72 dots an inch a point is one pixel, so 1200 pixels across a 600 point page ask for 144.
    // Each axis has its own resolution, so the picture may be stretched.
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
