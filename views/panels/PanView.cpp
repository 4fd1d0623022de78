/*
 * Paints the pan pad and turns left-button presses and drags into knob positions. The pad object
 * holds the state: a mouse position goes into it first, then the picture and the two position
 * fields are made from what it holds. Height takes another path, from the slider's signal to the
 * pad and the height field. Qt counts y downwards and the pad upwards, so mouse and paint code
 * both flip y against the side length.
 */
#include "views/panels/PanView.h"

#include <cstdio>

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QSlider>

namespace tessarel {
namespace {

constexpr qreal pixelRatio = 2.0;

// Sizes are in points, stored at two pixels a point: 6 by 6 points makes 12 by 12 pixels, and
// painters still work in points. The fill is needed because a new QImage starts uninitialised.
QImage blankImage(int width, int height)
{
    QImage image(static_cast<int>(width * pixelRatio), static_cast<int>(height * pixelRatio),
        QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    return image;
}

// The pad: a dark square with a faint cross through its middle and a ring
// marking the centre of the room, the front edge at the top.
const QImage& backgroundImage()
{
    static const QImage image = [] {
        QImage made = blankImage(PanView::side, PanView::side);
        QPainter painter(&made);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient ground(0.0, 0.0, 0.0, PanView::side);
        ground.setColorAt(0.0, QColor(0x3a, 0x44, 0x52));
        ground.setColorAt(1.0, QColor(0x1e, 0x24, 0x2c));
        painter.setPen(QPen(QColor(0x10, 0x14, 0x18), 1.0));
        painter.setBrush(ground);
        // Half a point in from the edges, the 1-point pen reaches exactly to 0 and 48 and is not
        // cut off.
        painter.drawRoundedRect(QRectF(0.5, 0.5, PanView::side - 1.0, PanView::side - 1.0), 3.0, 3.0);
        painter.setPen(QPen(QColor(0x70, 0x80, 0x94), 0.5));
        const qreal middle = PanView::side / 2.0;
        painter.drawLine(QPointF(4.0, middle), QPointF(PanView::side - 4.0, middle));
        painter.drawLine(QPointF(middle, 4.0), QPointF(middle, PanView::side - 4.0));
        // Otherwise the gradient brush would fill the ring and the square and hide the cross.
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(middle, middle), 10.0, 10.0);
        painter.drawRect(QRectF(4.0, 4.0, 40.0, 40.0));
        return made;
    }();
    return image;
}

// The knob: a lit 6-point dot.
const QImage& foregroundImage()
{
    static const QImage image = [] {
        QImage made = blankImage(6, 6);
        QPainter painter(&made);
        painter.setRenderHint(QPainter::Antialiasing);
        QRadialGradient light(QPointF(2.2, 2.2), 4.0);
        light.setColorAt(0.0, QColor(0xff, 0xf4, 0xc0));
        light.setColorAt(1.0, QColor(0xf0, 0xa0, 0x20));
        painter.setPen(QPen(QColor(0x40, 0x28, 0x00), 0.6));
        painter.setBrush(light);
        painter.drawEllipse(QRectF(0.4, 0.4, 5.2, 5.2));
        return made;
    }();
    return image;
}

}  // namespace

PanView::PanView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("panView"));
    setFixedSize(side, side);
    setFocusPolicy(Qt::ClickFocus);
}

// Can be called again, with nulls too. The old slider is disconnected first; otherwise it would go
// on setting the height, and the same slider given twice would set it twice per change.
void PanView::setOutlets(QLineEdit* leftRight, QLineEdit* frontBack, QLineEdit* height, QSlider* heightSlider)
{
    m_panLROutlet = leftRight;
    m_panFBOutlet = frontBack;
    m_panBTOutlet = height;
    if (m_heightSliderOutlet != nullptr)
        disconnect(m_heightSliderOutlet, nullptr, this, nullptr);
    m_heightSliderOutlet = heightSlider;
    if (m_heightSliderOutlet != nullptr)
        connect(m_heightSliderOutlet, &QSlider::valueChanged, this,
            [this](int value) { setHeight(static_cast<float>(value) / 100.0f); });
    updateFields();
}

void PanView::updateFields()
{
    if (m_panLROutlet != nullptr)
        m_panLROutlet->setText(QString::fromStdString(m_pad.leftRightText()));
    if (m_panFBOutlet != nullptr)
        m_panFBOutlet->setText(QString::fromStdString(m_pad.frontBackText()));
}

// A slider at 75 arrives here as 0.75. The height field is written here and not in updateFields.
void PanView::setHeight(float height)
{
    m_pad.setHeight(height);
    if (m_panBTOutlet != nullptr) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(height));
        m_panBTOutlet->setText(QString::fromLatin1(text));
    }
}

void PanView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPointF(0.0, 0.0), backgroundImage());
    // The knob's lower-left corner 3 points left of and below its place (y up).
    const QPointF knob(m_pad.xPos() - 3.0, side - (m_pad.yPos() - 3.0) - 6.0);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.drawImage(knob, foregroundImage());
}

// A click at y 10 becomes pad y 38 (48 - 10). The knob is placed first because the repaint and the
// fields both read the pad.
void PanView::track(QPointF at)
{
    m_pad.placeKnob({at.x(), side - at.y()});
    repaint();
    updateFields();
}

void PanView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    track(event->position());
}

// Tests the buttons held, since a move event has no button of its own. A drag that leaves the
// square still arrives here, so track can get positions outside 0-48.
void PanView::mouseMoveEvent(QMouseEvent* event)
{
    // The release's own place is not applied: only presses and drags move the knob.
    if ((event->buttons() & Qt::LeftButton) != 0)
        track(event->position());
}

}  // namespace tessarel
