#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/ModelFwd.h"

namespace tessarel {

class ScoreView;

// One line of staves on a page, showing the measures firstMeasure to
// firstMeasure + mInSystem - 1 with one measure spine per measure.
class System {
public:
    using SpineList = std::vector<std::shared_ptr<MSpine>>;

    // Takes the score and appends count empty spines; the caller sets the first
    // measure and the measure count.
    void initSystemSpineInScore(int32_t count, ScoreView* score);

    const SpineList& systemSpine() const { return m_systemSpine; }
    ScoreView* score() const { return m_score; }
    int32_t firstMeasure() const { return m_firstMeasure; }
    void setFirstMeasure(int32_t measure) { m_firstMeasure = measure; }
    int32_t mInSystem() const { return m_mInSystem; }
    void setMInSystem(int32_t count) { m_mInSystem = count; }
    int32_t lastMeasure() const { return m_firstMeasure + m_mInSystem - 1; }
    bool holdsMeasure(int32_t measure) const { return measure >= m_firstMeasure && measure <= lastMeasure(); }
    // The spine of a measure of this system; nullptr for other measures.
    MSpine* spineOfMeasure(int32_t measure) const;

private:
    ScoreView* m_score = nullptr;
    SpineList m_systemSpine;
    int32_t m_firstMeasure = 0;
    int32_t m_mInSystem = 0;
};

}  // namespace tessarel
