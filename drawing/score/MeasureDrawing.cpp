// A measure of one voice draws its objects in list order.
#include "model/measures/Measure.h"

#include "model/core/LMImage.h"

namespace tessarel {

void Measure::drawMeasure(const DrawContext& context) const
{
    for (const auto& image : m_noteList) {
        if (image) {
            image->drawImage(context);
        }
    }
}

}  // namespace tessarel
