#include "platform/qt/QtPainterCanvas.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "platform/graphics/VectorPicture.h"
#include "platform/qt/PopplerPicture.h"

namespace tessarel {

namespace {

QColor toQColor(const Color& color)
{
    return QColor::fromRgbF(std::clamp(color.red, 0.0f, 1.0f), std::clamp(color.green, 0.0f, 1.0f),
        std::clamp(color.blue, 0.0f, 1.0f), std::clamp(color.alpha, 0.0f, 1.0f));
}

QPainterPath toQPainterPath(const Path& path, FillRule rule)
{
    QPainterPath result;
    result.setFillRule(rule == FillRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    for (const PathElement& element : path.elements()) {
        const Point* p = element.points;
        switch (element.kind) {
        case PathElement::Kind::Move:
            result.moveTo(p[0].x, p[0].y);
            break;
        case PathElement::Kind::Line:
            result.lineTo(p[0].x, p[0].y);
            break;
        case PathElement::Kind::Quad:
            result.quadTo(p[0].x, p[0].y, p[1].x, p[1].y);
            break;
        case PathElement::Kind::Cubic:
            result.cubicTo(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case PathElement::Kind::Close:
            result.closeSubpath();
            break;
        }
    }
    return result;
}

// Glyphs and images are made y-down; this turns them upright in our y-up space.
const QTransform flipY(1, 0, 0, -1, 0, 0);

// Qt's raw fonts over our font files, one per file and size. Making one reads the file,
// so they outlive a canvas; they are dropped before the application object goes, as
// their font engines belong to it.
class RawFontCache {
public:
    static RawFontCache& instance()
    {
        // Never destroyed: Qt's post routine clears it when the application object
        // goes, which may be after static destruction has begun (an application held
        // in a static), and its fonts must not outlive Qt's font database.
        static RawFontCache* cache = new RawFontCache;
        return *cache;
    }

    // Null when Qt cannot load the face (only the first face of a file is reachable,
    // and only while a GUI application object exists).
    const QRawFont* fontFor(const Font& font)
    {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return nullptr;
        const FontFace& face = font.face();
        const Key key { &face, font.pointSize() };
        if (const auto found = m_fonts.find(key); found != m_fonts.end())
            return found->second.font.isValid() ? &found->second.font : nullptr;
        // A page uses a handful of sizes; this only stops a pathological caller.
        if (m_fonts.size() >= 1024)
            m_fonts.clear();
        if (!m_cleanupRegistered) {
            // Post routines run once, when the application object goes; a later
            // application object gets the routine registered anew.
            qAddPostRoutine([] {
                instance().m_fonts.clear();
                instance().m_cleanupRegistered = false;
            });
            m_cleanupRegistered = true;
        }
        Entry entry { font.sharedFace(), {} };
        if (face.faceIndex() == 0)
            entry.font
                = QRawFont(QString::fromStdString(face.filePath().string()), font.pointSize(), QFont::PreferNoHinting);
        const auto inserted = m_fonts.emplace(key, std::move(entry)).first;
        return inserted->second.font.isValid() ? &inserted->second.font : nullptr;
    }

private:
    using Key = std::pair<const FontFace*, double>;
    struct Entry {
        // Keeps the face alive so its address cannot be reused by another face.
        std::shared_ptr<const FontFace> face;
        QRawFont font;
    };
    std::map<Key, Entry> m_fonts;
    bool m_cleanupRegistered = false;
};

} // namespace

QtPainterCanvas::QtPainterCanvas(QPainter& painter, double pageHeight, bool drawingToScreen)
    : m_painter(painter)
    , m_pageHeight(pageHeight)
    , m_drawingToScreen(drawingToScreen)
{
    if (!m_painter.isActive()) {
        m_ended = true;
        return;
    }
    m_painter.save();
    applyInitialState();
}

QtPainterCanvas::~QtPainterCanvas()
{
    endPainting();
}

void QtPainterCanvas::endPainting()
{
    if (!isActive()) {
        m_ended = true;
        return;
    }
    unwindPainter();
    m_ended = true;
}

void QtPainterCanvas::unwindPainter()
{
    for (std::size_t index = 0; index < m_saved.size(); ++index)
        m_painter.restore();
    m_saved.clear();
    m_painter.restore();
}

void QtPainterCanvas::applyInitialState()
{
    m_painter.setWorldTransform(QTransform(1, 0, 0, -1, 0, m_pageHeight), true);
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(Qt::NoBrush);
    m_state = State {};
}

void QtPainterCanvas::resetState()
{
    if (!isActive())
        return;
    unwindPainter();
    m_painter.save();
    applyInitialState();
}

bool QtPainterCanvas::isActive() const
{
    return !m_ended && m_painter.isActive();
}

void QtPainterCanvas::saveState()
{
    if (!isActive())
        return;
    m_painter.save();
    m_saved.push_back(m_state);
}

void QtPainterCanvas::restoreState()
{
    if (m_saved.empty() || !isActive())
        return;
    m_painter.restore();
    m_state = std::move(m_saved.back());
    m_saved.pop_back();
}

void QtPainterCanvas::translate(double dx, double dy)
{
    if (!isActive())
        return;
    m_painter.setWorldTransform(QTransform::fromTranslate(dx, dy), true);
}

void QtPainterCanvas::scale(double sx, double sy)
{
    if (!isActive())
        return;
    m_painter.setWorldTransform(QTransform::fromScale(sx, sy), true);
}

void QtPainterCanvas::rotate(double radians)
{
    if (!isActive())
        return;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    m_painter.setWorldTransform(QTransform(cosine, sine, -sine, cosine, 0, 0), true);
}

void QtPainterCanvas::concatenate(const AffineTransform& transform)
{
    if (!isActive())
        return;
    m_painter.setWorldTransform(
        QTransform(transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty), true);
}

void QtPainterCanvas::setFillColor(const Color& color)
{
    m_state.fill = toQColor(color);
}

void QtPainterCanvas::setStrokeColor(const Color& color)
{
    m_state.stroke = toQColor(color);
}

void QtPainterCanvas::setLineWidth(double width)
{
    m_state.lineWidth = std::isfinite(width) ? std::max(0.0, width) : 1.0;
}

void QtPainterCanvas::setLineCap(LineCap cap)
{
    switch (cap) {
    case LineCap::Butt:
        m_state.cap = Qt::FlatCap;
        break;
    case LineCap::Round:
        m_state.cap = Qt::RoundCap;
        break;
    case LineCap::Square:
        m_state.cap = Qt::SquareCap;
        break;
    }
}

void QtPainterCanvas::setLineJoin(LineJoin join)
{
    switch (join) {
    case LineJoin::Miter:
        m_state.join = Qt::MiterJoin;
        break;
    case LineJoin::Round:
        m_state.join = Qt::RoundJoin;
        break;
    case LineJoin::Bevel:
        m_state.join = Qt::BevelJoin;
        break;
    }
}

void QtPainterCanvas::setLineDash(std::span<const double> lengths, double phase)
{
    m_state.dash.clear();
    m_state.dashPhase = 0;
    // A pattern with a negative or non-finite length, or nothing to draw, is a solid line.
    const bool valid = std::all_of(
        lengths.begin(), lengths.end(), [](double length) { return std::isfinite(length) && length >= 0; });
    const bool drawsSomething = std::any_of(lengths.begin(), lengths.end(), [](double length) { return length > 0; });
    if (!valid || !drawsSomething || !std::isfinite(phase))
        return;
    m_state.dash.assign(lengths.begin(), lengths.end());
    // Qt wants dash-gap pairs; an odd pattern repeats with dashes and gaps swapped.
    if (m_state.dash.size() % 2 != 0)
        m_state.dash.insert(m_state.dash.end(), lengths.begin(), lengths.end());
    m_state.dashPhase = phase;
}

void QtPainterCanvas::setAntialiasing(bool on)
{
    if (!isActive())
        return;
    m_painter.setRenderHint(QPainter::Antialiasing, on);
    m_painter.setRenderHint(QPainter::TextAntialiasing, on);
    m_state.antialiasing = on;
}

void QtPainterCanvas::setBlendMode(BlendMode mode)
{
    if (!isActive())
        return;
    // The painter keeps its composition mode across save and restore.
    m_painter.setCompositionMode(
        mode == BlendMode::Multiply ? QPainter::CompositionMode_Multiply : QPainter::CompositionMode_SourceOver);
}

QPen QtPainterCanvas::strokePen() const
{
    QPen pen(m_state.stroke, m_state.lineWidth, Qt::SolidLine, m_state.cap, m_state.join);
    pen.setCosmetic(false);
    // Without antialiasing a line thinner than a device pixel still covers one whole
    // pixel (the screen hairline); Qt would instead fade it by its width, so such a
    // line is drawn with a one-pixel cosmetic pen, whose dashes count in pixels.
    const QTransform& device = m_painter.combinedTransform();
    const double pixelsPerUnit = std::sqrt(std::abs(device.determinant()));
    const bool hairline = !m_state.antialiasing && m_state.lineWidth * pixelsPerUnit < 1;
    if (hairline) {
        pen.setWidth(0);
        pen.setCosmetic(true);
    }
    if (!m_state.dash.empty()) {
        // Qt measures dashes in line widths; a zero-width line counts as one unit wide.
        const double unit = hairline ? 1 / pixelsPerUnit : m_state.lineWidth > 0 ? m_state.lineWidth : 1.0;
        QList<qreal> pattern;
        pattern.reserve(static_cast<qsizetype>(m_state.dash.size()));
        for (double length : m_state.dash)
            pattern.append(length / unit);
        pen.setDashPattern(pattern);
        pen.setDashOffset(m_state.dashPhase / unit);
    }
    return pen;
}

void QtPainterCanvas::fillPath(const Path& path, FillRule rule)
{
    if (path.isEmpty() || !isActive())
        return;
    m_painter.fillPath(toQPainterPath(path, rule), m_state.fill);
}

void QtPainterCanvas::strokePath(const Path& path)
{
    if (path.isEmpty() || !isActive())
        return;
    m_painter.strokePath(toQPainterPath(path, FillRule::NonZero), strokePen());
}

void QtPainterCanvas::clipToPath(const Path& path, FillRule rule)
{
    if (!isActive())
        return;
    m_painter.setClipPath(toQPainterPath(path, rule), Qt::IntersectClip);
}

void QtPainterCanvas::clipToRect(const Rect& rect)
{
    if (!isActive())
        return;
    m_painter.setClipRect(QRectF(rect.x, rect.y, rect.width, rect.height), Qt::IntersectClip);
}

void QtPainterCanvas::drawGlyphs(const Font& font, std::span<const GlyphId> glyphs, std::span<const Point> positions)
{
    const std::size_t count = std::min(glyphs.size(), positions.size());
    if (count == 0 || !isActive())
        return;
    const QRawFont* rawFont = RawFontCache::instance().fontFor(font);
    if (!rawFont) {
        // Qt could not load the file; the outlines come from the same glyphs anyway.
        Path outlines;
        for (std::size_t index = 0; index < count; ++index)
            outlines.addPath(font.glyphPath(glyphs[index], positions[index]));
        fillPath(outlines);
        return;
    }
    // The lists are kept between calls: a glyph run of one symbol is the common case,
    // and refilling them costs no allocation once the run has let go of them.
    m_glyphIndexes.resize(static_cast<qsizetype>(count));
    m_glyphPositions.resize(static_cast<qsizetype>(count));
    for (std::size_t index = 0; index < count; ++index) {
        m_glyphIndexes[static_cast<qsizetype>(index)] = glyphs[index];
        m_glyphPositions[static_cast<qsizetype>(index)] = QPointF(positions[index].x, -positions[index].y);
    }
    {
        QGlyphRun run;
        run.setRawFont(*rawFont);
        run.setGlyphIndexes(m_glyphIndexes);
        run.setPositions(m_glyphPositions);
        // Only the transform and pen change, so they are put back by hand rather than
        // through a full save and restore of the painter.
        const QTransform transform = m_painter.worldTransform();
        m_painter.setWorldTransform(flipY * transform);
        m_painter.setPen(m_state.fill);
        m_painter.drawGlyphRun(QPointF(0, 0), run);
        m_painter.setPen(Qt::NoPen);
        m_painter.setWorldTransform(transform);
    }
}

void QtPainterCanvas::drawImage(const RasterImage& image, const Rect& rect)
{
    if (image.isEmpty() || rect.isEmpty() || !isActive())
        return;
    // Our pixels are 0xAARRGGBB words, which is QImage's ARGB32 layout.
    const QImage wrapped(reinterpret_cast<const uchar*>(image.pixels().data()), image.width(), image.height(),
        static_cast<qsizetype>(image.width()) * 4, QImage::Format_ARGB32);
    m_painter.save();
    m_painter.setWorldTransform(flipY, true);
    m_painter.drawImage(QRectF(rect.x, -rect.maxY(), rect.width, rect.height), wrapped);
    m_painter.restore();
}

void QtPainterCanvas::drawPicture(const VectorPicture& picture, const Rect& rect)
{
    if (rect.isEmpty() || !isActive())
        return;
    if (!m_drawingToScreen) {
        // Printing and Qt's PDF writer get the page's own paths and glyph
        // outlines through this canvas, as our PDF writer does.
        Canvas::drawPicture(picture, rect);
        return;
    }
    // The pixels the rectangle covers on the device (a high-density screen
    // counts its own), so the picture is drawn sharp at every zoom.
    const QRectF onDevice = m_painter.combinedTransform().mapRect(QRectF(rect.x, rect.y, rect.width, rect.height));
    const double ratio = m_painter.device() != nullptr ? m_painter.device()->devicePixelRatioF() : 1.0;
    double width = std::ceil(onDevice.width() * ratio);
    double height = std::ceil(onDevice.height() * ratio);
    const double pixels = width * height;
    const auto limit = static_cast<double>(PopplerPicture::maximumRasterPixels);
    if (pixels > limit) {
        // Past the limit the picture is shown coarser rather than not at all.
        const double shrink = std::sqrt(limit / pixels);
        width = std::floor(width * shrink);
        height = std::floor(height * shrink);
    }
    if (const auto raster = picture.raster(std::max(1, static_cast<int>(width)), std::max(1, static_cast<int>(height))))
        drawImage(*raster, rect);
}

} // namespace tessarel
