// A dynamic mark draws through the drawing service's dynamics primitive, which
// knows the glyphs and text forms of every music font.
#include "model/signs/LMDynamics.h"

#include <array>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"

namespace tessarel {

namespace {

using DrawMark = void (LMDynamics::*)(Drawer&, Canvas&) const;

// The draw step indexes this table with the code minus firstCode, so entries must stay in code
// order: drawSFFP passes 39, drawFFFF 40, and so on to drawFFFPPP with 63. The size comes from the
// class's code range. An initialiser too many fails to compile, but one too few leaves a null
// member pointer at the end, and calling that is undefined.
constexpr std::array<DrawMark, LMDynamics::lastCode - LMDynamics::firstCode + 1> kDrawOperations {
    &LMDynamics::drawSFFP, &LMDynamics::drawFFFF, &LMDynamics::drawFFF, &LMDynamics::drawFF, &LMDynamics::drawF,
    &LMDynamics::drawMF, &LMDynamics::drawMP, &LMDynamics::drawP, &LMDynamics::drawPP, &LMDynamics::drawPPP,
    &LMDynamics::drawPPPP, &LMDynamics::drawFP, &LMDynamics::drawSFZ, &LMDynamics::drawSF, &LMDynamics::drawSFFZ,
    &LMDynamics::drawFZ, &LMDynamics::drawSFP, &LMDynamics::drawFPP, &LMDynamics::drawFPPP, &LMDynamics::drawFFP,
    &LMDynamics::drawFFPP, &LMDynamics::drawFFPPP, &LMDynamics::drawFFFP, &LMDynamics::drawFFFPP,
    &LMDynamics::drawFFFPPP};

}  // namespace

// Turns the routine code into one call through the table, then draws the control points. A mark
// whose bounds miss the context's area leaves the drawer's font and the canvas colour untouched.
void LMDynamics::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    // The font and colour are set before the dispatch because the mark methods below set neither.
    context.drawer.setDynamicFont(pointSize());
    setColor(context.canvas);
    const int32_t code = routineCode();
    // The range check guards the array index. If firstCode is 39, code 42 gives index 3, which is
    // drawFF, and that passes 42 on again. A code outside the range draws no mark, yet its control
    // points still follow.
    if (code >= firstCode && code <= lastCode)
        (this->*kDrawOperations[static_cast<std::size_t>(code - firstCode)])(context.drawer, context.canvas);
    drawCP(context.drawer, context.canvas);
}

// Each mark takes the anchor as it is; the drawing service moves the glyphs off it
// by the mark's offsets, so drawing never changes the anchor.
void LMDynamics::drawMark(Drawer& drawer, Canvas& canvas, int32_t code) const
{
    // The code comes from the calling method, not from routineCode(), so the table entry alone
    // decides which mark appears.
    drawer.drawDynamic(canvas, code, x1(), y1(), pointSize());
}

// From here on each method only fixes its own code. The number, the method's place in the table
// and the class's code range have to change together, or a mark will draw as its neighbour.
void LMDynamics::drawSFFP(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 39); }
void LMDynamics::drawFFFF(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 40); }
void LMDynamics::drawFFF(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 41); }
void LMDynamics::drawFF(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 42); }
void LMDynamics::drawF(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 43); }
void LMDynamics::drawMF(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 44); }
void LMDynamics::drawMP(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 45); }
void LMDynamics::drawP(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 46); }
void LMDynamics::drawPP(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 47); }
void LMDynamics::drawPPP(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 48); }
void LMDynamics::drawPPPP(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 49); }
void LMDynamics::drawFP(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 50); }
void LMDynamics::drawSFZ(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 51); }
void LMDynamics::drawSF(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 52); }
void LMDynamics::drawSFFZ(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 53); }
void LMDynamics::drawFZ(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 54); }
void LMDynamics::drawSFP(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 55); }
void LMDynamics::drawFPP(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 56); }
void LMDynamics::drawFPPP(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 57); }
void LMDynamics::drawFFP(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 58); }
void LMDynamics::drawFFPP(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 59); }
void LMDynamics::drawFFPPP(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 60); }
void LMDynamics::drawFFFP(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 61); }
void LMDynamics::drawFFFPP(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 62); }
void LMDynamics::drawFFFPPP(Drawer& drawer, Canvas& canvas) const { drawMark(drawer, canvas, 63); }

}  // namespace tessarel
