/*
 * Hands out palette indices in order from 0 and remembers the one shown, so a jump needs a palette
 * already added.
 */
#include "interaction/window/TempView.h"

namespace tessarel {

int32_t TempView::addView()
{
    if (m_count >= capacity)
        return -1;
    return m_count++;
}

bool TempView::jumpViewTo(int32_t index)
{
    if (index < 0 || index >= m_count || index == m_currentView)
        return false;
    m_currentView = index;
    return true;
}

}  // namespace tessarel
