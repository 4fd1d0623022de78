// A clef change draws at three quarters of its size, left of its x and around
// the staff's middle line, whatever form it has; its handle shows when selected.
#include "model/signs/LMMoveableClef.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/DrawingPaths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/SymbolCode.h"

namespace tessarel {

namespace {

constexpr float changeShare = 0.75f;
// Heights of the glyphs' references below the middle line, shares of p.
constexpr float trebleDrop = 0.15f;
constexpr float bassDrop = 0.575f;
constexpr float cDrop = 0.375f;

}  // namespace

// The font is set to the reduced size before any form draws. Taking MoveableClefOffset off the
// routine code leaves the clef's own number, by which drawClefForm is told the form.
void LMMoveableClef::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds())) {
        return;
    }
    setColor(context.canvas);
    context.drawer.setMusicFont(changeShare * pointSize());
    drawClefForm(context.drawer, context.canvas, routineCode() - RoutineCode::MoveableClefOffset);
    drawCP(context.drawer, context.canvas);
}

// The one place where a font clef gets its x and its reduced size; the forms below only choose a
// symbol and a height.
void LMMoveableClef::placeAround(Drawer& drawer, Canvas& canvas, int symbol, float y)
{
    placeClef(drawer, canvas, symbol, clefX(), y, changeShare * pointSize());
}

// Heights have two parts: the line the clef names, in quarters of the staff's size, and the
// glyph's own drop, in shares of the clef's size. Keeping them apart leaves a clef of another size
// on its line. With both sizes 24 this is y1 - 6 - 3.6.
void LMMoveableClef::drawTreble(Drawer& drawer, Canvas& canvas)
{
    placeAround(drawer, canvas, SymbolCode::TrebleClef, y1() - 0.25f * staffSize() - trebleDrop * pointSize());
}

// One line lower than the treble form, on the bottom line: y1 - 15.6 when both sizes are 24.
void LMMoveableClef::drawFrench(Drawer& drawer, Canvas& canvas)
{
    placeAround(drawer, canvas, SymbolCode::TrebleClef, y1() - 0.5f * staffSize() - trebleDrop * pointSize());
}

// The bass reference is the line above the middle one: with both sizes 24, y1 + 6 - 13.8 = y1 -
// 7.8. The two forms after it use the middle line and the top line.
void LMMoveableClef::drawBass(Drawer& drawer, Canvas& canvas)
{
    placeAround(drawer, canvas, SymbolCode::BassClef, y1() + 0.25f * staffSize() - bassDrop * pointSize());
}

void LMMoveableClef::drawBaritone(Drawer& drawer, Canvas& canvas)
{
    placeAround(drawer, canvas, SymbolCode::BassClef, y1() - bassDrop * pointSize());
}

void LMMoveableClef::drawBasso(Drawer& drawer, Canvas& canvas)
{
    placeAround(drawer, canvas, SymbolCode::BassClef, y1() + 0.5f * staffSize() - bassDrop * pointSize());
}

// The C clef's five forms share one glyph and one drop and differ by the line alone: middle here,
// then one and two lines up, then one and two lines down.
void LMMoveableClef::drawAlto(Drawer& drawer, Canvas& canvas)
{
    placeAround(drawer, canvas, SymbolCode::AltoClef, y1() - cDrop * pointSize());
}

void LMMoveableClef::drawTenor(Drawer& drawer, Canvas& canvas)
{
    placeAround(drawer, canvas, SymbolCode::AltoClef, y1() + 0.25f * staffSize() - cDrop * pointSize());
}

void LMMoveableClef::drawCBaritone(Drawer& drawer, Canvas& canvas)
{
    placeAround(drawer, canvas, SymbolCode::AltoClef, y1() + 0.5f * staffSize() - cDrop * pointSize());
}

void LMMoveableClef::drawCAlto(Drawer& drawer, Canvas& canvas)
{
    placeAround(drawer, canvas, SymbolCode::AltoClef, y1() - 0.25f * staffSize() - cDrop * pointSize());
}

void LMMoveableClef::drawCSoprano(Drawer& drawer, Canvas& canvas)
{
    placeAround(drawer, canvas, SymbolCode::AltoClef, y1() - 0.5f * staffSize() - cDrop * pointSize());
}

// The small forms equal the full ones, because a clef change is already reduced in placeAround.
void LMMoveableClef::drawSmallTreble(Drawer& drawer, Canvas& canvas)
{
    drawTreble(drawer, canvas);
}

void LMMoveableClef::drawSmallBass(Drawer& drawer, Canvas& canvas)
{
    drawBass(drawer, canvas);
}

void LMMoveableClef::drawSmallAlto(Drawer& drawer, Canvas& canvas)
{
    drawAlto(drawer, canvas);
}

// Octave marks stand from the treble clef's reference, a quarter of the staff below the middle line.
void LMMoveableClef::drawSoprano(Drawer& drawer, Canvas& canvas)
{
    const float p = pointSize();
    const float y0 = y1() - 0.25f * staffSize();
    drawTreble(drawer, canvas);
    // At p = 24 the mark is 10 points in size and stands 21 above the reference.
    placeOctave(drawer, canvas, "8", clefX() + 0.18f * p, y0 + 0.875f * p, p / 2.4f);
}

void LMMoveableClef::drawTenTreble(Drawer& drawer, Canvas& canvas)
{
    const float p = pointSize();
    const float y0 = y1() - 0.25f * staffSize();
    drawTreble(drawer, canvas);
    placeOctave(drawer, canvas, "8", clefX() + 0.13f * p, y0 - 0.71f * p, p / 2.4f);
}

void LMMoveableClef::drawDoubleTreble(Drawer& drawer, Canvas& canvas)
{
    const float p = pointSize();
    const float y0 = y1() - 0.25f * staffSize();
    drawTreble(drawer, canvas);
    placeOctave(drawer, canvas, "15", clefX() + 0.09f * p, y0 + 0.875f * p, p / 2.4f);
}

// The bass forms measure their marks from the same reference as the treble ones, though the clef
// itself stands on another line. Marks below go through underBottomLine with their text size,
// marks above straight to placeOctave.
void LMMoveableClef::drawBassOct(Drawer& drawer, Canvas& canvas)
{
    const float p = pointSize();
    const float y0 = y1() - 0.25f * staffSize();
    drawBass(drawer, canvas);
    placeOctave(drawer, canvas, "8", clefX() + 0.1f * p, underBottomLine(y0 - 0.4f * p, p / 2.4f), p / 2.4f);
}

void LMMoveableClef::drawBassOctUp(Drawer& drawer, Canvas& canvas)
{
    const float p = pointSize();
    const float y0 = y1() - 0.25f * staffSize();
    drawBass(drawer, canvas);
    placeOctave(drawer, canvas, "8", clefX() + 0.1f * p, y0 + 0.9f * p, p / 2.4f);
}

void LMMoveableClef::drawDoubleTrebleDown(Drawer& drawer, Canvas& canvas)
{
    const float p = pointSize();
    const float y0 = y1() - 0.25f * staffSize();
    drawTreble(drawer, canvas);
    placeOctave(drawer, canvas, "15", clefX() + 0.07f * p, y0 - 0.71f * p, p / 2.4f);
}

void LMMoveableClef::drawDoubleBassUp(Drawer& drawer, Canvas& canvas)
{
    const float p = pointSize();
    const float y0 = y1() - 0.25f * staffSize();
    drawBass(drawer, canvas);
    placeOctave(drawer, canvas, "15", clefX() + 0.03f * p, y0 + 0.9f * p, p / 2.4f);
}

void LMMoveableClef::drawDoubleBass(Drawer& drawer, Canvas& canvas)
{
    const float p = pointSize();
    const float y0 = y1() - 0.25f * staffSize();
    drawBass(drawer, canvas);
    placeOctave(drawer, canvas, "15", clefX() + 0.03f * p, underBottomLine(y0 - 0.4f * p, p / 2.4f), p / 2.4f);
}

void LMMoveableClef::drawPerc(Drawer&, Canvas& canvas)
{
    const float p = pointSize();
    float a = 0.375f;
    float h = 0.75f;
    switch (staffKind()) {
    case 260: a = 0.25f; h = 0.5f; break;
    case 261: a = 0.125f; h = 0.5f; break;
    case 263: a = 0.375f; h = 0.5f; break;
    case 264: a = 0.375f; h = 1.0f; break;
    default: break;
    }
    Path path;
    path.moveTo({drawnX() - 0.5f * p, y1() - a * p});
    path.relativeLineTo({0.0f, h * p});
    // The pen is at the top of the first bar, so the move goes down its whole height as well as
    // right, to the foot of the second. At p = 24 the bars are 2 points wide and 4 apart.
    path.relativeMoveTo({p / 6.0f, -h * p});
    path.relativeLineTo({0.0f, h * p});
    drawing_paths::strokeWithWidth(canvas, path, p / 12.0f);
}

// An outlined box centred on y1 in height. Its sides follow the staff's size, while its distance
// from drawnX follows the clef's own.
void LMMoveableClef::drawPerc2(Drawer&, Canvas& canvas)
{
    const float ps = staffSize();
    Path box;
    box.addRect({drawnX() - 0.5f * pointSize(), y1() - 0.375f * ps, 0.125f * ps, 0.75f * ps});
    drawing_paths::strokeWithWidth(canvas, box, 0.75);
}

// The medieval forms are drawn shapes, not font glyphs, so they pass by placeAround: they start
// from drawnX and take the staff's size. The second of each pair stands one line higher.
void LMMoveableClef::drawMedCClef1(Drawer& drawer, Canvas& canvas)
{
    drawer.PSMedCClef(canvas, drawnX() - 0.35f * pointSize(), y1(), staffSize());
}

void LMMoveableClef::drawMedCClef2(Drawer& drawer, Canvas& canvas)
{
    drawer.PSMedCClef(canvas, drawnX() - 0.35f * pointSize(), y1() + 0.25f * staffSize(), staffSize());
}

void LMMoveableClef::drawMedFClef1(Drawer& drawer, Canvas& canvas)
{
    drawer.PSMedFClef(canvas, drawnX() - 0.35f * pointSize(), y1(), staffSize());
}

void LMMoveableClef::drawMedFClef2(Drawer& drawer, Canvas& canvas)
{
    drawer.PSMedFClef(canvas, drawnX() - 0.35f * pointSize(), y1() + 0.25f * staffSize(), staffSize());
}

// This form and the next two are given the bottom line, half the staff's size below y1, as their
// starting height.
void LMMoveableClef::drawStavrik(Drawer& drawer, Canvas& canvas)
{
    drawer.PSStavrikClef(canvas, clefX(), y1() - 0.5f * staffSize(), changeShare * staffSize());
}

void LMMoveableClef::drawString(Drawer& drawer, Canvas& canvas)
{
    drawer.PSStringClef(canvas, clefX(), y1() - 0.5f * staffSize(), staffSize());
}

void LMMoveableClef::drawTab(Drawer& drawer, Canvas& canvas)
{
    drawer.PSTabClef(canvas, clefX(), y1() - 0.5f * staffSize(), staffSize());
}

}  // namespace tessarel
