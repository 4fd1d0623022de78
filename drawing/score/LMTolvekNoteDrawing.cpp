// Tolvek notes draw from the program's own symbol font: head, a stem through the
// head centre, flags, accidentals and dots; the grace form draws the same way.
#include "model/notes/LMTolvekNote.h"

#include <algorithm>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

void LMTolvekNote::drawImage(const DrawContext& context)
{
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    setColor(canvas);
    drawValue(drawer, canvas, valueIndex());
}

void LMTolvekNote::drawValue(Drawer& drawer, Canvas& canvas, int32_t value)
{
    // The thirty-second and sixty-fourth have no glyphs of their own: nothing
    // at all is drawn for them, as for codes outside the family.
    if (value < 0 || value == thirtySecondValue || value == sixtyFourthValue)
        return;
    const float size = pointSize();
    drawer.setVeyrand(size);
    int head = blackHeadGlyph;
    switch (value) {
    case doubleWholeValue: head = wholeHeadGlyph; break;
    case wholeValue:
    case halfValue: head = halfHeadGlyph; break;
    case longValue: head = longHeadGlyph; break;
    default: break;
    }
    drawer.placeVeyrandCharCodeAt(canvas, head, 1, x1(), y1(), size);

    const bool stemmed = value == longValue || (value >= halfValue && value <= sixteenthValue);
    if (stemmed && stemOn()) {
        const float x = value == longValue ? x1() + 0.2396f * size : x1();
        const bool stemDown = y1() > y2();
        const float startY = stemDown ? y1() - 0.125f * size : y1() + 0.125f * size;
        drawer.drawLineWithWidth(canvas, x, startY, x, y2(), 0.02f * size);
    }
    if ((value == eighthValue || value == sixteenthValue) && !isBeamed()) {
        drawer.setVeyrand(size);
        const bool stemDown = y1() > y2();
        const int flag = value == eighthValue ? (stemDown ? eighthFlagDownGlyph : eighthFlagUpGlyph)
                                              : (stemDown ? sixteenthFlagDownGlyph : sixteenthFlagUpGlyph);
        drawer.placeVeyrandCharCodeAt(canvas, flag, 1, x1(), y2(), size);
    }
    if (accOn()) {
        if (isFicta())
            drawFictaAcc(drawer, canvas);
        else
            drawNormalAcc(drawer, canvas);
    }
    drawDots(drawer, canvas);
    drawCP(drawer, canvas);
}

void LMTolvekNote::drawDots(Drawer& drawer, Canvas& canvas) const
{
    if (dotted() < 1)
        return;
    const float size = pointSize();
    const float staffSpace = staffAssoc() != nullptr ? staffAssoc()->staffSpace() : size * 0.125f;
    // On a five-line staff the even steps are the lines.
    const bool onLine = steps() % 2 == 0;
    const float y = y1() + (onLine ? 0.125f * size : 0.0f) + staffSpace * static_cast<float>(dotVert());
    float x = x1() - 0.15f * size + size / 2.75f + 0.14f * size * static_cast<float>(dotHor());
    drawer.setVeyrand(size);
    for (int32_t dot = 0; dot < std::min(dotted(), maxDots); ++dot) {
        drawer.placeVeyrandCharCodeAt(canvas, dotGlyph, 1, x, y, size);
        x += size / 7.0f;
    }
}

void LMTolvekNote::drawNormalAcc(Drawer& drawer, Canvas& canvas) const
{
    const float size = pointSize();
    float x = x1() - 0.15f * size - (0.0625f * size + 0.125f * size * static_cast<float>(accPos()));
    const int32_t value = valueIndex();
    if (shiftFlag() == -1)
        x += 0.28f * size;
    else if (shiftFlag() == 1)
        x -= 0.28f * size;
    else if (value == doubleWholeValue || value == wholeValue)
        x -= 0.0875f * size;
    drawer.setVeyrand(size);
    switch (accidental()) {
    case -2: drawer.placeVeyrandCharCodeAt(canvas, doubleFlatGlyph, 2, x - 0.1f * size, y1(), size); break;
    case -1: drawer.placeVeyrandCharCodeAt(canvas, flatGlyph, 1, x + 0.075f * size, y1(), size); break;
    case 0: drawer.placeVeyrandCharCodeAt(canvas, naturalGlyph, 1, x + 0.075f * size, y1(), size); break;
    case 1: drawer.placeVeyrandCharCodeAt(canvas, sharpGlyph, 1, x + 0.05f * size, y1(), size); break;
    case 2: drawer.placeVeyrandCharCodeAt(canvas, doubleSharpGlyph, 1, x - 0.05f * size, y1(), size); break;
    default: break;
    }
}

void LMTolvekNote::drawFictaAcc(Drawer& drawer, Canvas& canvas) const
{
    const float size = pointSize();
    const float x = x1() - 0.125f * size;
    const float top = staffAssoc() != nullptr ? staffAssoc()->top() : y1();
    const float staffSpace = staffAssoc() != nullptr ? staffAssoc()->staffSpace() : size * 0.125f;
    const float y = top + staffSpace * static_cast<float>(accPos() + 2);
    drawer.setVeyrand(size);
    switch (accidental()) {
    case -2: drawer.placeVeyrandCharCodeAt(canvas, doubleFlatGlyph, 2, x + 0.01f * size, y, size); break;
    case -1: drawer.placeVeyrandCharCodeAt(canvas, flatGlyph, 1, x + 0.075f * size, y, size); break;
    case 0: drawer.placeVeyrandCharCodeAt(canvas, naturalGlyph, 1, x + 0.075f * size, y, size); break;
    case 1: drawer.placeVeyrandCharCodeAt(canvas, sharpGlyph, 1, x + 0.05f * size, y, size); break;
    case 2:
        drawer.placeVeyrandCharCodeAt(canvas, doubleSharpGlyph, 1, x - 0.05f * size, y, size);
        drawer.placeVeyrandCharCodeAt(canvas, sharpGlyph, 1, x + 0.05f * size, y, size);
        break;
    default: break;
    }
    drawer.setMusicFont(size);
}

void LMTolvekNote::drawInChord(Drawer& drawer, Canvas& canvas) const
{
    (void)drawer;
    (void)canvas;
}

void LMGraceTolvekNote::drawImage(const DrawContext& context)
{
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    setColor(canvas);
    drawValue(drawer, canvas, valueIndex());
}

}  // namespace tessarel
