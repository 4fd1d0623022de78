// A measure's number label draws in the page's pass over its measures.
#include "model/measures/MeasureInfo.h"

#include "model/measures/MeasureNumber.h"

namespace tessarel {

void MeasureInfo::drawMeasureNumber(const DrawContext& context) const
{
    if (m_measureNumber) {
        m_measureNumber->drawImage(context);
    }
}

}  // namespace tessarel
