#include "document/ScoreView.h"

#include "app/Controller.h"
#include "model/Page.h"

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

MSpine* ScoreView::spineFromMeasure(int32_t measure) const
{
    for (const auto& page : m_pageList) {
        if (measure >= page->firstMeasure() && measure <= page->lastMeasure()) {
            return page->getMSpine(measure);
        }
    }
    return nullptr;
}

}  // namespace tessarel
