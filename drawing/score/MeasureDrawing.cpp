// A measure of one voice draws its objects in list order.
#include "model/measures/Measure.h"

#include "model/core/LMImage.h"
#include "model/text/LMText.h"

namespace tessarel {

void Measure::drawMeasure(const DrawContext& context) const
{
    for (const auto& image : m_noteList) {
        // Texts draw page by page from the score's text lists.
        if (image && dynamic_cast<const LMText*>(image.get()) == nullptr) {
            image->drawImage(context);
        }
    }
}

}  // namespace tessarel
