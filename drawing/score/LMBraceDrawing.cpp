// One brace at a system's left edge: bracket, thin bracket, piano brace or a
// line, placed left of the brace set by its offset.
#include "model/signs/LMBrace.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/pages/LMSystemBrace.h"

namespace tessarel {

void LMBrace::drawImage(const DrawContext& context)
{
    const float size = pointSize();
    context.drawer.setMusicFont(size);
    setColor(context.canvas);
    placeOnSystem();
    switch (routineCode()) {
    case bracketCode: drawBrace(context); break;
    // The line joins the staves at the left barline itself: it has no offset.
    case lineCode:
        if (systemBrace() != nullptr) {
            const float x = systemBrace()->x1();
            context.drawer.drawLineWithWidth(context.canvas, x, y1(), x, y2(), size / 48.0f);
        }
        break;
    case thinBracketCode: drawThinBrace(context); break;
    case pianoBraceCode: context.drawer.PSPianoBrace(context.canvas, x1(), y1(), x1(), y2(), size); break;
    default: break;
    }
}

void LMBrace::drawBrace(const DrawContext& context) const
{
    context.drawer.PSBrace(context.canvas, x1(), y1(), y2(), pointSize());
}

void LMBrace::drawThinBrace(const DrawContext& context) const
{
    context.drawer.PSThinBrace(context.canvas, x1(), y1(), y2(), pointSize());
}

}  // namespace tessarel
