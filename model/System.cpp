#include "model/System.h"

#include "model/MSpine.h"

namespace tessarel {

void System::initSystemSpineInScore(int32_t count, ScoreView* score)
{
    m_score = score;
    for (int32_t i = 0; i < count; ++i) {
        m_systemSpine.push_back(std::make_shared<MSpine>());
    }
}

MSpine* System::spineOfMeasure(int32_t measure) const
{
    if (!holdsMeasure(measure)) {
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(measure - m_firstMeasure);
    return index < m_systemSpine.size() ? m_systemSpine[index].get() : nullptr;
}

}  // namespace tessarel
