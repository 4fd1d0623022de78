/*
 * Answers the set-up dialog by passing each request straight to the controller, its notation
 * actions or its preferences, and keeps no state of its own.
 */
#include "app/AppSetupHost.h"

#include "app/Controller.h"
#include "app/NotationActions.h"

namespace tessarel {

TimeSigViewModels& AppSetupHost::timeSigViews()
{
    return m_controller.timeSigViews();
}

const ScoreView* AppSetupHost::mainScore() const
{
    return m_controller.scoreView();
}

Preferences::FontChoice AppSetupHost::selectStaffFont()
{
    return m_controller.notationActions().selectStaffFont();
}

void AppSetupHost::changeFont(const Preferences::FontChoice& font)
{
    // The font being replaced comes from the controller, so the caller supplies only the new
    // choice.
    m_controller.getPreferences().changeFont(m_controller.newFont(), font);
}

}  // namespace tessarel
