#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/graphics/DocumentCanvas.h"

namespace tessarel {

// The program's PDF writer: each drawing call becomes its PDF operators in the
// page's content stream at once, in page points (PDF's own y-up space), so the
// cost of a page grows with its drawing and nothing else. Glyphs are text in
// Type 0 fonts over subsets of the font files (HarfBuzz's subsetter, glyph
// numbers kept, so the content needs no renumbering), with a ToUnicode map from
// the fonts' own character maps, so readers find and copy the text.
//
// Pages are drawn (drawPages) and finished pages compressed on up to `threads`
// threads, and written in page order: the bytes are the same for any number of
// threads, and nothing in the file (no date, no random subset tag) changes from
// one run to the next.
class PdfWriter : public DocumentCanvas {
public:
    // threads 0: the machine's cores, at most eight. With threads 1 the caller draws
    // every page and `compressingThreads` (at most eight) compress them beside it.
    PdfWriter(std::optional<std::filesystem::path> file, Size pageSize, bool outlines, int threads,
        int compressingThreads = 1);
    ~PdfWriter() override;
    PdfWriter(const PdfWriter&) = delete;
    // Loads the library the fonts are embedded with (HarfBuzz) on a thread of its
    // own, for a caller that will write a PDF and has other work first; the
    // first font waits for it only if it is not done. None when no thread is to be
    // had: the first font loads it. `first`, when given, runs on that thread before
    // the loading: a caller whose other threads load libraries they need sooner has
    // it wait for them there, as libraries are loaded one at a time.
    static std::jthread loadFontLibraryAhead(std::function<void()> first = {});
    PdfWriter& operator=(const PdfWriter&) = delete;

    bool isValid() const override;
    void newPage() override;
    int pageCount() const override;
    bool finish(std::string* errorMessage) override;
    // Pages drawn on up to `threads` threads at once, each on a canvas of its own; the
    // file is byte for byte the one drawing them one after another makes.
    int drawingSlots(int count) const override;
    void drawPages(int count, const PageDrawing& draw) override;
    // Halfway through them (of four pages or more), with a thread beside the one
    // compressing, the fonts' streams are made ahead for the glyphs used so far.
    void expectPages(int count) override;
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
