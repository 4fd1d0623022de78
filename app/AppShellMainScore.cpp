/*
 * Gives the shell the controller's current score view, asked afresh at each call.
 */
#include "app/AppShellMainScore.h"

#include "app/Controller.h"

namespace tessarel {

ScoreView* AppShellMainScore::mainScore() const
{
    return m_controller.scoreView();
}

void AppShellMainScore::activateMainWindow()
{
    m_controller.activateMainWindow();
}

}  // namespace tessarel
