// Free-placed ornament signs. y1 already holds the remainder beyond the staff
// step, so every sign draws from y1 alone.
#include "model/signs/LMOrnament.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

// A sign drawn as one music-font glyph. drawImage finds the entry by routine code and multiplies
// dx and dy by the point size, so the offset keeps its proportion at every size.
struct OrnamentGlyph {
    int32_t code;
    int symbol;
    float dx;  // in units of the point size
    float dy;
};

constexpr OrnamentGlyph ornamentGlyphs[] {
    {200, 30, -0.25f, 0.0f},
    {201, 35, -0.23f, 0.0f},
    {202, 31, -0.1f, 0.05f},
    {203, 4, -0.055f, 0.0f},
    {204, 39, -0.34f, -0.1f},
    {205, 40, -0.34f, 0.15f},
    {206, 59, -0.3f, -0.25f},
    {210, 32, -0.32f, 0.0f},
    {211, 33, -0.3f, -0.1f},
    {212, 34, -0.3f, -0.1f},
    {220, 36, -0.12f, -0.2f},
    {221, 37, -0.17f, -0.15f},
    {230, 60, -0.4f, -0.15f},
    {231, 61, -0.18f, -0.18f},
    {232, 38, -1.0f / 3.42f, -1.0f / 6.0f},
};

// Both ends are offsets from y1 in point sizes; the line is vertical at x1.
struct NeumeStroke {
    float from;
    float to;
};

// Indexed by code - 190, so the order of the entries is fixed by the codes and the six entries
// must match the 190 to 195 check in drawImage. Code 193 picks {0.25, 0}: at size 24 the line runs
// from y + 6 to y.
constexpr NeumeStroke neumeStrokes[] {
    {0.5f, -0.5f}, {0.25f, -0.25f}, {0.25f, -0.125f}, {0.25f, 0.0f}, {0.25f, 0.125f}, {0.125f, 0.0f}};

}  // namespace

void LMOrnament::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    const float ps = pointSize();
    const float x = x1();
    const float y = y1();
    const int32_t code = routineCode();
    setColor(canvas);
    drawer.setMusicFont(ps);
    bool drawn = false;
    for (const OrnamentGlyph& glyph : ornamentGlyphs) {
        if (glyph.code == code) {
            drawer.placeMusicCharCodeAt(canvas, glyph.symbol, 1, x + glyph.dx * ps, y + glyph.dy * ps, ps);
            drawn = true;
            break;
        }
    }
    // Codes without a table entry are drawn as lines or curves here. A code that matches no
    // branch, or 295 with no tremolo count, leaves only the control points drawn below.
    if (!drawn) {
        if (code >= 190 && code <= 195) {
            const NeumeStroke& stroke = neumeStrokes[code - 190];
            drawer.drawLineWithWidth(canvas, x, y + stroke.from * ps, x, y + stroke.to * ps, ps / 48.0f);
        } else if (code == 290 || code == 291) {
            const float rise = code == 290 ? 0.25f * ps : -0.25f * ps;
            drawer.PSSlur(canvas, x, y, x + 0.5f * ps, y + rise, x + ps, y, ps,
                drawer.preferences().slurThickness * ps);
        } else if (code == 295 && numTrem() > 0) {
            drawer.PSDrawTrem(canvas, x, y, ps, numTrem());
        } else if (code == 460) {
            drawer.PSDrawHook(canvas, x, y, ps);
        }
    }
    drawCP(drawer, canvas);
}

}  // namespace tessarel
