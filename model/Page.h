#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/ModelFwd.h"

namespace tessarel {

// One page of a score: its systems top to bottom and the range of measures
// they show.
class Page {
public:
    using SystemList = std::vector<std::shared_ptr<System>>;

    const SystemList& systemList() const { return m_systemList; }
    void addSystem(std::shared_ptr<System> system) { m_systemList.push_back(std::move(system)); }
    int32_t firstMeasure() const { return m_firstMeasure; }
    int32_t lastMeasure() const { return m_lastMeasure; }
    // The page's range from its first and last system.
    void resetPageMeasures();
    // The system holding a measure, or nullptr.
    System* systemFromMeasure(int32_t measure) const;
    // The spine of a measure on this page, or nullptr.
    MSpine* getMSpine(int32_t measure) const;

private:
    int32_t m_firstMeasure = 0;
    int32_t m_lastMeasure = 0;
    SystemList m_systemList;
};

}  // namespace tessarel
