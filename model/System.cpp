/*
 * Builds a system's spines and reaches them by a measure's offset from the first measure. Each
 * spine's barline closes its measure, so the brace set serves before the first one.
 */
#include "model/System.h"

#include "model/LMClef.h"
#include "model/LMSystemBarline.h"
#include "model/LMSystemBrace.h"
#include "model/MSpine.h"

namespace tessarel {

System::System() : m_brace(std::make_shared<LMSystemBrace>())
{
    m_brace->setSystem(this);
}

System::~System() = default;

void System::initSystemSpineInScore(int32_t count, ScoreView* score)
{
    m_score = score;
    m_brace->setQVScore(score);
    for (int32_t i = 0; i < count; ++i) {
        auto spine = std::make_shared<MSpine>();
        spine->setSystem(this);
        auto barline = std::make_shared<LMSystemBarline>();
        barline->setQVScore(score);
        barline->setSystem(this);
        spine->setBarline(std::move(barline));
        m_systemSpine.push_back(std::move(spine));
    }
}

MSpine* System::spineOfMeasure(int32_t measure) const
{
    if (!holdsMeasure(measure)) {
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(measure - m_firstMeasure);
    // The spine list and mInSystem are filled separately, so a held measure may still lack a
    // spine.
    return index < m_systemSpine.size() ? m_systemSpine[index].get() : nullptr;
}

LMImage* System::getTSBarline(int32_t measure) const
{
    if (measure == m_firstMeasure) {
        return m_brace.get();
    }
    // With first measure 5, measure 7 asks for measure 6: index 1, whose barline ends it.
    const MSpine* before = spineOfMeasure(measure - 1);
    return before != nullptr ? before->barline().get() : nullptr;
}

}  // namespace tessarel
