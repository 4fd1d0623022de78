// The key and time signatures a measure shows on the staves of its system.
#include "model/MeasureInfo.h"

#include "model/LMStaff.h"
#include "model/SystemKeySig.h"
#include "model/SystemTimeSig.h"

namespace tessarel {

void MeasureInfo::insertKeySigOnStaff(
    int32_t index, const std::vector<std::shared_ptr<LMStaff>>& staves, int32_t measure)
{
    if (!m_displayKeySig || !m_keySigObj || index < 0 || index >= static_cast<int32_t>(staves.size())) {
        return;
    }
    const int32_t key = keySigOn(staves[static_cast<std::size_t>(index)]->gStaffNum());
    m_keySigObj->setStaffList(&staves);
    m_keySigObj->insertKeySigAt(index, measure, key);
    m_keySigObj->recalcKSClefs();
}

void MeasureInfo::removeKeySigOnStaff(int32_t index, const std::vector<std::shared_ptr<LMStaff>>& staves)
{
    if (!m_displayKeySig || !m_keySigObj) {
        return;
    }
    m_keySigObj->setStaffList(&staves);
    m_keySigObj->removeKeySigAt(index);
    m_keySigObj->recalcKSClefs();
}

float MeasureInfo::keySigWidth() const
{
    return m_displayKeySig && m_keySigObj ? m_keySigObj->width() : 0.0f;
}

float MeasureInfo::signatureWidth() const
{
    const float timeSig = m_displayTimeSig && m_timeSig ? m_timeSig->width() : 0.0f;
    return keySigWidth() + timeSig + (m_displayBeginRepeat ? m_beginRepeatWidth : 0.0f);
}

}  // namespace tessarel
