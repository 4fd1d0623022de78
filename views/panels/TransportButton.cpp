/*
 * Paints the transport buttons and passes mouse events to the cell that chooses their images. The
 * mouse handlers tell the cell what happened and ask for a repaint; painting then takes a name
 * from shownImage, gets its pixmap from imageNamed and centres it. Qt's checked state decides on
 * and off, and the cell is given a copy of it on entering, pressing and releasing. Pixmaps are
 * drawn in code once per name and shared by all buttons.
 */
#include "views/panels/TransportButton.h"

#include <QEnterEvent>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <string>

namespace tessarel {
namespace {

enum class Sign { play, playFrom, stop, pause, record, none };

// The order of the tests matters: "ltPlayFromMid.tiff" contains "Play" as well, so testing the
// shorter word first would give it the plain play sign. Matching is case-sensitive, and a name
// with none of the words gets a face without a sign.
Sign signOf(std::string_view name)
{
    if (name.find("PlayFrom") != std::string_view::npos)
        return Sign::playFrom;
    if (name.find("Play") != std::string_view::npos)
        return Sign::play;
    if (name.find("Stop") != std::string_view::npos)
        return Sign::stop;
    if (name.find("Pause") != std::string_view::npos)
        return Sign::pause;
    if (name.find("Record") != std::string_view::npos)
        return Sign::record;
    return Sign::none;
}

QPixmap drawImage(std::string_view name)
{
    constexpr int width = 32;
    constexpr int height = 24;
    QPixmap image(width, height);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rolling = name.find("Roll") != std::string_view::npos;
    const bool pressed = name.find("Dep") != std::string_view::npos;
    // "H": the sign stays lit while the button is on.
    const bool held = name.find("HDep") != std::string_view::npos || name.find("H.") != std::string_view::npos;
    // Pressed is tested before rolling, so a name with both "Dep" and "Roll" gets the darker
    // pressed face.
    const QColor face = pressed ? QColor(0x9a, 0x9a, 0x9a) : rolling ? QColor(0xe4, 0xee, 0xfb) : QColor(0xf2, 0xf2, 0xf2);
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.0));
    painter.setBrush(face);
    // The half-pixel inset keeps the 1-pixel outline inside the pixmap: the rectangle runs from
    // 0.5 to 31.5 across, so its stroke covers 0 to 32.
    painter.drawRoundedRect(QRectF(0.5, 0.5, width - 1.0, height - 1.0), 4.0, 4.0);

    const Sign sign = signOf(name);
    // Held outranks the record colour. "ltPauseH.tiff" contains "H." and gets the orange sign;
    // "ltPause.tiff" does not and stays dark.
    const QColor ink = held ? QColor(0xe0, 0x80, 0x10) : sign == Sign::record ? QColor(0xd0, 0x20, 0x20) : QColor(0x20, 0x20, 0x20);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    const QPointF centre(width / 2.0, height / 2.0);
    switch (sign) {
    case Sign::play:
        painter.drawPolygon(QPolygonF({centre + QPointF(-5, -7), centre + QPointF(7, 0), centre + QPointF(-5, 7)}));
        break;
    case Sign::playFrom:
        // With the centre at (16, 12) the bar covers x 8 to 10.5 and the triangle 13 to 24, which
        // leaves a gap between them.
        painter.drawRect(QRectF(centre.x() - 8, centre.y() - 7, 2.5, 14));
        painter.drawPolygon(QPolygonF({centre + QPointF(-3, -7), centre + QPointF(8, 0), centre + QPointF(-3, 7)}));
        break;
    case Sign::stop:
        painter.drawRect(QRectF(centre.x() - 6, centre.y() - 6, 12, 12));
        break;
    case Sign::pause:
        painter.drawRect(QRectF(centre.x() - 6, centre.y() - 7, 4, 14));
        painter.drawRect(QRectF(centre.x() + 2, centre.y() - 7, 4, 14));
        break;
    case Sign::record:
        painter.drawEllipse(centre, 6.5, 6.5);
        break;
    case Sign::none:
        break;
    }
    return image;
}

}  // namespace

TransportButton::TransportButton(std::string_view title, std::string_view image, std::string_view alternateImage,
    QWidget* parent)
    : QPushButton(parent)
{
    setObjectName(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    setCheckable(true);
    setFlat(true);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    m_cell.awakeFromNib(title, std::string(image), std::string(alternateImage));
}

// Draws only on a miss and keeps the result for later calls. The key is the full name, so two
// names that look alike are stored separately. The cache has no lock and QPixmap belongs to the
// GUI thread, so call this only from there.
QPixmap TransportButton::imageNamed(std::string_view name)
{
    static QHash<QString, QPixmap> made;
    const QString key = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    const auto found = made.constFind(key);
    if (found != made.constEnd())
        return found.value();
    return made.insert(key, drawImage(name)).value();
}

std::string_view TransportButton::shownImage() const
{
    // Reads the live checked state rather than the cell's copy, so a setChecked from outside shows
    // at the next paint.
    return isChecked() ? m_cell.alternateImage() : m_cell.image();
}

void TransportButton::resetImages()
{
    m_cell.resetImages();
    update();
}

void TransportButton::enterEvent(QEnterEvent* event)
{
    // The cell is not told when setChecked runs, so its on state may be stale here; it is
    // refreshed before the cell handles the mouse.
    m_cell.setOn(isChecked());
    m_cell.mouseEntered();
    update();
    QPushButton::enterEvent(event);
}

void TransportButton::leaveEvent(QEvent* event)
{
    m_cell.mouseExited();
    update();
    QPushButton::leaveEvent(event);
}

void TransportButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isEnabled()) {
        // A click toggles the button on release, so this is still the state from before the press.
        m_cell.setOn(isChecked());
        m_cell.beginTracking();
        update();
    }
    QPushButton::mousePressEvent(event);
}

void TransportButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Taken before the base handler, which toggles the button and runs the click slots. The cell
    // is told afterwards and so sees the state after the click; a slot that disables the button
    // also skips that step.
    const bool inside = rect().contains(event->position().toPoint());
    QPushButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && isEnabled())
        trackMouseInRectOfViewUntilMouseUp(inside);
}

void TransportButton::trackMouseInRectOfViewUntilMouseUp(bool completedInside)
{
    m_cell.endTracking(completedInside, isChecked());
    m_cell.setOn(isChecked());
    update();
}

void TransportButton::paintEvent(QPaintEvent*)
{
    // The base paintEvent is not called, so the style draws no frame, text or focus mark of its
    // own.
    QPainter painter(this);
    drawWithFrameInView(painter);
}

void TransportButton::drawWithFrameInView(QPainter& painter)
{
    const std::string_view name = shownImage();
    const QPixmap image = imageNamed(name);
    // The image is centred, not scaled: a 40 by 30 button puts the 32 by 24 image at (4, 3).
    const QPointF at((width() - image.width()) / 2.0, (height() - image.height()) / 2.0);
    if (!isEnabled())
        painter.setOpacity(0.4);
    painter.drawPixmap(at, image);
}

}  // namespace tessarel
