#include "platform/graphics/PdfCanvas.h"

#include <utility>

#include "platform/graphics/CairoDocumentCanvas.h"
#include "platform/graphics/PdfWriter.h"

namespace tessarel {

namespace {

std::unique_ptr<DocumentCanvas> makeDocument(
    std::optional<std::filesystem::path> file, Size pageSize, PdfCanvas::Settings settings)
{
    const bool outlines = settings.glyphs == PdfCanvas::Glyphs::Outlines;
    if (settings.writer == PdfCanvas::Writer::Cairo)
        return std::make_unique<CairoDocumentCanvas>(std::move(file), pageSize, outlines, false);
    return std::make_unique<PdfWriter>(
        std::move(file), pageSize, outlines, settings.threads, settings.compressingThreads);
}

} // namespace

PdfCanvas::PdfCanvas(const std::filesystem::path& file, Size pageSize, Glyphs glyphs)
    : PdfCanvas(file, pageSize, Settings { glyphs })
{
}

PdfCanvas::PdfCanvas(Size pageSize, Glyphs glyphs)
    : PdfCanvas(pageSize, Settings { glyphs })
{
}

PdfCanvas::PdfCanvas(const std::filesystem::path& file, Size pageSize, Settings settings)
    : m_document(makeDocument(file, pageSize, settings))
{
}

PdfCanvas::PdfCanvas(Size pageSize, Settings settings)
    : m_document(makeDocument(std::nullopt, pageSize, settings))
{
}

PdfCanvas::PdfCanvas(std::optional<std::filesystem::path> file, Size pageSize, Glyphs glyphs, EncapsulatedPostScript)
    : m_document(std::make_unique<CairoDocumentCanvas>(std::move(file), pageSize, glyphs == Glyphs::Outlines, true))
{
}

PdfCanvas::~PdfCanvas() = default;

bool PdfCanvas::isValid() const
{
    return m_document->isValid();
}
void PdfCanvas::newPage()
{
    m_document->newPage();
}
int PdfCanvas::pageCount() const
{
    return m_document->pageCount();
}
int PdfCanvas::drawingSlots(int count) const
{
    return m_document->drawingSlots(count);
}

void PdfCanvas::drawPages(int count, const PageDrawing& draw)
{
    if (m_document->drawingSlots(count) > 1) {
        m_document->drawPages(count, draw);
        return;
    }
    // One after another, through this canvas as any other drawing.
    m_document->expectPages(count);
    for (int page = 0; page < count; ++page) {
        if (page > 0)
            newPage();
        draw(*this, page, 0);
    }
}

bool PdfCanvas::finish(std::string* errorMessage)
{
    return m_document->finish(errorMessage);
}
const std::vector<std::uint8_t>& PdfCanvas::bytes() const
{
    return m_document->bytes();
}
void PdfCanvas::saveState()
{
    m_document->saveState();
}
void PdfCanvas::restoreState()
{
    m_document->restoreState();
}
void PdfCanvas::translate(double dx, double dy)
{
    m_document->translate(dx, dy);
}
void PdfCanvas::scale(double sx, double sy)
{
    m_document->scale(sx, sy);
}
void PdfCanvas::rotate(double radians)
{
    m_document->rotate(radians);
}
void PdfCanvas::concatenate(const AffineTransform& transform)
{
    m_document->concatenate(transform);
}
void PdfCanvas::setFillColor(const Color& color)
{
    m_document->setFillColor(color);
}
void PdfCanvas::setStrokeColor(const Color& color)
{
    m_document->setStrokeColor(color);
}
void PdfCanvas::setLineWidth(double width)
{
    m_document->setLineWidth(width);
}
void PdfCanvas::setLineCap(LineCap cap)
{
    m_document->setLineCap(cap);
}
void PdfCanvas::setLineJoin(LineJoin join)
{
    m_document->setLineJoin(join);
}
void PdfCanvas::setLineDash(std::span<const double> lengths, double phase)
{
    m_document->setLineDash(lengths, phase);
}
void PdfCanvas::setAntialiasing(bool on)
{
    m_document->setAntialiasing(on);
}
void PdfCanvas::fillPath(const Path& path, FillRule rule)
{
    m_document->fillPath(path, rule);
}
void PdfCanvas::strokePath(const Path& path)
{
    m_document->strokePath(path);
}
void PdfCanvas::clipToPath(const Path& path, FillRule rule)
{
    m_document->clipToPath(path, rule);
}
void PdfCanvas::clipToRect(const Rect& rect)
{
    m_document->clipToRect(rect);
}
void PdfCanvas::drawImage(const RasterImage& image, const Rect& rect)
{
    m_document->drawImage(image, rect);
}

void PdfCanvas::drawGlyphs(const Font& font, std::span<const GlyphId> glyphs, std::span<const Point> positions)
{
    m_document->drawGlyphs(font, glyphs, positions);
}

} // namespace tessarel
