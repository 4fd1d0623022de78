/*
 * Draws the cells of a liquid-crystal readout into images in the constructor and afterwards hands
 * out references to them by glyph. A cell starts as a rectangle of the glass colour; digit()
 * paints seven hexagons over it, lit or unlit by a bit mask, and sign() paints the other symbols.
 * Positions are fractions of the cell's width and height, with lower limits on stroke sizes, so
 * the same code serves readouts of different heights.
 */
#include "views/panels/CounterArtwork.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace tessarel {
namespace {

// Drawn at twice the size for sharp edges on dense screens.
constexpr qreal pixelRatio = 2.0;

// One bit per segment, so that a digit is the OR of its segments: A top, B and C upper and lower
// right, D bottom, E and F lower and upper left, G middle.
enum Segment : uint8_t { A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64 };

// Indexed by the digit's value, so the order of entries matters. The entry for 1 is B | C = 6, and
// the one for 8 has all seven bits, 127.
constexpr std::array<uint8_t, 10> segmentsOfDigit {
    A | B | C | D | E | F, B | C, A | B | G | E | D, A | B | G | C | D, F | G | B | C,
    A | F | G | C | D, A | F | G | E | D | C, A | B | C, A | B | C | D | E | F | G, A | B | C | D | F | G};

// Width and height are in logical units: a 10 by 16 cell becomes an image of 20 by 32 pixels.
QImage blankImage(int width, int height)
{
    QImage image(static_cast<int>(width * pixelRatio), static_cast<int>(height * pixelRatio), QImage::Format_ARGB32_Premultiplied);
    // Set before a painter opens the image, so that drawing code can keep using logical
    // coordinates.
    image.setDevicePixelRatio(pixelRatio);
    // A new QImage has undefined pixels. The fill also makes the cell opaque, which the views need
    // because they paint no background.
    image.fill(CounterArtwork::glass());
    return image;
}

// A segment as a long hexagon between two points, pointed at both ends.
QPolygonF segmentShape(QPointF from, QPointF to, qreal thickness)
{
    const qreal half = thickness / 2.0;
    QPolygonF shape;
    // The callers pass the same variable for both y values of a horizontal segment, so the exact
    // comparison holds. The start must be the left or upper end. From (2, 2) to (8, 2) with
    // thickness 2, the corners are (2, 2), (3, 1), (7, 1), (8, 2), (7, 3) and (3, 3).
    if (from.y() == to.y()) {
        shape << QPointF(from.x(), from.y()) << QPointF(from.x() + half, from.y() - half)
              << QPointF(to.x() - half, to.y() - half) << QPointF(to.x(), to.y()) << QPointF(to.x() - half, to.y() + half)
              << QPointF(from.x() + half, from.y() + half);
    } else {
        shape << QPointF(from.x(), from.y()) << QPointF(from.x() + half, from.y() + half)
              << QPointF(to.x() + half, to.y() - half) << QPointF(to.x(), to.y()) << QPointF(to.x() - half, to.y() - half)
              << QPointF(from.x() - half, from.y() + half);
    }
    return shape;
}

}  // namespace

QColor CounterArtwork::glass()
{
    return {0x14, 0x1f, 0x17};
}

QColor CounterArtwork::lit()
{
    return {0xa0, 0xff, 0xac};
}

QColor CounterArtwork::unlit()
{
    return {0x1c, 0x2b, 0x20};
}

CounterArtwork::CounterArtwork(int height, const Widths& widths)
    : m_height(height)
{
    for (int value = 0; value < 10; ++value)
        m_digits[static_cast<std::size_t>(value)] = digit(value, widths.digit);
    // A value outside 0 to 9 lights no segment, which gives the blank cell its faint unlit digit.
    m_blank = digit(-1, widths.digit);
    m_separator = sign(CounterGlyph::Kind::Separator, widths.separator);
    m_point = sign(CounterGlyph::Kind::Point, widths.point);
    m_minuteMark = sign(CounterGlyph::Kind::MinuteMark, widths.minuteMark);
    m_secondMark = sign(CounterGlyph::Kind::SecondMark, widths.secondMark);
    m_measureSign = sign(CounterGlyph::Kind::MeasureSign, widths.measureSign);
    m_noteSign = sign(CounterGlyph::Kind::NoteSign, widths.noteSign);
    m_clockFace = sign(CounterGlyph::Kind::ClockFace, widths.clockFace);
}

// The reference points into this object and is good only while the artwork lives.
const QImage& CounterArtwork::image(const CounterGlyph& glyph) const
{
    switch (glyph.kind) {
    case CounterGlyph::Kind::Digit:
        // The clamp keeps the index inside the array; a digit of 12 shows as 9.
        return m_digits[static_cast<std::size_t>(std::clamp<int>(glyph.digit, 0, 9))];
    case CounterGlyph::Kind::Blank:
        return m_blank;
    case CounterGlyph::Kind::Separator:
        return m_separator;
    case CounterGlyph::Kind::Point:
        return m_point;
    case CounterGlyph::Kind::MinuteMark:
        return m_minuteMark;
    case CounterGlyph::Kind::SecondMark:
        return m_secondMark;
    case CounterGlyph::Kind::MeasureSign:
        return m_measureSign;
    case CounterGlyph::Kind::NoteSign:
        return m_noteSign;
    case CounterGlyph::Kind::ClockFace:
        return m_clockFace;
    }
    // Reached only by a kind that no case above lists.
    return m_blank;
}

QImage CounterArtwork::digit(int value, int width) const
{
    QImage image = blankImage(width, m_height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A cell 10 wide gets strokes of 2.0; at 8 wide, 1.6 would be too thin and the limit of 1.7
    // applies.
    const qreal thickness = std::max(1.7, width * 0.2);
    // The left margin is wider than the right one, 2 against 1.2 in a cell 10 wide, which keeps
    // neighbouring digits apart.
    const qreal left = width * 0.2;
    const qreal right = width - width * 0.12;
    const qreal top = m_height * 0.12;
    const qreal bottom = m_height - m_height * 0.12;
    const qreal middle = (top + bottom) / 2.0;
    // Pulls segment ends back from the shared corners, so that a dark line stays between adjoining
    // segments.
    const qreal gap = thickness * 0.3;
    struct Placed {
        Segment segment;
        QPointF from;
        QPointF to;
    };
    const Placed segments[] = {
        {A, {left + gap, top}, {right - gap, top}},
        {B, {right, top + gap}, {right, middle - gap}},
        {C, {right, middle + gap}, {right, bottom - gap}},
        {D, {left + gap, bottom}, {right - gap, bottom}},
        {E, {left, middle + gap}, {left, bottom - gap}},
        {F, {left, top + gap}, {left, middle - gap}},
        {G, {left + gap, middle}, {right - gap, middle}},
    };
    // The range test must come before the table is indexed, since the blank cell passes -1.
    const uint8_t on = value >= 0 && value <= 9 ? segmentsOfDigit[static_cast<std::size_t>(value)] : 0;
    for (const Placed& placed : segments) {
        // Unlit segments are drawn too, in a colour slightly lighter than the glass.
        painter.setBrush((on & placed.segment) != 0 ? lit() : unlit());
        painter.drawPolygon(segmentShape(placed.from, placed.to, thickness));
    }
    return image;
}

QImage CounterArtwork::sign(CounterGlyph::Kind kind, int width) const
{
    QImage image = blankImage(width, m_height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(lit());
    const qreal h = m_height;
    const qreal w = width;
    // Side of the square dots and the base for the marks' strokes. A 4 by 16 cell gives min(2,
    // 1.92) = 1.92.
    const qreal dot = std::max(1.4, std::min(w * 0.5, h * 0.12));
    switch (kind) {
    case CounterGlyph::Kind::Separator:
        painter.drawRect(QRectF((w - dot) / 2.0, h * 0.32, dot, dot));
        painter.drawRect(QRectF((w - dot) / 2.0, h * 0.62, dot, dot));
        break;
    case CounterGlyph::Kind::Point:
        // The dot's lower edge lies at 0.88 of the height, level with the centre line of the
        // digits' bottom segment.
        painter.drawRect(QRectF((w - dot) / 2.0, h * 0.88 - dot, dot, dot));
        break;
    case CounterGlyph::Kind::MinuteMark:
    case CounterGlyph::Kind::SecondMark: {
        const int marks = kind == CounterGlyph::Kind::MinuteMark ? 1 : 2;
        // Spaces the marks evenly: one in a cell 4 wide stands at 2, two in a cell 8 wide at about
        // 2.67 and 5.33.
        const qreal pitch = w / (marks + 1);
        QPen pen(lit(), std::max(1.0, dot * 0.7));
        // Lines are drawn with the pen alone, so NoPen from above has to be replaced here.
        painter.setPen(pen);
        for (int mark = 1; mark <= marks; ++mark) {
            const qreal x = pitch * mark;
            painter.drawLine(QPointF(x + dot * 0.4, h * 0.12), QPointF(x - dot * 0.2, h * 0.36));
        }
        break;
    }
    case CounterGlyph::Kind::MeasureSign: {
        // A measure between two barlines on a short staff.
        QPen staff(unlit().lighter(190), std::max(0.6, h / 24.0));
        painter.setPen(staff);
        for (int line = 0; line < 5; ++line) {
            // The five lines run from 0.25 to 0.75 of the height, the same span as the barlines,
            // which are drawn later and lie on top.
            const qreal y = h * (0.25 + 0.125 * line);
            painter.drawLine(QPointF(w * 0.12, y), QPointF(w * 0.88, y));
        }
        QPen bar(lit(), std::max(1.0, w / 10.0));
        painter.setPen(bar);
        painter.drawLine(QPointF(w * 0.16, h * 0.25), QPointF(w * 0.16, h * 0.75));
        painter.drawLine(QPointF(w * 0.84, h * 0.25), QPointF(w * 0.84, h * 0.75));
        break;
    }
    case CounterGlyph::Kind::NoteSign: {
        // A quarter note: a tilted filled head and its stem.
        const qreal headWidth = std::min(w * 0.55, h * 0.42);
        const qreal headHeight = headWidth * 0.72;
        const QPointF centre(w * 0.42, h * 0.76);
        // The tilt applies to the head alone; restoring the painter first keeps the stem upright.
        painter.save();
        painter.translate(centre);
        painter.rotate(-20.0);
        painter.drawEllipse(QPointF(0.0, 0.0), headWidth / 2.0, headHeight / 2.0);
        painter.restore();
        QPen stem(lit(), std::max(1.0, w / 12.0));
        painter.setPen(stem);
        // Moves the stem in by half its width, so its outer edge meets the head's right side. In a
        // 12 by 16 cell, 5.04 + 3.3 - 0.5 = 7.84.
        const qreal x = centre.x() + headWidth / 2.0 - stem.widthF() / 2.0;
        painter.drawLine(QPointF(x, centre.y() - headHeight * 0.15), QPointF(x, h * 0.14));
        break;
    }
    case CounterGlyph::Kind::ClockFace: {
        // The 1.2 leaves room for the ring's stroke, half of which falls outside the radius.
        const qreal radius = std::min(w, h) / 2.0 - 1.2;
        const QPointF centre(w / 2.0, h / 2.0);
        QPen ring(lit(), std::max(1.0, radius / 5.0));
        painter.setPen(ring);
        // The brush is still the lit colour here and would fill the whole face.
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, radius, radius);
        painter.drawLine(centre, centre + QPointF(0.0, -radius * 0.7));
        painter.drawLine(centre, centre + QPointF(radius * 0.5, 0.0));
        break;
    }
    case CounterGlyph::Kind::Blank:
    case CounterGlyph::Kind::Digit:
        break;
    }
    return image;
}

}  // namespace tessarel
