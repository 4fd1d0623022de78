/*
 * Works out the inspector's derived values: a line-type code from a control position, a slider
 * value snapped to a step, and the grey level of a colour.
 */
#include "settings/GraphicsInspector.h"

#include <cmath>

namespace tessarel {

int32_t GraphicsInspector::lineTypeAt(int32_t position)
{
    // Tested before the cast to size_t, which would turn a negative position into a huge index.
    if (position < 0 || position >= static_cast<int32_t>(lineTypeTable.size()))
        return lineTypeTable[0];
    return lineTypeTable[static_cast<std::size_t>(position)];
}

float GraphicsInspector::truncateToStep(float value, float step)
{
    // The integer part of value / step: toward zero on both sides.
    return std::trunc(value / step) * step;
}

float GraphicsInspector::changeLineWidth(float slider)
{
    // A slider at 2.9 is 11.6 quarters, cut to 11, which gives 2.75.
    m_lineWidth = truncateToStep(slider, 0.25f);
    return m_lineWidth;
}

float GraphicsInspector::grayOf(const Colour& colour)
{
    if (colour.isWhiteSpace())
        return colour.white();
    // The weights add up to 1, so the result stays within 0-1 for components in that range.
    return 0.299f * colour.red() + 0.587f * colour.green() + 0.114f * colour.blue();
}

}  // namespace tessarel
