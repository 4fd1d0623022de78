/*
 * Marks the areas of a list of objects for redrawing, skipping null entries: eraseBefore must run
 * while the cached bounds still show the old place, redrawAfter once the change is made.
 */
#include "editing/EditorCommandFrame.h"

#include "document/ScoreView.h"
#include "model/core/LMImage.h"

namespace tessarel {

void EditorCommandFrame::eraseBefore(std::span<const std::shared_ptr<LMImage>> list, ScoreView& score)
{
    for (const auto& image : list) {
        if (image)
            score.setNeedsDisplayInRect(image->imageBounds());
    }
}

void EditorCommandFrame::redrawAfter(std::span<const std::shared_ptr<LMImage>> list, ScoreView& score)
{
    for (const auto& image : list) {
        if (image)
            score.setNeedsDisplayInRect(image->getExtendedEraseRect());
    }
}

}  // namespace tessarel
