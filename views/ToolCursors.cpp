#include "views/ToolCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace tessarel {

namespace {

constexpr int toolCursorSide = 16;

// A transparent square drawn on by `draw`, every stroke in black over a white
// halo so the cursor shows on the page and on the grey around it.
template <typename Draw>
QPixmap toolCursorPixmap(Draw draw)
{
    QPixmap pixmap(toolCursorSide, toolCursorSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    draw(painter, QPen(Qt::white, 3.0, Qt::SolidLine, Qt::SquareCap), QColor(Qt::white));
    draw(painter, QPen(Qt::black, 1.0, Qt::SolidLine, Qt::SquareCap), QColor(Qt::black));
    return pixmap;
}

QPixmap toolCursorCross()
{
    return toolCursorPixmap([](QPainter& p, const QPen& pen, const QColor&) {
        p.setPen(pen);
        p.drawLine(QPointF(7.0, 1.0), QPointF(7.0, 13.0));
        p.drawLine(QPointF(1.0, 7.0), QPointF(13.0, 7.0));
    });
}

QPixmap toolCursorMove()
{
    return toolCursorPixmap([](QPainter& p, const QPen& pen, const QColor& fill) {
        p.setPen(pen);
        p.drawLine(QPointF(7.0, 2.0), QPointF(7.0, 12.0));
        p.drawLine(QPointF(2.0, 7.0), QPointF(12.0, 7.0));
        p.setBrush(fill);
        // An arrowhead at each end.
        p.drawPolygon(QPolygonF({QPointF(7.0, 0.0), QPointF(5.0, 2.0), QPointF(9.0, 2.0)}));
        p.drawPolygon(QPolygonF({QPointF(7.0, 14.0), QPointF(5.0, 12.0), QPointF(9.0, 12.0)}));
        p.drawPolygon(QPolygonF({QPointF(0.0, 7.0), QPointF(2.0, 5.0), QPointF(2.0, 9.0)}));
        p.drawPolygon(QPolygonF({QPointF(14.0, 7.0), QPointF(12.0, 5.0), QPointF(12.0, 9.0)}));
    });
}

QPixmap toolCursorNote()
{
    return toolCursorPixmap([](QPainter& p, const QPen& pen, const QColor& fill) {
        p.setPen(pen);
        // The stem rises from the head's right side; the head sits on the hot spot.
        p.drawLine(QPointF(9.0, 8.0), QPointF(9.0, 1.0));
        p.setBrush(fill);
        p.save();
        p.translate(6.0, 9.5);
        p.rotate(-20.0);
        p.drawEllipse(QPointF(0.0, 0.0), 3.5, 2.3);
        p.restore();
    });
}

QPixmap toolCursorPencil()
{
    return toolCursorPixmap([](QPainter& p, const QPen& pen, const QColor& fill) {
        p.setPen(pen);
        // The shaft from the upper right down to the point at the lower left.
        const QPolygonF shaft({QPointF(4.0, 14.0), QPointF(13.0, 5.0), QPointF(11.0, 3.0), QPointF(2.0, 12.0)});
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(shaft);
        p.drawLine(QPointF(13.0, 5.0), QPointF(14.0, 4.0));
        p.drawLine(QPointF(11.0, 3.0), QPointF(12.0, 2.0));
        p.drawLine(QPointF(14.0, 4.0), QPointF(12.0, 2.0));
        p.setBrush(fill);
        p.drawPolygon(QPolygonF({QPointF(1.0, 15.0), QPointF(2.0, 12.0), QPointF(4.0, 14.0)}));
    });
}

}  // namespace

ToolCursors::ToolCursors()
    : m_myCrossCursor(toolCursorCross(), 7, 7), m_moveCursor(toolCursorMove(), 7, 7),
      m_noteCursor(toolCursorNote(), 6, 9), m_pencilCursor(toolCursorPencil(), 1, 15)
{
}

QCursor ToolCursors::cursorFor(ScoreView::PageCursor kind) const
{
    switch (kind) {
    case ScoreView::PageCursor::Note: return m_noteCursor;
    case ScoreView::PageCursor::Move: return m_moveCursor;
    case ScoreView::PageCursor::Pencil: return m_pencilCursor;
    case ScoreView::PageCursor::Cross: return m_myCrossCursor;
    case ScoreView::PageCursor::IBeam: return QCursor(Qt::IBeamCursor);
    case ScoreView::PageCursor::Arrow: break;
    }
    return QCursor(Qt::ArrowCursor);
}

}  // namespace tessarel
