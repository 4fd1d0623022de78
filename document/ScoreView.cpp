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

std::shared_ptr<CustomStaff> ScoreView::customStaff(int32_t number) const
{
    if (number < 1 || number > static_cast<int32_t>(m_customStaff.size())) {
        return nullptr;
    }
    return m_customStaff[static_cast<std::size_t>(number - 1)];
}

void ScoreView::setCustomStaff(int32_t number, std::shared_ptr<CustomStaff> staff)
{
    if (number >= 1 && number <= static_cast<int32_t>(m_customStaff.size())) {
        m_customStaff[static_cast<std::size_t>(number - 1)] = std::move(staff);
    }
}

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
