/*
 * Slides a row of pane buttons one step per arrow click, moving position and offset together and
 * then recomputing which arrows stay enabled.
 */
#include "interaction/window/PaneButtonStrip.h"

#include "interaction/window/InspectorView.h"

namespace tessarel {

int32_t PaneButtonStrip::lastPosition() const
{
    const int32_t buttons = m_inspectorView != nullptr ? m_inspectorView->activeButtons() : 0;
    // Negative with fewer than seven panes, which keeps the right arrow off: 3 panes give -4.
    return buttons - visibleButtons;
}

void PaneButtonStrip::shiftLeft()
{
    if (m_buttonPosition > 0) {
        --m_buttonPosition;
        m_offset += buttonWidth;
    }
    checkArrows();
}

void PaneButtonStrip::shiftRight()
{
    if (m_buttonPosition < lastPosition()) {
        ++m_buttonPosition;
        m_offset -= buttonWidth;
    }
    checkArrows();
}

void PaneButtonStrip::checkArrows()
{
    m_leftEnabled = m_buttonPosition > 0;
    m_rightEnabled = m_buttonPosition < lastPosition();
}

}  // namespace tessarel
