// The articulation mark at its note.
#include "model/signs/LMArticulation.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/notes/LMNote.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/SymbolCode.h"

namespace tessarel {

namespace {

// Music-font indexes whose fonts carry one glyph for a stacked pair.
constexpr int petrucci = 2;
constexpr int engraverFontSet = 3;
constexpr int maestro = 5;
constexpr int maestroWide = 6;
constexpr int broadwayCopyist = 12;

bool hasCombinedGlyph(int32_t code, bool isAbove, int font)
{
    const bool maestroLike = font == engraverFontSet || font == maestro || font == maestroWide;
    switch (code) {
    case 125:
        return maestroLike || font == petrucci || (!isAbove && font == broadwayCopyist);
    case 126:
        return maestroLike || font == petrucci || font == broadwayCopyist;
    case 127:
        return maestroLike;
    default:
        return false;
    }
}


}  // namespace

void LMArticulation::drawGlyph(const DrawContext& context, int32_t symbol, float x, float y, float noteSize) const
{
    context.drawer.placeMusicCharCodeAt(context.canvas, symbol, 1, x, y + xOffset(), noteSize);
}

void LMArticulation::drawImage(const DrawContext& context)
{
    if (m_noteAssoc == nullptr)
        return;
    const float noteSize = m_noteAssoc->pointSize();
    setColor(context.canvas);
    context.drawer.setMusicFont(noteSize);
    drawMark(context, noteSize);
    drawCP(context.drawer, context.canvas);
}

void LMArticulation::drawMark(const DrawContext& context, float noteSize)
{
    Drawer& drawer = context.drawer;
    const float ps = noteSize;
    const float x = m_noteAssoc->x1();
    const float y = calcY1();
    const bool up = isAbove();
    const int32_t code = routineCode();
    const bool combined = hasCombinedGlyph(code, up, drawer.musicFont());
    const Place glyph = glyphPlace(combined);
    const Place kept = keptPlace(combined);
    const auto store = [this, kept] {
        setx1(kept.x);
        sety1(kept.y);
    };
    const auto drawAt = [&](int32_t symbol) { drawGlyph(context, symbol, glyph.x, glyph.y, ps); };
    switch (code) {
    case 120:
    case 181:
        drawAt(SymbolCode::Accent);
        break;
    case 121:
        drawAt(SymbolCode::Dot);
        break;
    case 122:
    case 182:
        drawAt(SymbolCode::Tenuto);
        break;
    case 123:
    case 183:
        drawAt(up ? SymbolCode::HatA : SymbolCode::HatB);
        break;
    case 124:
        store();
        if (up)
            drawer.PSspikeAbove(context.canvas, x, LMImage::y1() + xOffset(), ps);
        else
            drawer.PSspikeBelow(context.canvas, x, LMImage::y1() + xOffset(), ps);
        return;
    case 128:
        drawAt(SymbolCode::Plus);
        break;
    case 129:
        drawer.setMusicFont(ps / 0.75f);
        drawAt(SymbolCode::Harmonic);
        drawer.setMusicFont(ps);
        break;
    case 180:
        break;
    case 125:
    case 126:
    case 127:
        if (combined) {
            // The stacked pairs: one glyph where the font has it, else two.
            drawAt(code == 125 ? (up ? 8 : 9) : code == 126 ? (up ? 10 : 11) : (up ? 12 : 13));
        } else if (code == 125) {
            drawAt(SymbolCode::Dot);
            drawGlyph(context, SymbolCode::Tenuto, glyph.x - 0.09f * ps, glyph.y + (up ? 0.12f : -0.11f) * ps, ps);
        } else if (code == 126) {
            drawGlyph(context, SymbolCode::Dot, glyph.x, y, ps);
            drawGlyph(context, SymbolCode::Accent, glyph.x - 0.12f * ps, y + (up ? 0.12f : -0.38f) * ps, ps);
        } else {
            drawAt(SymbolCode::Tenuto);
            drawGlyph(context, SymbolCode::Accent, glyph.x - 0.03f * ps, glyph.y + (up ? 0.11f : -0.39f) * ps, ps);
        }
        break;
    default:
        return;
    }
    store();
    if (code >= 180)
        drawLV(context, ps);
}

void LMArticulation::drawLV(const DrawContext& context, float noteSize) const
{
    const float ps = noteSize;
    const float p = pointSize();
    const bool up = isAbove();
    const float startX = x1() + 0.25f * ps;
    const float startY = LMImage::y1() + xOffset() + (up ? 0.15f * ps : -0.1f * ps);
    const float rise = up ? 0.18f * p : -0.18f * p;
    const float thickness = context.drawer.preferences().slurThickness * ps;
    context.drawer.PSSlur(context.canvas, startX, startY, startX + 0.3f * p, startY + rise, startX + 0.6f * p, startY,
        ps, thickness);
}

}  // namespace tessarel
