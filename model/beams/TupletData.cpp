/*
 * Fills a tuplet's settings record in one step; the constructor goes through setValues, so a new
 * record and a refilled one take the same seven values exactly as given.
 */
#include "model/beams/TupletData.h"

namespace tessarel {

TupletData::TupletData(int32_t tupletValue, int32_t inTimeOf, int32_t hasBracket, int32_t hasRatio, float dy1,
    float dy2, int32_t aboveOrBelow)
{
    setValues(tupletValue, inTimeOf, hasBracket, hasRatio, dy1, dy2, aboveOrBelow);
}

void TupletData::setValues(int32_t tupletValue, int32_t inTimeOf, int32_t hasBracket, int32_t hasRatio, float dy1,
    float dy2, int32_t aboveOrBelow)
{
    m_tupletValue = tupletValue;
    m_inTimeOf = inTimeOf;
    m_hasBracket = hasBracket;
    m_hasRatio = hasRatio;
    m_dy1 = dy1;
    m_dy2 = dy2;
    m_aboveOrBelow = aboveOrBelow;
}

}  // namespace tessarel
