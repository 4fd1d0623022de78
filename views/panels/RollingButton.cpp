/*
 * Feeds a toggle button's hover and click events to m_cell and redraws the icon from the image
 * names the cell then gives. Handlers update the cell before showImage(), which reads it.
 */
#include "views/panels/RollingButton.h"

#include <QIcon>

#include <string>

#include "views/panels/TransportButton.h"

namespace tessarel {

RollingButton::RollingButton(
    std::string_view title, std::string_view image, std::string_view alternateImage, QWidget* parent)
    : QToolButton(parent)
{
    setObjectName(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    setCheckable(true);
    m_cell.awakeFromNib(title, std::string(image), std::string(alternateImage));
    // The border shows only under the mouse.
    setAutoRaise(m_cell.isBorderedOnlyWhileMouseInside());
    showImage();
}

std::string_view RollingButton::shownImage() const
{
    return isChecked() ? m_cell.alternateImage() : m_cell.image();
}

void RollingButton::showImage()
{
    const std::string_view name = shownImage();
    setIcon(name.empty() ? QIcon() : QIcon(TransportButton::imageNamed(name)));
    update();
}

void RollingButton::resetImages()
{
    m_cell.resetImages();
    showImage();
}

void RollingButton::enterEvent(QEnterEvent* event)
{
    // setChecked() does not pass through nextCheckState(), so the cell is given the current state
    // before it handles the mouse.
    m_cell.setOn(isChecked());
    m_cell.mouseEntered();
    showImage();
    QToolButton::enterEvent(event);
}

void RollingButton::leaveEvent(QEvent* event)
{
    m_cell.mouseExited();
    showImage();
    QToolButton::leaveEvent(event);
}

void RollingButton::nextCheckState()
{
    // Read before the base class toggles the button, because trackMouse() needs both states:
    // clicking an off button passes false, then true.
    const bool wasOn = isChecked();
    QToolButton::nextCheckState();
    m_cell.trackMouse(wasOn, isChecked());
    showImage();
}

}  // namespace tessarel
