#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include <QByteArray>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/VectorPicture.h"

class QPainter;

namespace tessarel {

class PopplerPage;
class RecordingCanvas;

// The first page of a PDF document through poppler (in the module PopplerPage
// describes, opened at the first picture). Its vectors are drawn by
// poppler's QPainter back end through a canvas paint device onto any of our
// canvases (the PDF writers, printers, EPS), kept as a recording after the
// first time so a page is parsed once. Pixels for the
// screen come from poppler's own rasteriser, transparent where the page draws
// nothing, kept for the last size asked.
class PopplerPicture : public VectorPicture {
public:
    // Pixels a raster may have at most; a larger request is refused.
    static constexpr std::int64_t maximumRasterPixels = std::int64_t {64} << 20;

    // The picture of the document's first page; null with the reason when the
    // bytes are no PDF poppler reads, the document is locked or has no page of
    // a size above zero, or poppler's module cannot be loaded.
    static std::shared_ptr<PopplerPicture> fromPDF(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    ~PopplerPicture() override;
    PopplerPicture(const PopplerPicture&) = delete;
    PopplerPicture& operator=(const PopplerPicture&) = delete;

    Size size() const override { return m_size; }
    void drawVectors(Canvas& canvas, const Rect& rect) const override;
    std::shared_ptr<const RasterImage> raster(int width, int height) const override;

private:
    PopplerPicture();
    // The page's drawing on an active painter, in points with y down from the
    // page's top left corner. Poppler sets the painter's transform outright
    // rather than adding to it, so the painter must be one of its own (a
    // canvas paint device's), not one already placed on a page.
    void renderToPainter(QPainter& painter) const;

    // Poppler reads the bytes in place: they outlive its page.
    QByteArray m_data;
    std::unique_ptr<PopplerPage> m_page;
    Size m_size;
    // Poppler's document is not to be used from two threads at once; the
    // caches are made under the same lock.
    mutable std::mutex m_lock;
    mutable std::unique_ptr<RecordingCanvas> m_recording;
    mutable std::shared_ptr<const RasterImage> m_raster;
};

}  // namespace tessarel
