// A system barline draws each of its spans in its own colour.
#include "model/pages/LMSystemBarline.h"

#include "drawing/DrawContext.h"
#include "model/signs/LMBarline.h"

namespace tessarel {

void LMSystemBarline::drawImage(const DrawContext& context)
{
    setColor(context.canvas);
    for (const auto& span : m_barlineList) {
        span->drawImage(context);
        // Hidden spans too: the sign belongs to the next measure's start.
        if (m_hasBeginRepeat) {
            span->drawBeginRepeat(context);
        }
    }
}

void LMSystemBarline::drawConductorBarline(const DrawContext& context) const
{
    if (!m_barlineList.empty() && m_barlineList.front()) {
        m_barlineList.front()->addConductor(context);
    }
}

}  // namespace tessarel
