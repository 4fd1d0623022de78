#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/graphics/DocumentCanvas.h"

namespace tessarel {

// Pages drawn through cairo's PDF or PostScript surface: the EPS back end, and
// the PDF writer the program's own is measured and compared against. cairo
// replays and analyses every finished page, a cost that grows faster than the
// page's drawing; the program's PDFs are written by PdfWriter.
class CairoDocumentCanvas : public DocumentCanvas {
public:
    CairoDocumentCanvas(std::optional<std::filesystem::path> file, Size pageSize, bool outlines, bool encapsulated);
    ~CairoDocumentCanvas() override;
    CairoDocumentCanvas(const CairoDocumentCanvas&) = delete;
    CairoDocumentCanvas& operator=(const CairoDocumentCanvas&) = delete;

    bool isValid() const override;
    void newPage() override;
    int pageCount() const override;
    bool finish(std::string* errorMessage) override;
    const std::vector<std::uint8_t>& bytes() const override;

    void saveState() override;
    void restoreState() override;
    void translate(double dx, double dy) override;
    void scale(double sx, double sy) override;
    void rotate(double radians) override;
    void concatenate(const AffineTransform& transform) override;
    void setFillColor(const Color& color) override;
    void setStrokeColor(const Color& color) override;
    void setLineWidth(double width) override;
    void setLineCap(LineCap cap) override;
    void setLineJoin(LineJoin join) override;
    void setLineDash(std::span<const double> lengths, double phase) override;
    void setAntialiasing(bool on) override;
    void fillPath(const Path& path, FillRule rule = FillRule::NonZero) override;
    void strokePath(const Path& path) override;
    void clipToPath(const Path& path, FillRule rule = FillRule::NonZero) override;
    void clipToRect(const Rect& rect) override;
    void drawGlyphs(const Font& font, std::span<const GlyphId> glyphs, std::span<const Point> positions) override;
    void drawImage(const RasterImage& image, const Rect& rect) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tessarel
