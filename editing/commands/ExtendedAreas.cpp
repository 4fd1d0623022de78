#include "editing/commands/ExtendedAreas.h"

#include <typeinfo>

#include "model/beams/LMBeam.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

namespace tessarel {

Rect ExtendedAreas::groupOf(const LMBeam& beam)
{
    if (&beam != m_beam) {
        m_group = beam.getGroupEraseRect();
        m_beam = &beam;
    }
    return m_group;
}

Rect ExtendedAreas::of(LMImage& image)
{
    const int32_t code = image.routineCode();
    if (isAnyNote(code)) {
        // A chord object measures itself otherwise, and a chord's note measures its chord.
        auto& note = static_cast<LMNote&>(image);
        if (isAChord(code) || note.chord() != nullptr || !note.beam())
            return image.getExtendedEraseRect();
        const Rect area = groupOf(*note.beam()).insetBy(-4.0, -4.0);
        note.setImageBounds(area);
        return area;
    }
    // A plain rest in a beam measures its group, as a note does, without the
    // note's margin; a grace rest measures itself otherwise.
    if (isARest(code) && typeid(image) == typeid(LMRest)) {
        auto& rest = static_cast<LMRest&>(image);
        if (!rest.isBeamed() || !rest.beam())
            return image.getExtendedEraseRect();
        const Rect group = groupOf(*rest.beam());
        rest.setImageBounds(group);
        return group;
    }
    return image.getExtendedEraseRect();
}

}  // namespace tessarel
