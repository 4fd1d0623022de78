#include "document/ScoreView.h"

#include <cmath>

#include "app/Controller.h"
#include "model/Page.h"
#include "model/System.h"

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

void ScoreView::addPage(std::shared_ptr<Page> page)
{
    page->setQVScore(this);
    m_pageList.push_back(std::move(page));
    layoutChanged();
}

void ScoreView::removePageAt(std::size_t index)
{
    if (index < m_pageList.size()) {
        m_pageList.erase(m_pageList.begin() + static_cast<std::ptrdiff_t>(index));
        layoutChanged();
    }
}

MSpine* ScoreView::spineFromMeasure(int32_t measure) const
{
    return m_measureIndex.locate(m_pageList, measure).spine;
}

System* ScoreView::findSystemFromMeasure(int32_t measure) const
{
    return m_measureIndex.locate(m_pageList, measure).system;
}

Page* ScoreView::findPageOfMeasure(int32_t measure) const
{
    return m_measureIndex.locate(m_pageList, measure).page;
}

int32_t ScoreView::pageIndexOfMeasure(int32_t measure) const
{
    return m_measureIndex.locate(m_pageList, measure).pageIndex;
}

Page* ScoreView::findPageOfSystem(const System* system) const
{
    if (system == nullptr) {
        return nullptr;
    }
    if (system->mInSystem() > 0) {
        Page* page = findPageOfMeasure(system->firstMeasure());
        if (page != nullptr && findSystemFromMeasure(system->firstMeasure()) == system) {
            return page;
        }
    }
    for (const auto& page : m_pageList) {
        for (const auto& candidate : page->systemList()) {
            if (candidate.get() == system) {
                return page.get();
            }
        }
    }
    return nullptr;
}

namespace {

// The systems of all pages in order.
std::vector<System*> allSystems(const std::vector<std::shared_ptr<Page>>& pages)
{
    std::vector<System*> systems;
    for (const auto& page : pages) {
        for (const auto& system : page->systemList()) {
            systems.push_back(system.get());
        }
    }
    return systems;
}

}  // namespace

System* ScoreView::nextSystem(const System* system) const
{
    const auto systems = allSystems(m_pageList);
    for (std::size_t i = 0; i + 1 < systems.size(); ++i) {
        if (systems[i] == system) {
            return systems[i + 1];
        }
    }
    return nullptr;
}

System* ScoreView::prevSystem(const System* system) const
{
    const auto systems = allSystems(m_pageList);
    for (std::size_t i = 1; i < systems.size(); ++i) {
        if (systems[i] == system) {
            return systems[i - 1];
        }
    }
    return nullptr;
}

MeasureInfo* ScoreView::measureInfoAt(int32_t measure) const
{
    if (measure < 0 || static_cast<std::size_t>(measure) >= m_mInfoList.size()) {
        return nullptr;
    }
    return m_mInfoList[static_cast<std::size_t>(measure)].get();
}

int32_t ScoreView::getBarlineDataAt(int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_barlineSetup.data.size()) {
        return 0;
    }
    return m_barlineSetup.data[static_cast<std::size_t>(index)];
}

int32_t ScoreView::getBarlineTypeAt(int32_t group) const
{
    if (group < 0 || static_cast<std::size_t>(group) >= m_barlineSetup.type.size()) {
        return 0;
    }
    return m_barlineSetup.type[static_cast<std::size_t>(group)];
}

float ScoreView::adjustToPointSize(float y, float pointSize)
{
    const float step = pointSize / 8.0f;
    if (!(step > 0.0f)) {
        return y;
    }
    return std::round(y / step) * step;
}

}  // namespace tessarel
