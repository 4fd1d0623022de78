/*
 * Stores a slur's side and offsets exactly as given, without range checks; constructor and
 * setValues share one path, so both replace all five fields.
 */
#include "model/lines/SlurData.h"

namespace tessarel {

SlurData::SlurData(int32_t aboveOrBelow, float x1Offset, float y1Offset, float x2Offset, float y2Offset)
{
    setValues(aboveOrBelow, x1Offset, y1Offset, x2Offset, y2Offset);
}

void SlurData::setValues(int32_t aboveOrBelow, float x1Offset, float y1Offset, float x2Offset, float y2Offset)
{
    m_aboveOrBelow = aboveOrBelow;
    m_x1Offset = x1Offset;
    m_y1Offset = y1Offset;
    m_x2Offset = x2Offset;
    m_y2Offset = y2Offset;
}

}  // namespace tessarel
