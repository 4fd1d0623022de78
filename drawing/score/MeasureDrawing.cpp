// A measure of one voice draws its objects in list order, except that graphics
// and pictures sent to the back draw before everything else and texts draw page by page from
// the score's text lists; printing adds the texts of its notes' signs.
#include "model/measures/Measure.h"

#include "model/core/LMImage.h"
#include "model/graphics/LMImportGraphic.h"
#include "model/lines/LMGraphics.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/signs/LMFermata.h"
#include "model/text/LMText.h"

namespace tessarel {

void Measure::drawMeasure(const DrawContext& context) const
{
    const auto behind = [](const LMImage& image) {
        if (const auto* graphic = dynamic_cast<const LMGraphics*>(&image))
            return !graphic->atFront();
        const auto* picture = dynamic_cast<const LMImportGraphic*>(&image);
        return picture != nullptr && !picture->atFront();
    };
    for (const auto& image : m_noteList) {
        if (image && behind(*image)) {
            image->drawImage(context);
        }
    }
    for (const auto& image : m_noteList) {
        if (image && !behind(*image) && dynamic_cast<const LMText*>(image.get()) == nullptr) {
            image->drawImage(context);
        }
    }
}

void Measure::drawSymbolText(const DrawContext& context) const
{
    for (const auto& image : m_noteList) {
        LMFermata* first = nullptr;
        if (const auto* note = dynamic_cast<const LMNote*>(image.get()))
            first = note->fermata().get();
        else if (const auto* rest = dynamic_cast<const LMRest*>(image.get()))
            first = rest->fermata().get();
        if (first != nullptr)
            first->printFermataText(context);
    }
}

}  // namespace tessarel
