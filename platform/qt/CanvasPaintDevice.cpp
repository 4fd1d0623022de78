/*
 * Lets a QPainter draw on a Canvas: the device gives Qt a paint engine that turns its drawing
 * calls into canvas calls. updateState copies whatever changed in the painter's state, and the
 * draw calls apply the kept transform, pen, brush and opacity inside a save and restore of their
 * own. Between calls only the clip stays on the canvas, so clip paths are transformed before they
 * are set. The canvas is held by reference and must outlive the device.
 */
#include "platform/qt/CanvasPaintDevice.h"
#include "platform/qt/QtPictureReader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include <QBrush>
#include <QGradient>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/RasterImage.h"

namespace tessarel {

namespace {

// The painter's opacity is folded into the alpha: a colour of alpha 0.5 drawn at opacity 0.5 comes
// out at 0.25.
Color canvasColorOf(const QColor& color, double opacity)
{
    const QColor rgb = color.toRgb();
    return Color {static_cast<float>(rgb.redF()), static_cast<float>(rgb.greenF()), static_cast<float>(rgb.blueF()),
        static_cast<float>(rgb.alphaF() * opacity)};
}

// The one colour a brush fills with here: its own, or for a gradient the
// colour halfway along it, which keeps a shaded area about as dark as it was.
QColor plainColorOf(const QBrush& brush)
{
    if (const QGradient* gradient = brush.gradient()) {
        const QGradientStops stops = gradient->stops();
        if (stops.isEmpty())
            return brush.color();
        // The middle is taken by count, not by position: of three stops at 0, 0.1 and 1 it is the
        // one at 0.1, and of two stops the second.
        const QGradientStop& middle = stops.at(stops.size() / 2);
        return middle.second;
    }
    return brush.color();
}

AffineTransform canvasTransformOf(const QTransform& transform)
{
    return AffineTransform {transform.m11(), transform.m12(), transform.m21(), transform.m22(), transform.dx(),
        transform.dy()};
}

// A QPainterPath has no close element: a subpath that returns to its start
// by a line is closed, so strokes join there as the drawing meant.
Path canvasPathOf(const QPainterPath& path)
{
    Path result;
    QPointF start;
    QPointF last;
    bool open = false;
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            result.moveTo({element.x, element.y});
            start = last = QPointF(element.x, element.y);
            open = true;
            break;
        case QPainterPath::LineToElement: {
            const QPointF to(element.x, element.y);
            // Only the last line of a subpath can close it. For (0,0), (10,0), (10,10), (0,0) the
            // final line becomes a close; a subpath that passes through its start and goes on
            // keeps the line, and so does a zero-length line on the start point.
            const bool closesSubpath = open && to == start && last != start
                && (i + 1 == count || path.elementAt(i + 1).type == QPainterPath::MoveToElement);
            if (closesSubpath)
                result.close();
            else
                result.lineTo({element.x, element.y});
            last = to;
            break;
        }
        case QPainterPath::CurveToElement:
            // Qt stores a cubic as three elements, the first control point here and then two data
            // elements. Adding 2 to `i`, with the loop's own step, moves past all three.
            if (i + 2 < count) {
                const QPainterPath::Element c2 = path.elementAt(i + 1);
                const QPainterPath::Element end = path.elementAt(i + 2);
                result.cubicTo({element.x, element.y}, {c2.x, c2.y}, {end.x, end.y});
                last = QPointF(end.x, end.y);
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return result;
}

// The engine keeps two saved states on the canvas while painting: the outer
// one gives the canvas back as it was found, the inner one holds the clip,
// which Qt may replace as well as narrow.
class CanvasPaintEngine final : public QPaintEngine {
public:
    // With every feature claimed, QPainter does not stand in for missing ones: transform, opacity
    // and clip arrive as state, and this engine has to apply them itself.
    explicit CanvasPaintEngine(Canvas& canvas)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_canvas(canvas)
    {
    }

    bool begin(QPaintDevice*) override
    {
        m_canvas.saveState();
        m_canvas.saveState();
        // One engine serves each painter opened on the device in turn, so what an earlier painter
        // set is dropped here.
        m_transform = QTransform();
        m_pen = QPen();
        m_brush = QBrush();
        m_opacity = 1.0;
        return true;
    }

    bool end() override
    {
        m_canvas.restoreState();
        m_canvas.restoreState();
        return true;
    }

    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        const DirtyFlags flags = state.state();
        // The transform has to be taken over before the clip below, because applyClip maps the
        // path through m_transform and one update may bring both.
        if (flags & DirtyTransform)
            m_transform = state.transform();
        if (flags & DirtyPen)
            m_pen = state.pen();
        if (flags & DirtyBrush)
            m_brush = state.brush();
        if (flags & DirtyOpacity)
            m_opacity = state.opacity();
        if ((flags & DirtyClipEnabled) && !state.isClipEnabled())
            resetClip();
        if (flags & DirtyClipPath)
            applyClip(state.clipOperation(), state.clipPath());
        if (flags & DirtyClipRegion) {
            // A region is turned into a path so that both kinds of clip go through applyClip.
            QPainterPath path;
            path.addRegion(state.clipRegion());
            applyClip(state.clipOperation(), path);
        }
    }

    void drawPath(const QPainterPath& path) override
    {
        const Path shape = canvasPathOf(path);
        if (shape.isEmpty())
            return;
        // The fill comes before the stroke, so that the outline lies on top of it. Saving and
        // restoring around it keeps the transform from being applied a second time in stroke().
        if (m_brush.style() != Qt::NoBrush) {
            m_canvas.saveState();
            m_canvas.concatenate(canvasTransformOf(m_transform));
            m_canvas.setFillColor(canvasColorOf(plainColorOf(m_brush), m_opacity));
            m_canvas.fillPath(shape, path.fillRule() == Qt::OddEvenFill ? FillRule::EvenOdd : FillRule::NonZero);
            m_canvas.restoreState();
        }
        stroke(shape);
    }

    void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override
    {
        if (pointCount <= 0)
            return;
        QPainterPath path;
        path.moveTo(points[0]);
        for (int i = 1; i < pointCount; ++i)
            path.lineTo(points[i]);
        // A polyline stays open and is never filled, whatever the brush.
        if (mode == PolylineMode) {
            stroke(canvasPathOf(path));
            return;
        }
        // This adds a line back to the first point unless the last point is already there. In both
        // cases canvasPathOf finds a final line that returns to the start and makes it a close, so
        // the corner is joined.
        path.closeSubpath();
        path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
        drawPath(path);
    }

    void drawPolygon(const QPoint* points, int pointCount, PolygonDrawMode mode) override
    {
        // A negative count would make the end of the range lie before its beginning; as zero it
        // gives an empty list, and the other overload returns at once.
        std::vector<QPointF> converted(points, points + std::max(pointCount, 0));
        drawPolygon(converted.data(), pointCount, mode);
    }

    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& sourceRect) override
    {
        drawImage(rect, pixmap.toImage(), sourceRect, Qt::AutoColor);
    }

    void drawImage(const QRectF& rect, const QImage& image, const QRectF& sourceRect,
        Qt::ImageConversionFlags) override
    {
        if (image.isNull() || rect.isEmpty())
            return;
        // toAlignedRect rounds outwards to whole pixels: a source from x 1.5 to 3.2 takes the
        // columns 1, 2 and 3. Cutting it to the image keeps copy() from adding blank pixels around
        // the edge.
        const QRect source = sourceRect.toAlignedRect().intersected(image.rect());
        if (source.isEmpty())
            return;
        QImage part = source == image.rect() ? image : image.copy(source);
        // The opacity is worked into the pixels: an alpha of 200 at opacity 0.5 becomes 100.
        // ARGB32 is not premultiplied, so the colour channels can stay as they are; in a
        // premultiplied format they would have to be scaled too.
        if (m_opacity < 1.0) {
            part = part.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < part.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(part.scanLine(y));
                for (int x = 0; x < part.width(); ++x)
                    row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]),
                        static_cast<int>(std::lround(qAlpha(row[x]) * m_opacity)));
            }
        }
        const RasterImage raster = QtPictureReader::rasterOf(part);
        // The canvas puts an image's top row at its rectangle's top in y-up
        // terms; here y runs down, so the unit square is turned over first.
        m_canvas.saveState();
        m_canvas.concatenate(canvasTransformOf(m_transform));
        // For a rectangle at (10, 20) of 30 by 40 the origin moves to (10, 60) and y is scaled by
        // -40: the unit square's top edge, y 1, lands on 20 and its bottom edge, y 0, on 60.
        m_canvas.translate(rect.x(), rect.y() + rect.height());
        m_canvas.scale(rect.width(), -rect.height());
        m_canvas.drawImage(raster, {0.0, 0.0, 1.0, 1.0});
        m_canvas.restoreState();
    }

    void drawTiledPixmap(const QRectF& rect, const QPixmap& pixmap, const QPointF&) override
    {
        drawPixmap(rect, pixmap, QRectF(QPointF(0, 0), pixmap.size()));
    }

    void drawTextItem(const QPointF& point, const QTextItem& textItem) override
    {
        // Qt turns the glyphs into an outline it fills with the pen's brush;
        // text is filled with the fill colour of the drawing, so the pen
        // takes the brush for that call.
        QPainter* owner = painter();
        if (owner == nullptr)
            return;
        owner->save();
        // The outline comes back to this engine as a path to fill. Without a brush the text keeps
        // the pen's own colour. The save and restore around the call give the caller its pen back.
        owner->setPen(QPen(m_brush.style() != Qt::NoBrush ? m_brush : m_pen.brush(), 0));
        QPaintEngine::drawTextItem(point, textItem);
        owner->restore();
    }

private:
    void stroke(const Path& shape)
    {
        if (m_pen.style() == Qt::NoPen || shape.isEmpty())
            return;
        m_canvas.saveState();
        m_canvas.concatenate(canvasTransformOf(m_transform));
        m_canvas.setStrokeColor(canvasColorOf(plainColorOf(m_pen.brush()), m_opacity));
        const double width = m_pen.widthF();
        m_canvas.setLineWidth(width);
        m_canvas.setLineCap(m_pen.capStyle() == Qt::RoundCap ? LineCap::Round
                : m_pen.capStyle() == Qt::SquareCap          ? LineCap::Square
                                                             : LineCap::Butt);
        m_canvas.setLineJoin(m_pen.joinStyle() == Qt::RoundJoin ? LineJoin::Round
                : m_pen.joinStyle() == Qt::BevelJoin            ? LineJoin::Bevel
                                                                : LineJoin::Miter);
        if (m_pen.style() != Qt::SolidLine) {
            // Qt counts dashes in line widths.
            const double unit = width > 0 ? width : 1.0;
            std::vector<double> lengths;
            for (const qreal length : m_pen.dashPattern())
                lengths.push_back(length * unit);
            m_canvas.setLineDash(lengths, m_pen.dashOffset() * unit);
        }
        m_canvas.strokePath(shape);
        m_canvas.restoreState();
    }

    // Clipping on the canvas only narrows, so a wider clip is reached by going back to the state
    // saved first in begin() and saving it again. The inner state must be on top when this runs,
    // which holds because each draw call restores what it saved.
    void resetClip()
    {
        m_canvas.restoreState();
        m_canvas.saveState();
    }

    void applyClip(Qt::ClipOperation operation, const QPainterPath& path)
    {
        if (operation == Qt::NoClip || operation == Qt::ReplaceClip)
            resetClip();
        if (operation == Qt::NoClip)
            return;
        // The canvas carries no painter transform between draw calls, so the path is mapped here:
        // under a scale of 2, an edge at x 10 clips at 20. An intersecting clip skips the reset
        // above and so narrows the one in force.
        const Path shape = canvasPathOf(m_transform.map(path));
        m_canvas.clipToPath(shape, path.fillRule() == Qt::OddEvenFill ? FillRule::EvenOdd : FillRule::NonZero);
    }

    Canvas& m_canvas;
    // Qt reports only what changed since the last update, so these have to keep their values from
    // one draw call to the next.
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    double m_opacity = 1.0;
};

}  // namespace

CanvasPaintDevice::CanvasPaintDevice(Canvas& canvas, Size size)
    : m_engine(std::make_unique<CanvasPaintEngine>(canvas))
    , m_size(size)
{
}

CanvasPaintDevice::~CanvasPaintDevice() = default;

// Qt only borrows the engine; it stays owned by the device and is the same one on each call.
QPaintEngine* CanvasPaintDevice::paintEngine() const
{
    return m_engine.get();
}

int CanvasPaintDevice::metric(PaintDeviceMetric metric) const
{
    // One unit of the size is one point, 72 to the inch, in line with the resolution reported
    // below. A size of 595.3 by 842 reports 596 by 842 units, as a fraction is rounded up to keep
    // the edge inside, and 210 by 297 millimetres, rounded to the nearest.
    constexpr double pointsPerMillimetre = 72.0 / 25.4;
    switch (metric) {
    case PdmWidth:
        return static_cast<int>(std::ceil(m_size.width));
    case PdmHeight:
        return static_cast<int>(std::ceil(m_size.height));
    case PdmWidthMM:
        return static_cast<int>(std::lround(m_size.width / pointsPerMillimetre));
    case PdmHeightMM:
        return static_cast<int>(std::lround(m_size.height / pointsPerMillimetre));
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 72;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // Qt divides this by the same scale to get the ratio as a fraction, so the answer stands
        // for exactly 1.
        return static_cast<int>(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}

}  // namespace tessarel
