// The room a system reserves for the cautionary time and key signatures at its
// end, and the signature widths it is computed from.
#include "model/System.h"

#include "document/ScoreView.h"
#include "model/MeasureInfo.h"
#include "model/Signatures.h"

namespace tessarel {

float System::getTSWidth(int32_t numerator, int32_t denominator, float size)
{
    return signatures::timeSigWidth(numerator, denominator, size);
}

float System::startLocationOfTS(int32_t numerator, int32_t denominator, float)
{
    return signatures::timeSigStart(numerator, denominator);
}

int32_t System::countAccidentals(int32_t key) const
{
    return signatures::countAccidentals(key, m_score);
}

float System::getKeySigWidth(int32_t oldKey, int32_t newKey, float size) const
{
    return signatures::keyChangeWidth(oldKey, newKey, size, m_score);
}

float System::calcCustomWidth(int32_t customKey, int32_t oldKey, float size) const
{
    return signatures::customKeyChangeWidth(customKey, oldKey, size, m_score);
}

void System::createCautionaryTimeSigWith(const MeasureInfo& next)
{
    // The top staff's size stands for the whole system; without a staff the size is 0.
    const LMStaff* first = topStaff();
    const float size = first != nullptr ? first->pointSize() : 0.0f;
    m_tsWidth = getTSWidth(next.encodeNum(), next.encodeDenom(), size);
}

void System::createCautionaryKeySigWith(const MeasureInfo& next)
{
    const LMStaff* first = topStaff();
    const float size = first != nullptr ? first->pointSize() : 0.0f;
    // The width depends on the change of key, so the old key comes from this system's last
    // measure. Without a score or an info for that measure it counts as 0.
    const MeasureInfo* last = m_score != nullptr ? m_score->measureInfo(lastMeasure()) : nullptr;
    const int32_t oldKey = last != nullptr ? last->keySigOn(0) : 0;
    m_ksWidth = getKeySigWidth(oldKey, next.keySigOn(0), size);
}

void System::removeCautionaryTimeSig()
{
    // Only the width goes. The display flag stays set, which is why setHideCautionaryTimeSig
    // clears it itself.
    m_tsWidth = 0.0f;
}

void System::removeCautionaryKeySig()
{
    m_ksWidth = 0.0f;
}

void System::setHideCautionaryTimeSig(bool hide)
{
    m_hideCautionaryTimeSig = hide;
    // A cautionary that is not displayed keeps its width when hidden. Passing false clears the
    // hide flag alone: the width and the display flag given up earlier do not come back.
    if (hide && m_displayCautionaryTimeSig) {
        removeCautionaryTimeSig();
        m_displayCautionaryTimeSig = false;
    }
}

void System::setHideCautionaryKeySig(bool hide)
{
    m_hideCautionaryKeySig = hide;
    // Same rule as for the time signature, on the key signature's own width and flags.
    if (hide && m_displayCautionaryKeySig) {
        removeCautionaryKeySig();
        m_displayCautionaryKeySig = false;
    }
}

}  // namespace tessarel
