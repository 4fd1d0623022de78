/*
 * Turns left-button drags into scrolling. The event filter feeds presses, moves and releases to
 * the three drag methods, which share the start point, the scroll values at that moment and two
 * flags. The cursor is set by tile(), which a resize runs; after other changes of the document's
 * size it has to be called for the cursor to match.
 */
#include "views/panels/DraggableScrollView.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <cmath>

namespace tessarel {

DraggableScrollView::DraggableScrollView(QWidget* parent)
    : QScrollArea(parent)
{
    viewport()->installEventFilter(this);
}

const QCursor& DraggableScrollView::dragCursor()
{
    static const QCursor cursor(Qt::OpenHandCursor);
    return cursor;
}

Qt::DropActions DraggableScrollView::DraggingSourceOperationMaskForDraggingContext(const QObject*, int)
{
    return Qt::CopyAction;
}

bool DraggableScrollView::canScroll() const
{
    const QWidget* document = widget();
    if (document == nullptr)
        return false;
    const QSize visible = viewport()->size();
    return document->height() > visible.height() || document->width() > visible.width();
}

void DraggableScrollView::tile()
{
    QWidget* document = widget();
    if (document != m_watched) {
        if (m_watched != nullptr)
            m_watched->removeEventFilter(this);
        m_watched = document;
        if (document != nullptr)
            document->installEventFilter(this);
    }
    const QCursor cursor = canScroll() ? dragCursor() : QCursor(Qt::ArrowCursor);
    viewport()->setCursor(cursor);
    if (document != nullptr)
        document->setCursor(cursor);
}

void DraggableScrollView::resizeEvent(QResizeEvent* event)
{
    // The base class goes first because it can resize the document and change the scroll bars'
    // ranges, and tile() measures the outcome.
    QScrollArea::resizeEvent(event);
    tile();
}

void DraggableScrollView::dragDocumentWithMouseDown(const QPoint& globalPosition)
{
    m_dragging = true;
    m_moved = false;
    m_start = globalPosition;
    // Moves are measured from these values rather than from the previous move, so small errors
    // cannot add up.
    m_startScroll = {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void DraggableScrollView::dragDocumentTo(const QPoint& globalPosition)
{
    if (!m_dragging)
        return;
    // Start minus current makes the document follow the hand: a press at x 300 moved to 280 gives
    // 20, so a scroll value of 100 becomes 120 and the content shifts 20 to the left.
    const int dx = m_start.x() - globalPosition.x();
    const int dy = m_start.y() - globalPosition.y();
    // A hand that trembles by a point is still a click.
    if (std::abs(dx) > 1 || std::abs(dy) > 1)
        m_moved = true;
    // Once set, the flag lasts until the drag ends, so coming back to within a point of the start
    // still scrolls the document back to where it was.
    if (!m_moved)
        return;
    horizontalScrollBar()->setValue(m_startScroll.x() + dx);
    verticalScrollBar()->setValue(m_startScroll.y() + dy);
}

bool DraggableScrollView::endDrag()
{
    // Taken before the flags are cleared; a second call without a new press answers false.
    const bool moved = m_dragging && m_moved;
    m_dragging = false;
    m_moved = false;
    return moved;
}

bool DraggableScrollView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport() || watched == widget()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() == Qt::LeftButton && canScroll()) {
                // Global positions are used because the document moves under the pointer while it
                // scrolls, which would shift its local coordinates.
                dragDocumentWithMouseDown(press->globalPosition().toPoint());
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_dragging) {
                dragDocumentTo(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (m_dragging) {
                endDrag();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace tessarel
