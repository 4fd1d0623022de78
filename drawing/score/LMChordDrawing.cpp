// A chord draws its main note whole and every other member in the member form.
#include "model/notes/LMChord.h"

#include "drawing/DrawContext.h"

namespace tessarel {

void LMChord::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    for (const auto& member : m_noteList) {
        if (member == m_mainNote)
            member->drawImage(context);
        else
            member->drawInChord(context);
    }
}

}  // namespace tessarel
