#include "editing/undo/KeptStepLayout.h"

#include <algorithm>

#include "model/core/Score.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"

namespace tessarel {

KeptStepLayout KeptStepLayout::of(const Score& score, const std::vector<int32_t>& measures)
{
    KeptStepLayout kept;
    std::vector<System*> systems;
    for (const int32_t measure : measures) {
        System* system = measure >= 0 ? score.findSystemFromMeasure(measure) : nullptr;
        if (system != nullptr && std::find(systems.begin(), systems.end(), system) == systems.end())
            systems.push_back(system);
    }
    for (System* system : systems)
        kept.m_systems.push_back(
            {system, system->firstMeasure(), system->lastMeasure(), KeptSystemLayout::of(score, system)});
    return kept;
}

bool KeptStepLayout::standsIn(const Score& score, const System* system)
{
    for (const auto& page : score.pageList())
        if (page)
            for (const auto& each : page->systemList())
                if (each.get() == system)
                    return true;
    return false;
}

KeptStepLayout KeptStepLayout::again(const Score& score) const
{
    KeptStepLayout now;
    for (const Kept& kept : m_systems)
        if (standsIn(score, kept.system))
            now.m_systems.push_back({kept.system, kept.system->firstMeasure(), kept.system->lastMeasure(),
                KeptSystemLayout::of(score, kept.system)});
    return now;
}

void KeptStepLayout::giveBack(const Score& score)
{
    for (Kept& kept : m_systems)
        if (standsIn(score, kept.system) && kept.system->firstMeasure() == kept.firstMeasure
            && kept.system->lastMeasure() == kept.lastMeasure)
            kept.layout.giveBack();
    m_systems.clear();
}

}  // namespace tessarel
