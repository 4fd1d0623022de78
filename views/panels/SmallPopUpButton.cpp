/*
 * Draws the button as one of two shared images and opens its menu straight from the mouse press.
 * The press handler blocks until the runner or menu returns, and m_isDown, which picks the image,
 * is true for just that time.
 */
#include "views/panels/SmallPopUpButton.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

namespace tessarel {
namespace {

// A 13 x 13 rounded square holding a downward triangle.
QPixmap dropArrow(const QColor& fill, const QColor& arrow)
{
    QPixmap image(13, 13);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x70, 0x70, 0x70), 1.0));
    painter.setBrush(fill);
    // The half-pixel inset puts the 1-wide outline on whole pixels: centred on 0.5 it covers 0 to
    // 1, on 12.5 it covers 12 to 13.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 12.0, 12.0), 2.5, 2.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(arrow);
    painter.drawPolygon(QPolygonF({QPointF(3.0, 5.0), QPointF(10.0, 5.0), QPointF(6.5, 9.0)}));
    return image;
}

}  // namespace

SmallPopUpButton::SmallPopUpButton(QWidget* parent)
    : QPushButton(parent)
{
    setFlat(true);
    setFixedSize(sizeHint());
}

const QPixmap& SmallPopUpButton::menuImage()
{
    // Made on the first call because a QPixmap needs a running QGuiApplication, which static
    // initialisation comes before.
    static const QPixmap image = dropArrow(QColor(0xf4, 0xf4, 0xf4), QColor(0x30, 0x30, 0x30));
    return image;
}

const QPixmap& SmallPopUpButton::menuHImage()
{
    static const QPixmap image = dropArrow(QColor(0x3a, 0x6e, 0xc8), Qt::white);
    return image;
}

void SmallPopUpButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    m_isDown = true;
    // Paints at once; update() would wait for the event loop, which a runner need not turn.
    repaint();
    if (m_runner)
        m_runner();
    else if (QMenu* popUp = menu())
        popUp->exec(mapToGlobal(QPoint(0, height())));
    m_isDown = false;
    update();
}

void SmallPopUpButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(QPointF(0.0, 0.0), m_isDown ? menuHImage() : menuImage());
}

}  // namespace tessarel
