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
    const auto store = [this](float storedX, float storedY) {
        setx1(storedX);
        sety1(storedY);
    };
    // The music fonts draw these glyphs upward from their baseline, so below the
    // note each hangs by its own height to keep off the staff line and the head.
    const auto accent = [&]() {
        store(x - 0.16f * ps, up ? y - 0.125f * ps : y - 0.245f * ps);
        drawGlyph(context, SymbolCode::Accent, x1(), LMImage::y1(), ps);
    };
    const auto tenuto = [&]() {
        store(x - 0.13f * ps, up ? y + 0.01f * ps : y - 0.01f * ps);
        drawGlyph(context, SymbolCode::Tenuto, x1(), LMImage::y1(), ps);
    };
    const auto hat = [&]() {
        store(x - 0.13f * ps, up ? y - 0.125f * ps : y - 0.03f * ps);
        drawGlyph(context, up ? SymbolCode::HatA : SymbolCode::HatB, x1(), LMImage::y1(), ps);
    };
    switch (code) {
    case 120:
        accent();
        return;
    case 121:
        store(x - 0.04f * ps, y);
        drawGlyph(context, SymbolCode::Dot, x1(), y, ps);
        return;
    case 122:
        tenuto();
        return;
    case 123:
        hat();
        return;
    case 124:
        // The wedge stands about its point; moved off it, its tip clears the line.
        store(x, up ? y + 0.1f * ps : y - 0.1f * ps);
        if (up)
            drawer.PSspikeAbove(context.canvas, x, LMImage::y1() + xOffset(), ps);
        else
            drawer.PSspikeBelow(context.canvas, x, LMImage::y1() + xOffset(), ps);
        return;
    case 125:
    case 126:
    case 127:
        break;
    case 128:
        store(x - 0.13f * ps, up ? y : y - 0.27f * ps);
        drawGlyph(context, SymbolCode::Plus, x1(), LMImage::y1(), ps);
        return;
    case 129:
        store(x - 0.1f * ps, up ? y + 0.01f * ps : y - 0.27f * ps);
        drawer.setMusicFont(ps / 0.75f);
        drawGlyph(context, SymbolCode::Harmonic, x1(), LMImage::y1(), ps);
        drawer.setMusicFont(ps);
        return;
    case 180:
        store(x - 0.16f * ps, y - 0.125f * ps);
        drawLV(context, ps);
        return;
    case 181:
    case 182:
    case 183:
        if (code == 181)
            accent();
        else if (code == 182)
            tenuto();
        else
            hat();
        store(x - 0.16f * ps, y);
        drawLV(context, ps);
        return;
    default:
        return;
    }

    // The stacked pairs: one glyph where the font has it, else two.
    if (hasCombinedGlyph(code, up, drawer.musicFont())) {
        const float lowered = (code != 125 && !up) ? 0.1f * pointSize() : 0.0f;
        store(x - 0.16f * ps, y - 0.125f * ps - lowered);
        const int symbol = code == 125 ? (up ? 8 : 9) : code == 126 ? (up ? 10 : 11) : (up ? 12 : 13);
        drawGlyph(context, symbol, x1(), LMImage::y1(), ps);
        return;
    }
    switch (code) {
    case 125:
        store(x - 0.04f * ps, up ? y - 0.05f * ps : y + 0.04f * ps);
        drawGlyph(context, SymbolCode::Dot, x1(), LMImage::y1(), ps);
        drawGlyph(context, SymbolCode::Tenuto, x1() - 0.09f * ps, LMImage::y1() + (up ? 0.12f : -0.11f) * ps, ps);
        break;
    case 126:
        store(x - 0.04f * ps, y);
        drawGlyph(context, SymbolCode::Dot, x1(), y, ps);
        drawGlyph(context, SymbolCode::Accent, x1() - 0.12f * ps, y + (up ? 0.12f : -0.38f) * ps, ps);
        break;
    default:
        store(x - 0.13f * ps, y + 0.01f * ps);
        drawGlyph(context, SymbolCode::Tenuto, x1(), LMImage::y1(), ps);
        drawGlyph(context, SymbolCode::Accent, x1() - 0.03f * ps, LMImage::y1() + (up ? 0.11f : -0.39f) * ps, ps);
        break;
    }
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
