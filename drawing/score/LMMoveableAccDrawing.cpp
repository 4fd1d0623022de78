// A free-standing accidental draws in the music font (not the dynamics font): the
// five plain accidentals as symbols, the quarter tones in the style the
// preferences choose.
#include "model/signs/LMMoveableAcc.h"

#include <array>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "platform/graphics/SymbolCode.h"

namespace tessarel {

namespace {

// Per code 130-138, in sizes: how far right of x1 the sign starts, so that each
// sits centred on its anchor.
constexpr std::array<float, 9> kXOffsets {-0.05f, 0.05f, 0.075f, 0.075f, -0.1f, 0.0f, 0.1f, 0.05f, 0.08f};
// Symbol codes of 130-134: double sharp, sharp, natural, flat, double flat.
constexpr int kFirstAccidentalSymbol = 41;

}  // namespace

void LMMoveableAcc::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    setColor(context.canvas);
    const float ps = pointSize();
    Drawer& drawer = context.drawer;
    drawer.setMusicFont(ps);
    const int32_t code = routineCode();
    if (code >= firstCode && code <= lastCode) {
        const auto index = static_cast<std::size_t>(code - firstCode);
        const float x = x1() + kXOffsets[index] * ps;
        switch (code) {
        case 135: drawer.PSThreeQuarterSharp(context.canvas, x, y1(), ps); break;
        case 136: drawer.PSQuarterSharp(context.canvas, x, y1(), ps); break;
        case 137: drawer.PSQuarterFlat(context.canvas, x, y1(), ps); break;
        case 138: drawer.PSThreeQuarterFlat(context.canvas, x, y1(), ps); break;
        default:
            drawer.placeMusicCharCodeAt(
                context.canvas, kFirstAccidentalSymbol + static_cast<int>(index), 1, x, y1(), ps);
            break;
        }
    }
    drawCP(context.drawer, context.canvas);
}

}  // namespace tessarel
