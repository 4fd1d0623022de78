#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Canvas.h"

namespace tessarel {

// One call made on a RecordingCanvas with its arguments. Only the fields the kind uses
// are set; `numbers` holds the numeric arguments in call order (colours as red, green,
// blue, alpha; enums as their numeric value; the dash phase after the lengths).
struct CanvasCall {
    enum class Kind : std::uint8_t {
        SaveState,
        RestoreState,
        Translate,
        Scale,
        Rotate,
        Concatenate,
        SetFillColor,
        SetStrokeColor,
        SetLineWidth,
        SetLineCap,
        SetLineJoin,
        SetLineDash,
        SetAntialiasing,
        FillPath,
        StrokePath,
        ClipToPath,
        ClipToRect,
        DrawGlyphs,
        DrawText,
        DrawImage,
        RequestedFont,
        SetBlendMode,
    };

    Kind kind = Kind::SaveState;
    std::vector<double> numbers;
    Path path;
    std::vector<GlyphId> glyphs;
    std::vector<Point> positions;
    std::string text;
    std::optional<Font> font;
    std::shared_ptr<const RasterImage> image;

    // Equal kinds and arguments; fonts compare by face and size, images by pixels.
    friend bool operator==(const CanvasCall& a, const CanvasCall& b);
    // One line, such as "fillPath nonZero M 0 0 L 10 0 Z" or
    // "drawGlyphs Bravura 20 [74@(10, 20)]"; stable across runs for golden files.
    std::string toString() const;
};

const char* toString(CanvasCall::Kind kind);

// A canvas that draws nothing and keeps every call in order, for tests and for
// comparing what two drawings asked for. replay() sends the same calls to another
// canvas. Text is recorded as text (not as glyphs), so a replay lays it out again.
class RecordingCanvas : public Canvas {
public:
    explicit RecordingCanvas(bool drawingToScreen = false);

    const std::vector<CanvasCall>& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }
    void replay(Canvas& target) const;
    // One call per line, each line ended by '\n'.
    std::string toString() const;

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
    void drawText(std::string_view utf8, const Font& font, Point origin) override;
    void drawImage(const RasterImage& image, const Rect& rect) override;
    void noteRequestedFont(std::string_view family, double pointSize) override;
    bool isDrawingToScreen() const override { return m_drawingToScreen; }

private:
    CanvasCall& record(CanvasCall::Kind kind, std::initializer_list<double> numbers = {});

    std::vector<CanvasCall> m_calls;
    bool m_drawingToScreen;
};

} // namespace tessarel
