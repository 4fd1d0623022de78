// Tolvek notes draw their heads, stems, flags, accidentals and dots from the
// program's own symbol font; ledger lines, ties, tremolo strokes, glissandi and
// duration bars are the plain note's, reached through its drawing pass.
#include "model/notes/LMTolvekNote.h"

#include <algorithm>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTremoloBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/signs/LMArticulation.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

// Selects glyphs by valueIndex() and then runs the passes that hang on the note: stem, flag, beam,
// tuplet, articulation, accidental, ledgers, tremolo, glissando and tremolo beam. Sizes and
// offsets scale with pointSize(), so the same code serves small notes. y grows upwards here: a
// stem end with a smaller y than the head lies below it. The canvas colour is set before the early
// return, so it changes even when no glyph follows.
void LMTolvekNote::drawValueProcedure(const DrawContext& context)
{
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    setColor(canvas);
    const int32_t value = valueIndex();
    // The thirty-second and sixty-fourth have no glyphs of their own: nothing
    // at all is drawn for them, as for codes outside the family.
    if (value < 0 || value == thirtySecondValue || value == sixtyFourthValue)
        return;
    const float size = pointSize();
    drawer.setVeyrand(size);
    // Values without a case below, such as quarters and shorter notes, keep the black head. The
    // mapping is this notation's own: a double whole takes the whole-head glyph, and a whole note
    // shares the half note's head.
    int head = blackHeadGlyph;
    switch (value) {
    case doubleWholeValue: head = wholeHeadGlyph; break;
    case wholeValue:
    case halfValue: head = halfHeadGlyph; break;
    case longValue: head = longHeadGlyph; break;
    default: break;
    }
    drawer.placeVeyrandCharCodeAt(canvas, head, 1, x1(), y1(), size);

    const bool stemDown = y1() > y2();
    // The range test relies on the value indices from half to sixteenth being consecutive; the
    // long is added by hand because it has a stem but is tested outside that range.
    const bool stemmed = value == longValue || (value >= halfValue && value <= sixteenthValue);
    if (stemmed && stemOn()) {
        // The stem stands at the head's x1 whichever way it points, except on a long, where it
        // moves right: at size 24 by 0.2396 * 24, about 5.75 units.
        const float x = value == longValue ? x1() + 0.2396f * size : x1();
        // Starts the stem an eighth of the point size from the head's y, on the side the stem
        // leaves from. At size 24 that is 3 units below y1 for a stem going down and 3 above it
        // for one going up.
        const float startY = stemDown ? y1() - 0.125f * size : y1() + 0.125f * size;
        drawer.drawLineWithWidth(canvas, x, startY, x, y2(), 0.02f * size);
        const bool flagged = value == eighthValue || value == sixteenthValue;
        // A beamed eighth or sixteenth gets no flag, since the beam takes its place. The flag
        // hangs at the stem's far end, y2, and has a separate glyph for each stem direction.
        if (flagged && !isBeamed()) {
            drawer.setVeyrand(size);
            const int flag = value == eighthValue ? (stemDown ? eighthFlagDownGlyph : eighthFlagUpGlyph)
                                                  : (stemDown ? sixteenthFlagDownGlyph : sixteenthFlagUpGlyph);
            drawer.placeVeyrandCharCodeAt(canvas, flag, 1, x1(), y2(), size);
        }
        // The group's beam is drawn from its first note, so the other members do not repeat it
        // here. This sits inside the stem test: a first note with its stem switched off does not
        // draw the beam.
        if (value != longValue && isFirstNote() && beam())
            beam()->drawImage(context);
    }

    // Tuplet and articulation stand outside the stem test, so a note with its stem turned off
    // still draws them.
    if (drawsTuplet() && tupletImage())
        tupletImage()->drawImage(context);
    if (hasArticulation() && articulation())
        articulation()->drawImage(context);
    // The ledger lines (and note brackets) come after the head and accidental.
    switch (value) {
    // The long and double whole take the wide ledgers, the whole note the plain ones, and neither
    // group runs checkSlash. In each branch the accidental goes before the ledgers.
    case doubleWholeValue:
    case longValue:
        addAccidental(context);
        drawWideLedgers(context);
        break;
    case wholeValue:
        addAccidental(context);
        drawLedgers(context);
        break;
    default:
        checkSlash(context);
        addAccidental(context);
        drawLedgers(context);
        break;
    }
    if (tremolo() != 0)
        drawTremolo(context);
    // The note where a glissando starts draws the line; the note where it ends only runs the
    // cross-page check. A note in the middle of a chain can do both.
    if (glissTo() && startsGliss())
        drawGliss(context);
    if (glissFrom() != nullptr && endsGliss())
        checkCrossPageGliss(context);
    // A Tolvek note draws its tremolo beam from either end.
    if (tremoloBeam())
        tremoloBeam()->drawImage(context);
    drawCP(drawer, canvas);
}

// Places the augmentation dots in a row to the right of the head, taking position from the note
// and its manual offsets. A count below one returns before the font is touched.
void LMTolvekNote::drawDots(const DrawContext& context)
{
    if (dotted() < 1)
        return;
    Drawer& drawer = context.drawer;
    const float size = pointSize();
    // dotVert() counts in staff spaces, so a note without a staff needs a substitute unit: an
    // eighth of its point size, 3 units at size 24.
    const float staffSpace = staffAssoc() != nullptr ? staffAssoc()->staffSpace() : size * 0.125f;
    // A head on a line would have its dot hidden by that line, so the dot is raised by an eighth
    // of the point size.
    const float y = y1() + (onLine() ? 0.125f * size : 0.0f) + staffSpace * static_cast<float>(dotVert());
    // The dot distance preference does not move Tolvek dots.
    float x = x1() - 0.15f * size + size / 2.75f + 0.14f * size * static_cast<float>(dotHor());
    drawer.setVeyrand(size);
    // With size 24 and dotHor() 0, the first dot lies -3.6 + 8.73, about 5.13 units right of x1,
    // and each further dot 24 / 7, about 3.43 units on. Counts above maxDots are cut to maxDots.
    for (int32_t dot = 0; dot < std::min(dotted(), maxDots); ++dot) {
        drawer.placeVeyrandCharCodeAt(context.canvas, dotGlyph, 1, x, y, size);
        x += size / 7.0f;
    }
}

namespace {

// The drawn quarter-tone signs 4-7, with their offsets from the column's x.
bool drawQuarterTone(Drawer& drawer, Canvas& canvas, int32_t code, float x, float y, float size)
{
    // The result tells the caller whether the sign has been dealt with: true ends its work, false
    // sends it on to the symbol-font glyphs. The offsets are fractions of the point size, to be
    // added to the caller's column.
    switch (code) {
    case 4: drawer.PSThreeQuarterFlat(canvas, x + 0.08f * size, y, size); return true;
    case 5: drawer.PSQuarterFlat(canvas, x + 0.05f * size, y, size); return true;
    case 6: drawer.PSQuarterSharp(canvas, x + 0.1f * size, y, size); return true;
    case 7: drawer.PSThreeQuarterSharp(canvas, x, y, size); return true;
    default: return false;
    }
}

// Bracketed accidentals; the Tolvek set has bracketed flats, naturals and sharps
// of its own, the others are the common ones. The ficta form brackets its double
// flat with the common sign.
void drawBracketed(Drawer& drawer, Canvas& canvas, int32_t code, float x, float y, float size, bool ficta)
{
    // Codes without a case, such as 3, draw nothing. The caller must already have selected the
    // music font.
    switch (code) {
    case -2: ficta ? drawer.PSBrackDFlat(canvas, x, y, size) : drawer.PSBrackDFlatTolvek(canvas, x, y, size); break;
    case -1: drawer.PSBrackFlatTolvek(canvas, x, y, size); break;
    case 0: drawer.PSBrackNatTolvek(canvas, x, y, size); break;
    case 1: drawer.PSBrackSharpTolvek(canvas, x, y, size); break;
    case 2: drawer.PSBrackDSharp(canvas, x, y, size); break;
    case 4: drawer.PSBrackTQFlat(canvas, x, y, size); break;
    case 5: drawer.PSBrackQFlat(canvas, x, y, size); break;
    case 6: drawer.PSBrackQSharp(canvas, x, y, size); break;
    case 7: drawer.PSBrackTQSharp(canvas, x, y, size); break;
    default: break;
    }
}

}  // namespace

// Draws the accidental in its column left of the head, at the head's height. Three routes are
// tried in order: bracketed signs, quarter tones, then the symbol font's own glyphs. The first two
// need the music font, the last needs the other one, hence the font change halfway.
void LMTolvekNote::drawNormalAcc(const DrawContext& context)
{
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    const float size = pointSize();
    // accPos() is a column number here. At size 24, column 0 lies 3.6 + 1.5 = 5.1 units left of
    // x1, and each higher column 3 units further left.
    float x = x1() - 0.15f * size - (0.0625f * size + 0.125f * size * static_cast<float>(accPos()));
    const int32_t value = valueIndex();
    // The cases exclude one another: a shifted note moves its column by 0.28 of the size, right
    // for -1 and left for 1, and only an unshifted double whole or whole gets the small extra room
    // for its wider head.
    if (shiftFlag() == -1)
        x += 0.28f * size;
    else if (shiftFlag() == 1)
        x -= 0.28f * size;
    else if (value == doubleWholeValue || value == wholeValue)
        x -= 0.0875f * size;
    // The brackets and the quarter-tone signs are the music font's.
    drawer.setMusicFont(size);
    // Must come before the quarter-tone test, because codes 4 to 7 also have bracketed forms and
    // would otherwise lose their brackets.
    if (accBracket()) {
        drawBracketed(drawer, canvas, accidental(), x, y1(), size, false);
        return;
    }
    if (drawQuarterTone(drawer, canvas, accidental(), x, y1(), size))
        return;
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

// Draws the accidental above the staff instead of beside the head, through the same bracket,
// quarter-tone and symbol-font routes as drawNormalAcc.
void LMTolvekNote::drawFictaAcc(const DrawContext& context)
{
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    const float size = pointSize();
    drawer.setMusicFont(accBracket() ? size : 0.8f * size);
    const float x = x1() - 0.125f * size;
    const float top = staffAssoc() != nullptr ? staffAssoc()->top() : y1();
    const float staffSpace = staffAssoc() != nullptr ? staffAssoc()->staffSpace() : size * 0.125f;
    // Here accPos() is a height, not a column: with a staff space of 3, position 0 lies 6 units
    // above the staff top and position 1 lies 9 above. Without a staff the height is counted from
    // the head.
    const float y = top + staffSpace * static_cast<float>(accPos() + 2);
    if (accBracket()) {
        drawBracketed(drawer, canvas, accidental(), x + 0.18f * size, y, size, true);
    } else if (!drawQuarterTone(drawer, canvas, accidental(), x, y, size)) {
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
    }
    // Puts the full-size music font back, since the branches above may leave the 0.8 size or the
    // symbol font selected for whatever draws next.
    drawer.setMusicFont(size);
}

void LMTolvekNote::drawInChord(const DrawContext& context)
{
    (void)context;
}

// One bounds test decides for the whole note: when imageBounds() misses the redrawn area, the
// beam, tuplet and other items reached through drawValueProcedure are skipped with it.
void LMGraceTolvekNote::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    drawValueProcedure(context);
}

}  // namespace tessarel
