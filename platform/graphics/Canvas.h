#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/RasterImage.h"

namespace tessarel {

class VectorPicture;

enum class LineCap : std::uint8_t { Butt, Round, Square };
enum class LineJoin : std::uint8_t { Miter, Round, Bevel };
// How fills and strokes meet what is already drawn: painted over it, or
// multiplied with it (translucent boxes that darken without hiding lines).
enum class BlendMode : std::uint8_t { Normal, Multiply };

// A graphics context in page points with y growing upward; each back end maps that to
// its device. The graphics state (transform, colours, line settings, dash, antialiasing,
// clip) starts as: identity, black fill and stroke, width 1, butt caps, miter joins,
// solid lines, antialiasing on, no clip; saveState/restoreState push and pop all of it.
// Restoring more often than saving does nothing.
class Canvas {
public:
    virtual ~Canvas() = default;

    // Graphics state.
    virtual void saveState() = 0;
    virtual void restoreState() = 0;

    // The current transform maps drawing coordinates to page points; these put the
    // given transform in front of it (it applies first), as CoreGraphics does.
    virtual void translate(double dx, double dy) = 0;
    virtual void scale(double sx, double sy) = 0;
    // Counter-clockwise in radians.
    virtual void rotate(double radians) = 0;
    virtual void concatenate(const AffineTransform& transform) = 0;

    virtual void setFillColor(const Color& color) = 0;
    virtual void setStrokeColor(const Color& color) = 0;
    // Line width in points of the current drawing coordinates.
    virtual void setLineWidth(double width) = 0;
    virtual void setLineCap(LineCap cap) = 0;
    virtual void setLineJoin(LineJoin join) = 0;
    // Alternating dash and gap lengths in points, starting `phase` points into the
    // pattern; an empty pattern (or one without a positive length) draws solid lines.
    virtual void setLineDash(std::span<const double> lengths, double phase) = 0;
    virtual void setAntialiasing(bool on) = 0;
    // Part of the graphics state, Normal at first. Back ends that cannot blend
    // (the PDF writer) paint normally.
    virtual void setBlendMode(BlendMode mode) { (void)mode; }

    // Paths.
    virtual void fillPath(const Path& path, FillRule rule = FillRule::NonZero) = 0;
    virtual void strokePath(const Path& path) = 0;
    // Narrows the clip to the path's area (intersected with the current clip).
    virtual void clipToPath(const Path& path, FillRule rule = FillRule::NonZero) = 0;
    virtual void clipToRect(const Rect& rect) = 0;

    // Glyphs of the font at its point size, filled in the fill colour; each glyph's
    // origin (on its baseline) at the position of the same index. Extra entries of the
    // longer span are ignored.
    virtual void drawGlyphs(const Font& font, std::span<const GlyphId> glyphs, std::span<const Point> positions) = 0;
    // One line of UTF-8 text in the font, the start of its baseline at `origin`, in the
    // fill colour. The default lays the text out with Font::layoutText and draws the
    // glyphs, so measuring and drawing agree.
    virtual void drawText(std::string_view utf8, const Font& font, Point origin);
    // Names the font that the following glyph and text calls were asked for when the
    // font they draw with stands in for it (a family that is not installed, or a symbol
    // font drawn from another face). Drawing back ends need not do anything with it.
    virtual void noteRequestedFont(std::string_view family, double pointSize);
    // The image scaled into the rectangle, its top row at the rectangle's top.
    virtual void drawImage(const RasterImage& image, const Rect& rect) = 0;
    // A vector picture's page scaled into the rectangle. Outputs that keep
    // vectors get its drawing, which the default sends through this canvas's
    // own calls; a screen may draw pixels made at the scale it shows.
    virtual void drawPicture(const VectorPicture& picture, const Rect& rect);

    // True when the output is a screen, false for printing, PDF and image export.
    virtual bool isDrawingToScreen() const = 0;

    // Conveniences built on the calls above.
    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);
    void strokeLine(Point from, Point to);
};

} // namespace tessarel
