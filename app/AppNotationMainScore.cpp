/*
 * Gives panels the controller's score view, window and activity calls, and the editor from its
 * notation actions. The score is a pointer, so callers should allow for null.
 */
#include "app/AppNotationMainScore.h"

#include "app/Controller.h"
#include "app/NotationActions.h"

namespace tessarel {

ScoreView* AppNotationMainScore::mainScore() const
{
    return m_controller.scoreView();
}

void AppNotationMainScore::activateMainWindow()
{
    m_controller.activateMainWindow();
}

void AppNotationMainScore::setMainWindowScore(ScoreView* score)
{
    m_controller.setMainWindowScore(score);
}

Editor& AppNotationMainScore::editor()
{
    return m_controller.notationActions().editor();
}

void AppNotationMainScore::setActivity(int activity)
{
    m_controller.setActivity(activity);
}

}  // namespace tessarel
