// Lumora multi-beams: the master's beams along its line, then each sub-beam's
// further beams over its part of the line.
#include "model/lumora/LMLumoraMultiBeam.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/lumora/LMLumoraSubBeam.h"
#include "settings/Preferences.h"

namespace tessarel {

// Draws a group of beams in two passes: the master's own beams along the line between its points,
// then each sub-beam's further beams over its stretch of that line. Sub-beams take point size,
// preferences and slope from the master, and rely on the bounds test and colour set here.
void LMLumoraMultiBeam::drawImage(const DrawContext& context)
{
    const float ps = pointSize();
    const float thickness = preferences().beamThickness() * ps;
    const float spacing = preferences().beamSpacing() * ps;
    float left = x1();
    float right = x2();
    // Direction picks the end to lengthen, by 1 at point size 24; sub-beams use half that.
    if (m_direction == 1)
        left -= ps / 24.0f;
    else if (m_direction == -1)
        right += ps / 24.0f;
    if (!context.meets(imageBounds()))
        return;
    Drawer& drawer = context.drawer;
    setColor(context.canvas);
    for (int32_t i = 0; i < m_numBeams; ++i) {
        // With spacing 6, direction 1 shifts by 0, 6, 12 and direction -1 by 0, -6, -12.
        const float shift = static_cast<float>(i * m_direction) * spacing;
        drawer.PSDrawBeam(context.canvas, left, y1() - thickness + shift, right, y2() - thickness + shift, thickness);
    }
    for (const auto& subBeam : m_subBeams)
        subBeam->drawBeams(context);
    drawCP(drawer, context.canvas);
}

void LMLumoraSubBeam::drawBeams(const DrawContext& context)
{
    if (m_masterBeam == nullptr)
        return;
    const float ps = m_masterBeam->pointSize();
    const float thickness = m_masterBeam->preferences().beamThickness() * ps;
    const float spacing = m_masterBeam->preferences().beamSpacing() * ps;
    // Recomputed and stored at each draw, so the ends follow a moved master.
    m_y1 = m_masterBeam->calcMasterIntersection(m_x1);
    m_y2 = m_masterBeam->calcMasterIntersection(m_x2);
    float left = m_x1;
    float right = m_x2;
    if (m_direction == 1)
        left -= ps / 48.0f;
    else if (m_direction == -1)
        right += ps / 48.0f;
    // Starts at 1 because the master draws the beam at shift 0; a count of 3 adds two.
    for (int32_t i = 1; i < m_numBeams; ++i) {
        const float shift = static_cast<float>(i * m_direction) * spacing;
        context.drawer.PSDrawBeam(context.canvas, left, m_y1 - thickness + shift, right, m_y2 - thickness + shift, thickness);
    }
}

}  // namespace tessarel
