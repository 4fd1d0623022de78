#pragma once

#include <vector>

#include <QList>
#include <QPainter>
#include <QPen>
#include <QPointF>

#include "platform/graphics/Canvas.h"

namespace tessarel {

// A Canvas drawing on any active QPainter: an image, a PDF writer, a printer or a
// widget. Page points (y up) are mapped onto the painter's coordinates as it stands
// when the canvas is made, in which the page is `pageHeight` points high with y down
// (so a widget may scale or scroll the painter first). Glyphs are drawn from the same
// font file and glyph numbers FontManager measured, at the positions given.
// The painter's state is saved when the canvas is made and restored when it goes.
// Calls made after the painter has ended draw nothing.
class QtPainterCanvas : public Canvas {
public:
    QtPainterCanvas(QPainter& painter, double pageHeight, bool drawingToScreen);
    ~QtPainterCanvas() override;
    QtPainterCanvas(const QtPainterCanvas&) = delete;
    QtPainterCanvas& operator=(const QtPainterCanvas&) = delete;

    QPainter& painter() { return m_painter; }
    // Drops every saved state and returns to the initial graphics state (used between
    // pages of a multi-page output).
    void resetState();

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
    void setBlendMode(BlendMode mode) override;
    void fillPath(const Path& path, FillRule rule = FillRule::NonZero) override;
    void strokePath(const Path& path) override;
    void clipToPath(const Path& path, FillRule rule = FillRule::NonZero) override;
    void clipToRect(const Rect& rect) override;
    void drawGlyphs(const Font& font, std::span<const GlyphId> glyphs, std::span<const Point> positions) override;
    void drawImage(const RasterImage& image, const Rect& rect) override;
    // On screen the picture's pixels at the scale shown; elsewhere its vectors.
    void drawPicture(const VectorPicture& picture, const Rect& rect) override;
    bool isDrawingToScreen() const override { return m_drawingToScreen; }

protected:
    // Undoes every state change this canvas made on the painter, before the owner ends
    // it; later calls draw nothing.
    void endPainting();

private:
    // What QPainter does not keep for us between save and restore in the form we need:
    // the colours are used as brush or pen only at the moment of drawing, and the dash
    // is kept in points because Qt wants it in line widths.
    struct State {
        QColor fill { Qt::black };
        QColor stroke { Qt::black };
        double lineWidth = 1;
        Qt::PenCapStyle cap = Qt::FlatCap;
        Qt::PenJoinStyle join = Qt::MiterJoin;
        std::vector<double> dash;
        double dashPhase = 0;
        bool antialiasing = true;
    };

    void applyInitialState();
    // Restores the painter to how the canvas found it.
    void unwindPainter();
    bool isActive() const;
    QPen strokePen() const;

    QPainter& m_painter;
    double m_pageHeight;
    bool m_drawingToScreen;
    State m_state;
    std::vector<State> m_saved;
    bool m_ended = false;
    QList<quint32> m_glyphIndexes;
    QList<QPointF> m_glyphPositions;
};

} // namespace tessarel
