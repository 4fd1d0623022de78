// A staff clef draws as a music-font glyph placed from the staff's bottom line,
// with its octave mark in text; the percussion clefs are strokes and the
// medieval, Stavrik, string and tablature clefs the drawing service's paths.
#include "model/signs/LMClef.h"

#include <algorithm>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/DrawingPaths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/SymbolCode.h"

namespace tessarel {

namespace {

// Turns a clef's routine code into one drawing method, after drawImage has dropped clefs outside
// the drawn area and set the font and colour. The glyph forms share three symbols: a clef for
// another staff line is the same glyph moved by quarters of staffSize, and an octave clef is a
// plain clef plus a text mark. Clef moves follow staffSize, while octave marks follow pointSize.
// The small forms set a reduced music font of their own and leave it set, so a later glyph needs
// setMusicFont again.
constexpr float smallShare = 0.667f;

}  // namespace

void LMClef::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds())) {
        return;
    }
    context.drawer.setMusicFont(pointSize());
    setColor(context.canvas);
    drawClefForm(context.drawer, context.canvas, routineCode());
}

void LMClef::placeClef(Drawer& drawer, Canvas& canvas, int symbol, float x, float y, float offsetSize) const
{
    drawer.placeMusicCharCodeAt(canvas, symbol, 1, x, y, offsetSize);
}

// The mark gets its own text font on each call, so the music font set for the clef does not affect
// it.
void LMClef::placeOctave(Drawer& drawer, Canvas& canvas, std::string_view mark, float x, float y, float size) const
{
    drawer.placeCharAt(canvas, mark, x, y, drawer.makeFont("Times-Italic", size));
}

// At the clef's own height the figures would stand on the bottom line and read
// as crossed by it: they hang from it instead, their top a fifth of their size
// below it.
float LMClef::underBottomLine(float y, float size) const
{
    const LMStaff* staff = staffAssoc();
    if (staff == nullptr)
        return y;
    constexpr float figureHeightShare = 0.7f;
    constexpr float airShare = 0.2f;
    // The smaller y is the lower one, so a mark that already hangs low enough keeps its place. For
    // a size of 20 the limit is 18 below the bottom line: 14 for the figure's height and 4 of air.
    return std::min(y, staff->bottomLine() - (figureHeightShare + airShare) * size);
}

// The form follows the code passed in, while position and sizes come from this clef. Font and
// colour must be set before the call, as drawImage does. An unknown code draws nothing.
void LMClef::drawClefForm(Drawer& drawer, Canvas& canvas, int32_t clefCode)
{
    switch (clefCode) {
    case 10: drawTreble(drawer, canvas); break;
    case 11: drawBass(drawer, canvas); break;
    case 12: drawAlto(drawer, canvas); break;
    case 13: drawTenor(drawer, canvas); break;
    case 14: drawSoprano(drawer, canvas); break;
    case 15: drawTenTreble(drawer, canvas); break;
    case 16: drawBassOct(drawer, canvas); break;
    case 17: drawPerc(drawer, canvas); break;
    case 320: drawDoubleTreble(drawer, canvas); break;
    case 321: drawDoubleBass(drawer, canvas); break;
    case 322: drawFrench(drawer, canvas); break;
    case 323: drawCBaritone(drawer, canvas); break;
    case 324: drawCAlto(drawer, canvas); break;
    case 325: drawCSoprano(drawer, canvas); break;
    case 326: drawBaritone(drawer, canvas); break;
    case 327: drawBasso(drawer, canvas); break;
    case 328: drawPerc2(drawer, canvas); break;
    case 329: drawBassOctUp(drawer, canvas); break;
    case 330: drawMedCClef1(drawer, canvas); break;
    case 331: drawMedCClef2(drawer, canvas); break;
    case 332: drawMedFClef1(drawer, canvas); break;
    case 333: drawMedFClef2(drawer, canvas); break;
    case 334: drawStavrik(drawer, canvas); break;
    case 335: drawString(drawer, canvas); break;
    case 336: drawTab(drawer, canvas); break;
    case 337: drawSmallTreble(drawer, canvas); break;
    case 338: drawSmallBass(drawer, canvas); break;
    case 339: drawSmallAlto(drawer, canvas); break;
    case RoutineCode::TrebleFifteenBelowClef: drawDoubleTrebleDown(drawer, canvas); break;
    case RoutineCode::BassFifteenAboveClef: drawDoubleBassUp(drawer, canvas); break;
    default: break;
    }
}

void LMClef::drawTreble(Drawer& drawer, Canvas& canvas)
{
    placeClef(drawer, canvas, SymbolCode::TrebleClef, x1(), y1(), staffSize());
}

void LMClef::drawBass(Drawer& drawer, Canvas& canvas)
{
    placeClef(drawer, canvas, SymbolCode::BassClef, x1(), y1(), staffSize());
}

void LMClef::drawAlto(Drawer& drawer, Canvas& canvas)
{
    placeClef(drawer, canvas, SymbolCode::AltoClef, x1(), y1(), staffSize());
}

void LMClef::drawTenor(Drawer& drawer, Canvas& canvas)
{
    // A quarter of staffSize is one staff line: the C clef moves up from the middle line to the
    // fourth.
    placeClef(drawer, canvas, SymbolCode::AltoClef, x1(), y1() + 0.25f * staffSize(), staffSize());
}

void LMClef::drawSoprano(Drawer& drawer, Canvas& canvas)
{
    const float p = pointSize();
    drawTreble(drawer, canvas);
    // The 8 stands above the treble glyph here; drawTenTreble puts it below.
    placeOctave(drawer, canvas, "8", x1() + 0.23f * p, y1() + 1.35f * p, 0.5f * p);
}

void LMClef::drawTenTreble(Drawer& drawer, Canvas& canvas)
{
    const float p = pointSize();
    drawTreble(drawer, canvas);
    placeOctave(drawer, canvas, "8", x1() + 0.2f * p, y1() - 0.7f * p, 0.5f * p);
}

void LMClef::drawBassOct(Drawer& drawer, Canvas& canvas)
{
    const float p = pointSize();
    drawBass(drawer, canvas);
    // With the bottom line at y1, the limit is y1 - 0.45p, lower than the wanted y1 - 0.4p, so the
    // limit wins. Without a staff the wanted height is used.
    placeOctave(drawer, canvas, "8", x1() + 0.15f * p, underBottomLine(y1() - 0.4f * p, 0.5f * p), 0.5f * p);
}

void LMClef::drawPerc(Drawer&, Canvas& canvas)
{
    const float p = pointSize();
    // a is where the strokes start above y1 and h is their height, both in shares of p. The
    // default runs from 0.125p to 0.875p, centred on 0.5p; kind 260 keeps that centre with shorter
    // strokes, from 0.25p to 0.75p.
    float a = 0.125f;
    float h = 0.75f;
    switch (staffKind()) {
    case 260: a = 0.25f; h = 0.5f; break;
    case 261: a = 0.375f; h = 0.5f; break;
    case 263: a = 0.125f; h = 0.5f; break;
    case 264: a = 0.125f; h = 1.0f; break;
    default: break;
    }
    Path path;
    path.moveTo({x1() + 0.25f * p, y1() + a * p});
    path.relativeLineTo({0.0f, h * p});
    // The pen is at the top of the first stroke, so the move goes down by h as well as right. With
    // p at 48 the strokes lie 8 apart and are 4 wide, which leaves a gap of 4.
    path.relativeMoveTo({p / 6.0f, -h * p});
    path.relativeLineTo({0.0f, h * p});
    drawing_paths::strokeWithWidth(canvas, path, p / 12.0f);
}

void LMClef::drawDoubleTreble(Drawer& drawer, Canvas& canvas)
{
    const float p = pointSize();
    drawTreble(drawer, canvas);
    // Two figures are wider than one, so the mark starts further left than the single 8 at 0.23p
    // and keeps nearly the same centre.
    placeOctave(drawer, canvas, "15", x1() + 0.12f * p, y1() + 1.35f * p, 0.5f * p);
}

void LMClef::drawDoubleBass(Drawer& drawer, Canvas& canvas)
{
    const float p = pointSize();
    drawBass(drawer, canvas);
    placeOctave(drawer, canvas, "15", x1() + 0.02f * p, underBottomLine(y1() - 0.4f * p, 0.5f * p), 0.5f * p);
}

void LMClef::drawFrench(Drawer& drawer, Canvas& canvas)
{
    // One line down puts the G clef on the bottom line.
    placeClef(drawer, canvas, SymbolCode::TrebleClef, x1(), y1() - 0.25f * staffSize(), staffSize());
}

void LMClef::drawCBaritone(Drawer& drawer, Canvas& canvas)
{
    // Two lines up from the middle puts the C clef on the top line.
    placeClef(drawer, canvas, SymbolCode::AltoClef, x1(), y1() + 0.5f * staffSize(), staffSize());
}

void LMClef::drawCAlto(Drawer& drawer, Canvas& canvas)
{
    // One line below the middle, so the C clef marks the second line.
    placeClef(drawer, canvas, SymbolCode::AltoClef, x1(), y1() - 0.25f * staffSize(), staffSize());
}

void LMClef::drawCSoprano(Drawer& drawer, Canvas& canvas)
{
    // Two lines below the middle, so the C clef marks the bottom line.
    placeClef(drawer, canvas, SymbolCode::AltoClef, x1(), y1() - 0.5f * staffSize(), staffSize());
}

void LMClef::drawBaritone(Drawer& drawer, Canvas& canvas)
{
    // One line down moves the F clef from the fourth line to the third.
    placeClef(drawer, canvas, SymbolCode::BassClef, x1(), y1() - 0.25f * staffSize(), staffSize());
}

void LMClef::drawBasso(Drawer& drawer, Canvas& canvas)
{
    // One line up puts the F clef on the top line.
    placeClef(drawer, canvas, SymbolCode::BassClef, x1(), y1() + 0.25f * staffSize(), staffSize());
}

void LMClef::drawPerc2(Drawer&, Canvas& canvas)
{
    const float ps = staffSize();
    Path box;
    box.addRect({x1() + 0.25f * pointSize(), y1() + 0.125f * ps, 0.125f * ps, 0.75f * ps});
    // The line width is a fixed 2, so unlike the box it does not grow with the staff.
    drawing_paths::strokeWithWidth(canvas, box, 2.0);
}

void LMClef::drawBassOctUp(Drawer& drawer, Canvas& canvas)
{
    const float p = pointSize();
    drawBass(drawer, canvas);
    placeOctave(drawer, canvas, "8", x1() + 0.15f * p, y1() + 1.2f * p, 0.5f * p);
}

void LMClef::drawDoubleTrebleDown(Drawer& drawer, Canvas& canvas)
{
    const float p = pointSize();
    drawTreble(drawer, canvas);
    placeOctave(drawer, canvas, "15", x1() + 0.09f * p, y1() - 0.7f * p, 0.5f * p);
}

void LMClef::drawDoubleBassUp(Drawer& drawer, Canvas& canvas)
{
    const float p = pointSize();
    drawBass(drawer, canvas);
    placeOctave(drawer, canvas, "15", x1() + 0.02f * p, y1() + 1.2f * p, 0.5f * p);
}

void LMClef::drawMedCClef1(Drawer& drawer, Canvas& canvas)
{
    const float ps = staffSize();
    drawer.PSMedCClef(canvas, x1() + 0.36f * ps, y1() + 0.5f * ps, ps);
}

void LMClef::drawMedCClef2(Drawer& drawer, Canvas& canvas)
{
    const float ps = staffSize();
    // A quarter of staffSize above drawMedCClef1, which is one staff line; the two F forms differ
    // in the same way.
    drawer.PSMedCClef(canvas, x1() + 0.36f * ps, y1() + 0.75f * ps, ps);
}

void LMClef::drawMedFClef1(Drawer& drawer, Canvas& canvas)
{
    const float ps = staffSize();
    drawer.PSMedFClef(canvas, x1() + 0.36f * ps, y1() + 0.5f * ps, ps);
}

void LMClef::drawMedFClef2(Drawer& drawer, Canvas& canvas)
{
    const float ps = staffSize();
    drawer.PSMedFClef(canvas, x1() + 0.36f * ps, y1() + 0.75f * ps, ps);
}

void LMClef::drawStavrik(Drawer& drawer, Canvas& canvas)
{
    drawer.PSStavrikClef(canvas, x1(), y1(), staffSize());
}

void LMClef::drawString(Drawer& drawer, Canvas& canvas)
{
    drawer.PSStringClef(canvas, x1(), y1(), staffSize());
}

void LMClef::drawTab(Drawer& drawer, Canvas& canvas)
{
    drawer.PSTabClef(canvas, x1(), y1(), staffSize());
}

void LMClef::drawSmallTreble(Drawer& drawer, Canvas& canvas)
{
    // drawImage has already set the full-size font, so the reduced one must replace it before the
    // glyph is placed.
    drawer.setMusicFont(smallShare * pointSize());
    placeClef(drawer, canvas, SymbolCode::TrebleClef, x1(), y1() + 0.125f * staffSize(), smallShare * staffSize());
}

void LMClef::drawSmallBass(Drawer& drawer, Canvas& canvas)
{
    drawer.setMusicFont(smallShare * pointSize());
    // The lift keeps the F line in place as the glyph shrinks: a point 0.75 up the full-size staff
    // lands at 0.25 + 0.667 * 0.75, again about 0.75.
    placeClef(drawer, canvas, SymbolCode::BassClef, x1(), y1() + 0.25f * staffSize(), smallShare * staffSize());
}

void LMClef::drawSmallAlto(Drawer& drawer, Canvas& canvas)
{
    drawer.setMusicFont(smallShare * pointSize());
    // Half of the third that is lost keeps the glyph centred: 0.167 + 0.667 * 0.5 is about 0.5,
    // the middle line.
    placeClef(drawer, canvas, SymbolCode::AltoClef, x1(), y1() + 0.167f * staffSize(), smallShare * staffSize());
}

}  // namespace tessarel
