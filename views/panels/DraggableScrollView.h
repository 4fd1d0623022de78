#pragma once

#include <QCursor>
#include <QPoint>
#include <QScrollArea>

namespace tessarel {

// A scroll area whose document can be dragged like a sheet of paper: with the
// left button held anywhere on the document, the document follows the mouse
// exactly (every step measured from where the drag began). The hand cursor
// shows only while there is something to scroll. Views inside it hand their
// presses on through dragDocumentWithMouseDown.
class DraggableScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit DraggableScrollView(QWidget* parent = nullptr);

    // The one drag cursor of the program.
    static const QCursor& dragCursor();
    // Dragging the document out of the view copies.
    static Qt::DropActions DraggingSourceOperationMaskForDraggingContext(const QObject* context, int draggingContext);

    // The document is taller or wider than what shows of it.
    bool canScroll() const;
    // Lays out as a scroll area does, then sets the document's cursor.
    void tile();

    // A drag begins at a press (global position); the moves and the release
    // that follow scroll the document. Answers whether it moved, at the release.
    void dragDocumentWithMouseDown(const QPoint& globalPosition);
    void dragDocumentTo(const QPoint& globalPosition);
    bool endDrag();
    bool isDragging() const { return m_dragging; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_dragging = false;
    bool m_moved = false;
    QPoint m_start;
    QPoint m_startScroll;
    QWidget* m_watched = nullptr;
};

}  // namespace tessarel
