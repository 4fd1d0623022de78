/*
 * Finds systems and spines by walking the page's systems in order, without an index of its own.
 */
#include "model/Page.h"

#include "model/System.h"

namespace tessarel {

void Page::resetPageMeasures()
{
    // An empty page keeps the range it had, since front() and back() need at least one system.
    if (m_systemList.empty()) {
        return;
    }
    m_firstMeasure = m_systemList.front()->firstMeasure();
    m_lastMeasure = m_systemList.back()->lastMeasure();
}

System* Page::systemFromMeasure(int32_t measure) const
{
    for (const auto& system : m_systemList) {
        if (system->holdsMeasure(measure)) {
            return system.get();
        }
    }
    return nullptr;
}

MSpine* Page::getMSpine(int32_t measure) const
{
    const System* system = systemFromMeasure(measure);
    return system != nullptr ? system->spineOfMeasure(measure) : nullptr;
}

}  // namespace tessarel
