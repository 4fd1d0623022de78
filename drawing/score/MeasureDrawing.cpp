// A measure of one voice draws its objects in list order, except that graphics
// sent to the back draw before everything else.
#include "model/measures/Measure.h"

#include "model/core/LMImage.h"
#include "model/lines/LMGraphics.h"

namespace tessarel {

void Measure::drawMeasure(const DrawContext& context) const
{
    const auto behind = [](const LMImage& image) {
        const auto* graphic = dynamic_cast<const LMGraphics*>(&image);
        return graphic != nullptr && !graphic->atFront();
    };
    for (const auto& image : m_noteList) {
        if (image && behind(*image)) {
            image->drawImage(context);
        }
    }
    for (const auto& image : m_noteList) {
        if (image && !behind(*image)) {
            image->drawImage(context);
        }
    }
}

}  // namespace tessarel
