/*
 * Keeps a horizontal slider between page 1 and a maximum that never drops below 1, and calls the
 * jump handler only when the left button is released while a score and a handler are set.
 */
#include "views/SmartSlider.h"

#include <algorithm>

#include <QMouseEvent>

namespace tessarel {

SmartSlider::SmartSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("pageSlider"));
    setFocusPolicy(Qt::NoFocus);
    setPageStep(1);
    initValues();
}

void SmartSlider::initValues()
{
    setRange(1, 1);
    setValue(1);
}

void SmartSlider::setMaxValue(int pages)
{
    setMaximum(std::max(pages, 1));
}

void SmartSlider::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_score != nullptr && m_jump)
        m_jump(value());
}

}  // namespace tessarel
