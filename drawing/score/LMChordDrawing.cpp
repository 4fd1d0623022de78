// A chord draws its main note whole, every other member in the member form,
// then the signs the chord carries itself.
#include "model/notes/LMChord.h"

#include "drawing/DrawContext.h"
#include "model/beams/LMTuplet.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"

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
    // A tuplet that begins on the chord is the chord's to draw: its members
    // share the bracket but none is told to draw it.
    const auto mainDraws = [this](const std::shared_ptr<LMTuplet>& tuplet) {
        return m_mainNote
            && ((m_mainNote->drawsTuplet() && m_mainNote->tupletImage() == tuplet)
                || (m_mainNote->drawsTuplet2() && m_mainNote->tupletImage2() == tuplet));
    };
    if (drawsTuplet() && tupletImage() && !mainDraws(tupletImage()))
        tupletImage()->drawImage(context);
    if (drawsTuplet2() && tupletImage2() && !mainDraws(tupletImage2()))
        tupletImage2()->drawImage(context);
    // Signs given to the chord as a whole (one articulation, one fermata chain)
    // belong to no member, so no member draws them.
    if (hasArticulation() && articulation())
        articulation()->drawImage(context);
    if (hasFermata() && fermata())
        fermata()->drawImage(context);
}

}  // namespace tessarel
