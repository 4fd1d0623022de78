/*
 * Moves the palette one cell at a time, keeping m_offset at -25 times m_buttonPosition: position 3
 * gives -75. At either end the step is skipped, but the arrows are still refreshed.
 */
#include "interaction/window/ToolButtonView.h"

namespace tessarel {

void ToolButtonView::shiftLeft()
{
    if (m_buttonPosition > 0) {
        --m_buttonPosition;
        m_offset += cellWidth;
    }
    checkArrows();
}

void ToolButtonView::shiftRight()
{
    if (m_buttonPosition <= lastPosition - 1) {
        ++m_buttonPosition;
        m_offset -= cellWidth;
    }
    checkArrows();
}

void ToolButtonView::checkArrows()
{
    m_leftEnabled = m_buttonPosition > 0;
    m_rightEnabled = m_buttonPosition < lastPosition;
}

void ToolButtonView::scrollToVisible(int32_t)
{
    checkArrows();
}

}  // namespace tessarel
