#include "views/PageView.h"

#include <QPainter>
#include <QPaintEvent>

namespace tessarel {

PageView::PageView(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette surround = palette();
    surround.setColor(QPalette::Window, QColor(0xb4, 0xb4, 0xb4));
    setPalette(surround);
    setFixedSize(sizeHint());
}

void PageView::setPageSize(QSizeF points)
{
    m_pageSize = points;
    setFixedSize(sizeHint());
    update();
}

QRect PageView::pageRect() const
{
    return QRect(margin, margin, qRound(m_pageSize.width()), qRound(m_pageSize.height()));
}

QSize PageView::sizeHint() const
{
    return QSize(qRound(m_pageSize.width()) + 2 * margin, qRound(m_pageSize.height()) + 2 * margin);
}

void PageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    const QRect page = pageRect();
    painter.fillRect(page, Qt::white);
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(page.adjusted(-1, -1, 0, 0));
}

}  // namespace tessarel
