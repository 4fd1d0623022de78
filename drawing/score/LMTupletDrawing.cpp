// Tuplet drawing: the bracket with the gap its number leaves, and the number as
// a digit, a ratio or a ratio with note values.
#include "model/beams/LMTuplet.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"

namespace tessarel {

float LMTuplet::numberGap() const
{
    const float ps = pointSize();
    float gap = ps * (tupletValue() < 10 ? 0.17f : 0.3f);
    if (showNoteRatio())
        gap += ps * (inTimeOf() < 10 ? 0.4f : 0.5f);
    else if (showRatio())
        gap += ps * (inTimeOf() < 10 ? 0.26f : 0.35f);
    return gap;
}

void LMTuplet::drawImage(const DrawContext& context)
{
    if (isHidden() || startNote() == nullptr || endNote() == nullptr)
        return;
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    const float ps = pointSize();
    setColor(canvas);
    drawer.setMusicFont(ps);
    setMusicFont(drawer.musicFont());
    placeEnds();

    const float centreX = x1() + (x2() - x1()) / 2.0f;
    const float centreY = y1() + (y2() - y1()) / 2.0f;
    const float gap = numberGap();
    // A tuplet narrower than its number shows the number alone.
    if (hasBracket() && x2() - x1() > gap)
        drawer.PSTupletBracket(canvas, static_cast<float>(direction()), x1(), y1(), x2(), y2(), ps, gap);
    if (showNoteRatio()) {
        // Note codes 65-71 are the letters A-G the small-note display takes.
        const auto kind = static_cast<char>(calcNoteTypeTuplet());
        drawer.PSDrawNoteTuplet(canvas, tupletValue(), inTimeOf(), kind, kind, centreX, centreY, ps);
    } else if (showRatio()) {
        drawer.PSDrawRatio(canvas, tupletValue(), inTimeOf(), centreX, centreY, ps);
    } else {
        drawer.PSDrawTuplet(canvas, tupletValue(), centreX, centreY, ps);
    }
    drawCP(drawer, canvas);
}

}  // namespace tessarel
