#pragma once

#include <QCursor>

#include "document/score/ScoreView.h"

namespace tessarel {

// The page tools' four mouse cursors, drawn once at start-up: the cross of
// the drawing tools, the four-way arrow of moving, the note of insertion and
// the pencil of freehand drawing. Each hot spot is where its tool acts: the
// cross's and the arrow's centre, the notehead, the pencil's point.
class ToolCursors {
public:
    ToolCursors();

    const QCursor& crossCursor() const { return m_myCrossCursor; }
    const QCursor& moveCursor() const { return m_moveCursor; }
    const QCursor& noteCursor() const { return m_noteCursor; }
    const QCursor& pencilCursor() const { return m_pencilCursor; }
    // The cursor of the kind a score asks for over its pages; the text and
    // plain pointers are the platform's own.
    QCursor cursorFor(ScoreView::PageCursor kind) const;

private:
    QCursor m_myCrossCursor;
    QCursor m_moveCursor;
    QCursor m_noteCursor;
    QCursor m_pencilCursor;
};

}  // namespace tessarel
