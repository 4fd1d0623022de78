#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/DocumentCanvas.h"

namespace tessarel {

// A multi-page PDF document of pages of one size in points: vector output, not a
// screen. Every PDF the program makes (exported pages, the clipboard's picture,
// printing) is written here, by PdfWriter (cairo's writer stays for EPS pictures
// and as the reference the program's own is measured and compared against).
//
// Glyphs go in as text in font subsets embedded in the file, so a reader shows them
// from the font and can search and copy them; consecutive glyphs of one font share
// one text object, and state is written only when it changes. A font whose licence
// forbids embedding, or whose file cannot be read as a font, is drawn as glyph
// outlines instead (also on request, to compare the two).
//
// A file document appears under its name only when finish() succeeds (through
// AtomicFile); a canvas destroyed unfinished leaves no file. A memory document keeps
// its bytes for bytes().
class PdfCanvas : public Canvas {
public:
    enum class Glyphs { EmbeddedFonts, Outlines };
    enum class Writer { Own, Cairo };
    struct Settings {
        Glyphs glyphs = Glyphs::EmbeddedFonts;
        Writer writer = Writer::Own;
        // Threads compressing finished pages while the next ones are drawn; 0
        // takes the machine's cores (at most eight). The bytes do not depend on it.
        int threads = 0;
        // Threads compressing finished pages beside a caller that draws every page
        // itself (threads 1): a page takes a little longer to compress than to draw,
        // and with one the drawing waits for it. The bytes do not depend on it.
        int compressingThreads = 1;
    };

    PdfCanvas(const std::filesystem::path& file, Size pageSize, Glyphs glyphs = Glyphs::EmbeddedFonts);
    explicit PdfCanvas(Size pageSize, Glyphs glyphs = Glyphs::EmbeddedFonts);
    PdfCanvas(const std::filesystem::path& file, Size pageSize, Settings settings);
    PdfCanvas(Size pageSize, Settings settings);
    ~PdfCanvas() override;
    PdfCanvas(const PdfCanvas&) = delete;
    PdfCanvas& operator=(const PdfCanvas&) = delete;

    // False when the file could not be opened for writing.
    bool isValid() const;
    // Ends the current page and starts the next one in the initial graphics state
    // (nothing for an EPS picture, which has one page).
    void newPage();
    int pageCount() const;
    // Completes the document (and moves a file document into place); false with a
    // message naming the system's reason when any of it could not be written, the
    // old file then staying as it was.
    bool finish(std::string* errorMessage = nullptr);
    // Draws `count` pages, the first on the current page, as drawing each with newPage
    // between them would and to the same bytes, but on up to the document's threads at
    // once (cairo's writer draws them one after another): page `page` on `canvas`, a
    // canvas of its own, with the caller's drawing state `slot`, below
    // drawingSlots(count); no two pages drawn at the same time share a slot. What draws
    // must change nothing the drawing of another page reads. The last page stays the
    // current one.
    using PageDrawing = DocumentCanvas::PageDrawing;
    int drawingSlots(int count) const;
    void drawPages(int count, const PageDrawing& draw);
    // A finished memory document's bytes; empty otherwise.
    const std::vector<std::uint8_t>& bytes() const;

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
    bool isDrawingToScreen() const override { return false; }

protected:
    // The same drawing into an Encapsulated PostScript picture of one page
    // (cairo's PostScript surface): the EPS back end.
    struct EncapsulatedPostScript {};
    PdfCanvas(std::optional<std::filesystem::path> file, Size pageSize, Glyphs glyphs, EncapsulatedPostScript);

private:
    std::unique_ptr<DocumentCanvas> m_document;
};

} // namespace tessarel
