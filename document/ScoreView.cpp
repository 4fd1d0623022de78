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

namespace {

const Page* pageHolding(const std::vector<std::shared_ptr<Page>>& pages, int32_t measure)
{
    for (const auto& page : pages) {
        if (measure >= page->firstMeasure() && measure <= page->lastMeasure()) {
            return page.get();
        }
    }
    return nullptr;
}

}  // namespace

MSpine* ScoreView::spineFromMeasure(int32_t measure) const
{
    const Page* page = pageHolding(m_pageList, measure);
    return page != nullptr ? page->getMSpine(measure) : nullptr;
}

System* ScoreView::findSystemFromMeasure(int32_t measure) const
{
    const Page* page = pageHolding(m_pageList, measure);
    return page != nullptr ? page->systemFromMeasure(measure) : nullptr;
}

}  // namespace tessarel
