// The cursor a tool mode shows over the score's pages.
#include "document/score/ScoreView.h"

namespace tessarel {

std::optional<ScoreView::PageCursor> ScoreView::cursorForMode(int32_t mode)
{
    switch (mode) {
    case 0: return PageCursor::Note;
    case 1:
    case 5: return PageCursor::Move;
    case 2: return PageCursor::Arrow;
    case 3:
    case 4:
    case 6:
    case 9:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25: return PageCursor::IBeam;
    case 20:
    case 27:
    case 28: return PageCursor::Pencil;
    case 26: return std::nullopt;
    default: return PageCursor::Cross;
    }
}

void ScoreView::setCursorInMode(int32_t mode)
{
    if (const std::optional<PageCursor> cursor = cursorForMode(mode))
        m_shownCursor = *cursor;
    if (m_cursorObserver)
        m_cursorObserver(m_shownCursor);
}

}  // namespace tessarel
