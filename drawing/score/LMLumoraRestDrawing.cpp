// Lumora rests: the rest glyph of the code, dots at a fixed distance, and the
// short ledger line through whole and half rests off the staff.
#include "model/lumora/LMLumoraRest.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/signs/LMFermata.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

struct LumoraRestGlyph {
    int32_t code;
    int symbol;
    float dx;
    float dy;
};

// Symbol and offsets (fractions of the point size) of each rest code.
constexpr LumoraRestGlyph lumoraRestGlyphs[] = {
    {LMLumoraRest::wholeCode, 52, -0.15f, -0.25f},
    {LMLumoraRest::wholeDashCode, 52, -0.15f, -0.25f},
    {LMLumoraRest::halfCode, 52, -0.15f, -0.125f},
    {LMLumoraRest::halfDashCode, 52, -0.15f, -0.125f},
    {LMLumoraRest::quarterCode, 53, -0.15f, 0.0f},
    {LMLumoraRest::eighthCode, 54, -0.15f, 0.125f},
    {LMLumoraRest::sixteenthCode, 55, -0.17f, -0.125f},
    {LMLumoraRest::thirtySecondCode, 56, -0.2f, -0.125f},
    {LMLumoraRest::sixtyFourthCode, 57, -0.25f, -0.35f},
};

constexpr int lumoraRestDotSymbol = 4;

}  // namespace

void LMLumoraRest::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    const LumoraRestGlyph* glyph = nullptr;
    for (const auto& entry : lumoraRestGlyphs)
        if (entry.code == routineCode())
            glyph = &entry;
    if (glyph == nullptr)
        return;
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    setColor(canvas);
    const float ps = pointSize();
    if (!m_isHidden) {
        drawer.setMusicFont(ps);
        drawer.placeMusicCharCodeAt(canvas, glyph->symbol, 1, x1() + glyph->dx * ps, y1() + glyph->dy * ps, ps);
        for (int32_t dot = 0; dot < m_dotted; ++dot)
            drawer.placeMusicCharCodeAt(canvas, lumoraRestDotSymbol, 1,
                x1() + ps / 3.75f + static_cast<float>(dot) * ps / 6.0f, y1() + 0.125f * ps, ps);
        if (drawsLedgerLine())
            drawer.drawLineWithWidth(canvas, x1() - 0.275f * ps, y1(), x1() + 0.305f * ps, y1(), ps / 36.0f);
    }
    // What the rest belongs to draws even when the rest itself is hidden.
    if (m_isFirstNote && m_beam)
        m_beam->drawImage(context);
    if (m_drawsTuplet && m_tupletImage)
        m_tupletImage->drawImage(context);
    if (m_isBeamed && m_stemOn) {
        setColor(canvas);
        const float from = y2() > y1() ? y1() + 0.6f * ps : y1() - 0.6f * ps;
        drawer.drawLineWithWidth(canvas, x1(), from, x1(), y2(), 0.02f * ps);
    }
    if (m_hasFermata && m_fermata)
        m_fermata->drawImage(context);
    drawCP(drawer, canvas);
}

}  // namespace tessarel
