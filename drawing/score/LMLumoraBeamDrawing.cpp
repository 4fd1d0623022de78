// Lumora single beams: a stack of beams between two stem ends, with short
// beams at either end on the line where the next beam would lie.
#include "model/lumora/LMLumoraBeam.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "settings/Preferences.h"

namespace tessarel {

void LMLumoraBeam::drawImage(const DrawContext& context)
{
    const float ps = pointSize();
    const float thickness = preferences().beamThickness() * ps;
    const float spacing = preferences().beamSpacing() * ps;
    float xl = x1();
    float xr = x2();
    if (m_direction == 1)
        xl = x1() - ps / 24.0f;
    else if (m_direction == -1)
        xr = x2() + ps / 24.0f;
    if (!context.meets(imageBounds()))
        return;
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    setColor(canvas);
    float yl = y1() - thickness;
    float yr = y2() - thickness;
    for (int32_t beam = 0; beam < m_numBeams; ++beam) {
        drawer.PSDrawBeam(canvas, xl, yl, xr, yr, thickness);
        yl += static_cast<float>(m_direction) * spacing;
        yr += static_cast<float>(m_direction) * spacing;
    }
    if (m_shortBeamFlag == 2 || m_shortBeamFlag == 3)
        drawer.PSDrawBeam(canvas, xl, yl, xl + ps / 4.0f, calcIntersectionL(xl, xr, yl, yr), thickness);
    if (m_shortBeamFlag == 1 || m_shortBeamFlag == 3)
        drawer.PSDrawBeam(canvas, xr - ps / 4.0f, calcIntersectionR(xl, xr, yl, yr), xr, yr, thickness);
    drawCP(drawer, canvas);
}

}  // namespace tessarel
