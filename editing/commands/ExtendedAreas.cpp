#include "editing/commands/ExtendedAreas.h"

#include "model/beams/LMBeam.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"

namespace tessarel {

Rect ExtendedAreas::of(LMImage& image)
{
    const int32_t code = image.routineCode();
    // A chord object measures itself otherwise, and a chord's note measures its chord.
    if (!isAnyNote(code) || isAChord(code))
        return image.getExtendedEraseRect();
    auto& note = static_cast<LMNote&>(image);
    if (note.chord() != nullptr || !note.beam())
        return image.getExtendedEraseRect();
    if (note.beam().get() != m_beam) {
        m_rect = note.getExtendedEraseRect();
        m_beam = note.beam().get();
        return m_rect;
    }
    note.setImageBounds(m_rect);
    return m_rect;
}

}  // namespace tessarel
