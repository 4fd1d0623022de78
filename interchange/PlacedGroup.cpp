/*
 * Maps the objects of a group to what stands in the score, in the order they first appear.
 */
#include "interchange/PlacedGroup.h"

#include <algorithm>

#include "model/core/LMImage.h"
#include "model/notes/LMNote.h"

namespace tessarel {

std::vector<std::shared_ptr<LMImage>> placedGroup(const std::vector<std::shared_ptr<LMImage>>& group,
    const std::unordered_map<const LMImage*, std::shared_ptr<LMImage>>& chords)
{
    std::vector<std::shared_ptr<LMImage>> placed;
    for (const auto& image : group) {
        // An image without a staff was not placed, so it is skipped like a null entry.
        if (!image || image->staffAssoc() == nullptr)
            continue;
        std::shared_ptr<LMImage> standing = image;
        if (auto* note = dynamic_cast<LMNote*>(image.get()); note != nullptr && note->chord() != nullptr) {
            // A note whose chord is not in the map stands for itself.
            const auto found = chords.find(note->chord());
            if (found != chords.end())
                standing = found->second;
        }
        if (std::find(placed.begin(), placed.end(), standing) == placed.end())
            placed.push_back(std::move(standing));
    }
    return placed;
}

}  // namespace tessarel
