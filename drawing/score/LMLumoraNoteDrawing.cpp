// Lumora notes: real notes draw as the note of their value (heads, stems,
// flags, accidentals, dots and ledger lines against the Lumora staff); stems
// and flagged stems, which Lumora files keep as records of their own, draw
// here.
#include "model/notes/LMLumoraNote.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

constexpr int lumoraFlagDown = 79;
constexpr int lumoraFlagUp = 80;
constexpr int lumoraTwoFlagsDown = 81;
constexpr int lumoraTwoFlagsUp = 82;
constexpr int lumoraExtraFlagDown = 83;
constexpr int lumoraExtraFlagUp = 84;

}  // namespace

void LMLumoraNote::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    const int32_t code = routineCode();
    const int32_t native = nativeCodeOf(code);
    if (native != 0) {
        // The note family draws by its own codes; the Lumora code comes back
        // at once, so nothing outside this call sees the native one.
        setRoutineCode(native);
        drawValueProcedure(context);
        setRoutineCode(code);
        return;
    }
    if (code == stemCode || flagCountOf(code) != 0)
        drawFlaggedStem(context);
}

void LMLumoraNote::drawFlaggedStem(const DrawContext& context)
{
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    setColor(canvas);
    const float ps = pointSize();
    drawer.setMusicFont(ps);
    const int32_t flags = flagCountOf(routineCode());
    if (stemOn() && flags != 0) {
        const bool down = y1() > y2();
        const int font = drawer.musicFont();
        const float wide = font == 2 ? 0.75f * ps : 0.0f;
        const float l = 0.48f * ps + wide;
        const float j = ps / 1.5f + wide;
        const float k = font == 0 || font == 10 ? 0.08f * ps : 0.0f;
        if (drawer.preferences().flagType == 1) {
            if (down)
                drawer.PSCorvaneFlagBelow(canvas, x1(), y2(), ps, flags);
            else
                drawer.PSCorvaneFlagAbove(canvas, x1(), y2(), ps, flags);
        } else if (down) {
            drawer.placeMusicCharCodeAt(canvas, flags == 1 ? lumoraFlagDown : lumoraTwoFlagsDown, 1, x1(), y2() + ps / 1.25f, ps);
            if (flags >= 3)
                drawer.placeMusicCharCodeAt(canvas, lumoraExtraFlagDown, 1, x1(), y2() + l, ps);
            if (flags >= 4)
                drawer.placeMusicCharCodeAt(canvas, lumoraExtraFlagDown, 1, x1(), y2() + j, ps);
        } else {
            const float x = x1() - 0.28f * ps;
            drawer.placeMusicCharCodeAt(canvas, flags == 1 ? lumoraFlagUp : lumoraTwoFlagsUp, 1, x, y2() - ps / 1.25f, ps);
            if (flags >= 3)
                drawer.placeMusicCharCodeAt(canvas, lumoraExtraFlagUp, 1, x, y2() - (k + ps / 2.2f), ps);
            if (flags >= 4)
                drawer.placeMusicCharCodeAt(canvas, lumoraExtraFlagUp, 1, x, y2() - (k + ps / 1.5f), ps);
        }
    }
    drawer.drawRLineWithWidth(canvas, x1(), y1(), 0.0f, y2() - y1(), 0.02f * ps);
    drawCP(drawer, canvas);
}

}  // namespace tessarel
