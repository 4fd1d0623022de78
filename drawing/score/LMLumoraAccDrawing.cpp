// Lumora accidentals: one accidental glyph left of the point, or a quarter-tone
// sign, at the object's own size.
#include "model/lumora/LMLumoraAcc.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"

namespace tessarel {

namespace {

// One row of the table below: the routine code it answers to, the music font symbol, and the shift
// from x1 as a share of the point size, negative to the left.
struct LumoraAccGlyph {
    int32_t code;
    int symbol;  // -1: a quarter-tone sign drawn by its own operation
    float dx;
};

constexpr int lumoraDoubleSharp = 41;
constexpr int lumoraSharp = 42;
constexpr int lumoraNatural = 43;
constexpr int lumoraFlat = 44;
constexpr int lumoraDoubleFlat = 45;

// The normal, grace and small forms of a sign share symbol and shift. Their size is not in the
// table: it comes from pointSize() when drawn.
constexpr LumoraAccGlyph lumoraAccGlyphs[] = {
    {LMLumoraAcc::doubleFlatCode, lumoraDoubleFlat, -0.15f},
    {LMLumoraAcc::graceDoubleFlatCode, lumoraDoubleFlat, -0.15f},
    {LMLumoraAcc::smallDoubleFlatCode, lumoraDoubleFlat, -0.15f},
    {LMLumoraAcc::doubleSharpCode, lumoraDoubleSharp, -0.1f},
    {LMLumoraAcc::graceDoubleSharpCode, lumoraDoubleSharp, -0.1f},
    {LMLumoraAcc::smallDoubleSharpCode, lumoraDoubleSharp, -0.1f},
    {LMLumoraAcc::flatCode, lumoraFlat, -0.1f},
    {LMLumoraAcc::graceFlatCode, lumoraFlat, -0.1f},
    {LMLumoraAcc::smallFlatCode, lumoraFlat, -0.1f},
    {LMLumoraAcc::naturalCode, lumoraNatural, -0.1f},
    {LMLumoraAcc::graceNaturalCode, lumoraNatural, -0.1f},
    {LMLumoraAcc::smallNaturalCode, lumoraNatural, -0.1f},
    {LMLumoraAcc::sharpCode, lumoraSharp, -0.1f},
    {LMLumoraAcc::graceSharpCode, lumoraSharp, -0.1f},
    {LMLumoraAcc::smallSharpCode, lumoraSharp, -0.1f},
    {LMLumoraAcc::quarterFlatCode, -1, -0.05f},
    {LMLumoraAcc::quarterSharpCode, -1, -0.05f},
    {LMLumoraAcc::threeQuarterSharpCode, -1, -0.1f},
};

}  // namespace

void LMLumoraAcc::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    setColor(canvas);
    const float ps = pointSize();
    // The font is set at the same size that is passed with the glyph below.
    drawer.setMusicFont(ps);
    for (const LumoraAccGlyph& glyph : lumoraAccGlyphs) {
        if (glyph.code != routineCode())
            continue;
        // The shift grows with the sign: at point size 24 a double flat stands 0.15 * 24 = 3.6
        // left of x1, a sharp 2.4.
        const float x = x1() + glyph.dx * ps;
        // Rows with symbol -1 are told apart by their code. The last branch takes whatever
        // remains, now just the three-quarter sharp, so a new row with -1 needs a branch of its
        // own or it would be drawn as that sign.
        if (glyph.symbol >= 0)
            drawer.placeMusicCharCodeAt(canvas, glyph.symbol, 1, x, y1(), ps);
        else if (glyph.code == quarterFlatCode)
            drawer.PSQuarterFlat(canvas, x, y1(), ps);
        else if (glyph.code == quarterSharpCode)
            drawer.PSQuarterSharp(canvas, x, y1(), ps);
        else
            drawer.PSThreeQuarterSharp(canvas, x, y1(), ps);
        // One code draws one sign, so the search ends at the first match. A code that is not in
        // the table draws no sign, but its control points still follow.
        break;
    }
    drawCP(drawer, canvas);
}

}  // namespace tessarel
