/*
 * Lays out one octave of keys as rectangles, finds the key under a press and draws the keys. A
 * press is reported to the keyboard under this octave's tag and then highlighted; the release
 * reports the key remembered from the press. The same rectangles serve the hit test and the
 * drawing, both with y growing upwards, so positions are flipped on the way in from the mouse and
 * on the way out to the painter.
 */
#include "views/panels/PianoOctave.h"

#include <QColor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "interaction/keys/Clavier.h"

namespace tessarel {

namespace {

const QColor& pianoKeyColor()
{
    static const QColor color = QColor::fromRgbF(0.9f, 0.9f, 1.0f);
    return color;
}

const QColor& pianoHighLightColor()
{
    static const QColor color = QColor::fromRgbF(1.0f, 0.4f, 0.2f);
    return color;
}

const QColor& pianoMiddleCColor()
{
    static const QColor color = QColor::fromRgbF(0.8f, 0.8f, 1.0f);
    return color;
}

}  // namespace

PianoOctave::PianoOctave(Clavier& target, int tag, QSize size, QWidget* parent)
    : QWidget(parent)
    , m_target(target)
    , m_tag(tag)
    , m_keyRects(keyRectsFor(size.width(), size.height()))
{
    setObjectName(QStringLiteral("pianoOctave%1").arg(tag + 1));
    setFixedSize(size);
    // A click in an inactive window plays at once.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

// Black keys are b wide; the white keys' upper parts share what is left, v for C to E and f for F
// to B. At 126 by 100, u is 18, b 12, v 10, f 9 and r 40: three v and two b fill 54, four f and
// three b fill 72, together 126. The order of the rows must match rectToKey and keyToRect.
PianoOctave::KeyRects PianoOctave::keyRectsFor(double width, double height)
{
    const double w = width;
    const double u = w / 7.0;
    const double b = u / 1.5;
    const double r = 0.4 * height;
    const double h = height - r;
    const double v = (3.0 * u - 2.0 * b) / 3.0;
    const double f = (4.0 * u - 3.0 * b) / 4.0;
    return KeyRects {{
        {0, 0, u, r},
        {0, r, v, h},
        {u, 0, u, r},
        {v + b, r, v, h},
        {2 * u, 0, u, r},
        {3 * w / 7 - v, r, v, h},
        {3 * u, 0, u, r},
        {3 * u, r, f, h},
        {4 * u, 0, u, r},
        {3 * u + f + b, r, f, h},
        {5 * u, 0, u, r},
        {w - (2 * f + b), r, f, h},
        {6 * u, 0, u, r},
        {w - f, r, f, h},
        {v, r, b, h},
        {2 * v + b, r, b, h},
        {3 * u + f, r, b, h},
        {3 * u + 2 * f + b, r, b, h},
        {w - (b + f), r, b, h},
    }};
}

// In a 126 by 100 octave, (15, 50) falls in rectangle 14 and gives key 1, while (15, 20) lies in
// the lower part of key 0.
int PianoOctave::keyAt(const KeyRects& rects, Point point)
{
    for (int i = 0; i < rectCount; ++i) {
        const Rect& rect = rects[static_cast<std::size_t>(i)];
        if (point.x >= rect.minX() && point.x < rect.maxX() && point.y >= rect.minY() && point.y < rect.maxY())
            return rectToKey[static_cast<std::size_t>(i)];
    }
    return -1;
}

// Rectangles 0-13 belong to white keys and 14-18 to black ones. The range test comes first because
// it guards the table lookup.
bool PianoOctave::isWhiteKey(int key)
{
    return key >= 0 && key < 12 && keyToRect[static_cast<std::size_t>(key)] < 14;
}

void PianoOctave::pressAt(Point point)
{
    const int key = keyAt(m_keyRects, point);
    if (key < 0)
        return;
    m_value = key;
    m_theState = 1;
    m_target.takeKeyValueFrom(m_tag, m_value, static_cast<int32_t>(m_theState));
    setKeyToState(key, true);
}

// Reports the key that was pressed, not the one under the pointer, so a drag off the key still
// ends the note it began.
void PianoOctave::release()
{
    m_theState = 0;
    m_target.takeKeyValueFrom(m_tag, m_value, static_cast<int32_t>(m_theState));
    setKeyToState(m_value, false);
}

// Holds one highlighted key at a time: after pressing 4 and then 7, releasing 4 leaves 7 lit.
void PianoOctave::setKeyToState(int key, bool pressed)
{
    if (key < 0 || key > 11)
        return;
    if (pressed)
        m_pressedKey = key;
    else if (m_pressedKey == key)
        m_pressedKey = -1;
    update();
}

void PianoOctave::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    pressAt({at.x(), static_cast<double>(height()) - at.y()});
}

void PianoOctave::mouseReleaseEvent(QMouseEvent*)
{
    release();
}

void PianoOctave::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double viewHeight = height();
    // Qt wants the top edge: y 40 and height 60 in a view of 100 give top 0.
    const auto toQt = [viewHeight](const Rect& rect) {
        return QRectF(rect.x, viewHeight - rect.y - rect.height, rect.width, rect.height);
    };
    const bool middleC = m_target.holdsMiddleC(m_tag);
    for (int key = 0; key < 12; ++key) {
        const auto first = static_cast<std::size_t>(keyToRect[static_cast<std::size_t>(key)]);
        const bool pressed = key == m_pressedKey;
        if (!isWhiteKey(key)) {
            painter.fillRect(toQt(m_keyRects[first]), pressed ? pianoHighLightColor() : QColor(Qt::black));
            continue;
        }
        QColor fill = pianoKeyColor();
        if (pressed)
            fill = pianoHighLightColor();
        else if (key == 0 && middleC)
            fill = pianoMiddleCColor();
        QPainterPath outline;
        outline.addRect(toQt(m_keyRects[first]));
        QPainterPath upper;
        upper.addRect(toQt(m_keyRects[first + 1]));
        // Uniting the two rectangles gives one outline, so no line is drawn across the key where
        // its parts meet.
        outline = outline.united(upper);
        painter.fillPath(outline, fill);
        painter.setPen(QPen(Qt::black, 1.0));
        painter.drawPath(outline);
    }
}

}  // namespace tessarel
