/*
 * Passes menu requests straight to the controller, handing back its verdict on whether an item is
 * valid and leaving the titles pointer untouched on the way.
 */
#include "app/AppCommandMenus.h"

#include "app/Controller.h"

namespace tessarel {

void AppCommandMenus::setMainWindowScore(ScoreView* score)
{
    m_controller.setMainWindowScore(score);
}

void AppCommandMenus::doMenuWith(int32_t tag)
{
    m_controller.doMenuWith(tag);
}

bool AppCommandMenus::validateMenuItem(int32_t tag, MenuCommandTable::Titles* titles) const
{
    return m_controller.validateMenuItem(tag, titles);
}

}  // namespace tessarel
