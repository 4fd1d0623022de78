#include "views/JumpView.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

JumpView::JumpView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("jumpView"));
    // A click in the strip acts at once and leaves the keys with the pages.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setMinimumSize(120, 26);
}

QSize JumpView::sizeHint() const
{
    return {240, 26};
}

void JumpView::setQVScore(ScoreView* score, Drawer* drawer)
{
    m_grid.setQVScore(score);
    m_drawer = drawer;
    update();
}

void JumpView::updateView()
{
    repaint();
}

void JumpView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_grid.setFrame({static_cast<double>(width()), static_cast<double>(height())});
    QtPainterCanvas canvas(painter, height(), true);
    m_grid.drawRect(canvas, m_drawer);
}

void JumpView::jump(std::optional<int32_t> measure)
{
    if (measure.has_value() && m_jump)
        m_jump(*measure + 1);
    repaint();
}

void JumpView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_grid.setFrame({static_cast<double>(width()), static_cast<double>(height())});
    jump(m_grid.mouseDown(event->position().x()));
}

void JumpView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    jump(m_grid.mouseDragged(event->position().x()));
}

void JumpView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    jump(m_grid.mouseDragged(event->position().x()));
    if (m_released)
        m_released();
}

}  // namespace tessarel
