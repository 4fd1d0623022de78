// The free-standing tuplet: a plain bracket, or a label with a bracket that
// leaves room for it when the bracket is long enough.
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/lines/LMMoveableTuplet.h"

namespace tessarel {

namespace {

// The note code whose small symbol follows each number of a note ratio: an eighth.
constexpr char moveableTupletNoteKind = 68;

}  // namespace

void LMMoveableTuplet::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    setHitPage(context.drawingPage);
    setColor(context.canvas);
    if (!isHidden()) {
        Drawer& d = context.drawer;
        const float ps = pointSize();
        d.setMusicFont(ps);
        if (tupletValue() == 0) {
            if (direction() == 1)
                d.PSMTupletAbove(context.canvas, x1(), y1(), x2(), y2(), ps);
            else
                d.PSMTupletBelow(context.canvas, x1(), y1(), x2(), y2(), ps);
        } else {
            const float mx = (x1() + x2()) / 2.0f;
            const float my = (y1() + y2()) / 2.0f;
            if (hasBracket()) {
                const float w = labelGap();
                // A bracket too short for its label is left out.
                if (w < x2() - x1())
                    d.PSTupletBracket(context.canvas, static_cast<float>(direction() == 1 ? 1 : -1), x1(), y1(), x2(),
                        y2(), ps, w);
            }
            if (showNoteRatio())
                d.PSDrawNoteTuplet(context.canvas, tupletValue(), inTimeOf(), moveableTupletNoteKind,
                    moveableTupletNoteKind, mx, my, ps);
            else if (showRatio())
                d.PSDrawRatio(context.canvas, tupletValue(), inTimeOf(), mx, my, ps);
            else
                d.PSDrawTuplet(context.canvas, tupletValue(), mx, my, ps);
        }
    }
    drawCP(context.drawer, context.canvas);
}

}  // namespace tessarel
