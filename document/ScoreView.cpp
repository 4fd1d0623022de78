#include "document/ScoreView.h"

#include "app/Controller.h"

namespace tessarel {

bool ScoreView::shouldColourVoices() const
{
    if (m_controller == nullptr) {
        return false;
    }
    const Preferences& preferences = m_controller->getPreferences();
    if (!preferences.colourVoices()) {
        return false;
    }
    return !(preferences.inPerformanceMode() && m_beingPlayed);
}

}  // namespace tessarel
