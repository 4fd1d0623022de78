// Rest drawing: the symbol of each code with its dots and ledger line, the stem a
// beamed rest shows towards its beam, and what the rest draws for its groups.
#include "model/notes/LMRest.h"

#include <array>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/signs/LMFermata.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/graphics/SymbolCode.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// The symbol of each code from 80 to 89, its glyph count and its offset from the
// rest's point in point sizes.
struct RestSymbol {
    // The glyph's code in the music font, not the rest's routine code, which is given by the
    // entry's position in the table.
    int code;
    std::size_t glyphs;
    float dx;
    float dy;
};

// drawSymbol indexes this by code - doubleWholeCode, so the entries must stay in routine code
// order. Glyph 52 serves three codes, which share its dx and differ at most in dy.
constexpr std::array<RestSymbol, 10> restSymbols {{
    {51, 2, -0.15f, 0.0f},
    {52, 1, -0.15f, 0.0f},
    {52, 1, -0.15f, -0.125f},
    {53, 1, -0.15f, 0.0f},
    {54, 1, -0.15f, 0.125f},
    {55, 1, -0.17f, -0.125f},
    {56, 1, -0.2f, -0.125f},
    {57, 1, -0.25f, -0.35f},
    {58, 1, -0.3f, -0.6f},
    {52, 1, -0.15f, 0.0f},
}};

// The rest-stem length adjustment by the preference (used modulo 5).
constexpr std::array<float, 5> restStemAdjustment {-0.1f, 0.0f, 0.1f, 0.2f, 0.3f};

}  // namespace

void LMRest::drawImage(const DrawContext& context)
{
    // Returning here also skips the beam, tuplets and fermata this rest carries, not just its
    // symbol.
    if (!context.meets(imageBounds()))
        return;
    setColor(context.canvas);
    // A code outside these ten draws no symbol, but the group parts below still run.
    switch (routineCode()) {
    case doubleWholeCode: drawDoubleWhole(context); break;
    case wholeCode: drawWhole(context); break;
    case halfCode: drawHalf(context); break;
    case quarterCode: drawQuarter(context); break;
    case eighthCode: drawEighth(context); break;
    case 85: drawSixteenth(context); break;
    case 86: drawThirtySecond(context); break;
    case 87: drawSixtyFourth(context); break;
    case hundredTwentyEighthCode: drawOneTwentyEighth(context); break;
    case fourBeatCode: drawFourBeat(context); break;
    default: break;
    }
    // A hidden rest still draws what it carries for its groups.
    if (m_isFirstNote && m_beam)
        m_beam->drawImage(context);
    if (m_drawsTuplet && m_tupletImage)
        m_tupletImage->drawImage(context);
    if (m_drawsTuplet2 && m_tupletImage2)
        m_tupletImage2->drawImage(context);
    // Only beamed rests get a stem from here, so this call never takes the unbeamed branch of
    // stemEnds.
    if (m_isBeamed && m_stemOn)
        drawStem(context);
    if (m_hasFermata && m_fermata)
        m_fermata->drawImage(context);
    drawCP(context.drawer, context.canvas);
}

// The code must lie within the ten table entries counted from doubleWholeCode, since the index is
// not range-checked.
void LMRest::drawSymbol(const DrawContext& context, int32_t code) const
{
    // Leaving here drops the dots too, because drawDot is called at the end of this method.
    if (m_isHidden)
        return;
    Drawer& drawer = context.drawer;
    const RestSymbol& symbol = restSymbols[static_cast<std::size_t>(code - doubleWholeCode)];
    const float size = pointSize();
    // Two music fonts have no double whole rest of their own.
    const int font = drawer.musicFont();
    if (code == doubleWholeCode && (font == 7 || font == 8))
        drawer.setVeyrand(size);
    else
        drawer.setMusicFont(size);
    drawer.placeMusicCharCodeAt(
        context.canvas, symbol.code, symbol.glyphs, x1() + symbol.dx * size, y1() + symbol.dy * size, size);
    // drawDot sets no font itself; it relies on the one selected above still being current.
    drawDot(context);
}

void LMRest::drawDoubleWhole(const DrawContext& context) const
{
    drawSymbol(context, doubleWholeCode);
    // drawSymbol returns silently for a hidden rest, so the ledger line needs its own check.
    if (!m_isHidden)
        addWLine(context);
}

void LMRest::drawWhole(const DrawContext& context) const
{
    drawSymbol(context, wholeCode);
    if (!m_isHidden)
        addWLine(context);
}

void LMRest::drawHalf(const DrawContext& context) const
{
    drawSymbol(context, halfCode);
    if (!m_isHidden)
        addLine(context);
}

void LMRest::drawQuarter(const DrawContext& context) const
{
    drawSymbol(context, quarterCode);
}

void LMRest::drawEighth(const DrawContext& context) const
{
    drawSymbol(context, eighthCode);
}

void LMRest::drawSixteenth(const DrawContext& context) const
{
    drawSymbol(context, 85);
}

void LMRest::drawThirtySecond(const DrawContext& context) const
{
    drawSymbol(context, 86);
}

void LMRest::drawSixtyFourth(const DrawContext& context) const
{
    drawSymbol(context, 87);
}

void LMRest::drawOneTwentyEighth(const DrawContext& context) const
{
    drawSymbol(context, hundredTwentyEighthCode);
}

void LMRest::drawFourBeat(const DrawContext& context) const
{
    drawSymbol(context, fourBeatCode);
    if (!m_isHidden)
        addWLine(context);
}

void LMRest::drawDot(const DrawContext& context) const
{
    if (m_dotted <= 0)
        return;
    const float size = pointSize();
    // The divisor sets the distance to the first dot, so the smaller one moves it further right.
    // At size 24 the dot lies 9.6 from x1 for half and four-beat rests and 6.4 for the others,
    // with further dots 4 apart.
    const float q = routineCode() == halfCode || routineCode() == fourBeatCode ? 2.5f : 3.75f;
    float x = x1() + size / q;
    const float y = y1() + 0.125f * size;
    for (int32_t dot = 0; dot < m_dotted; ++dot) {
        context.drawer.placeMusicCharCodeAt(context.canvas, SymbolCode::Dot, 1, x, y, size);
        x += size / 6.0f;
    }
}

// Tells from the staff step whether the rest lies far enough out to need its own line. Codes other
// than half, whole, double whole and four-beat never do.
bool LMRest::drawsLedgerLine() const
{
    int32_t code = routineCode();
    // A small rest hangs from its ledger line like the regular rest of its value.
    if (code >= RoutineCode::FirstGraceRest && code <= RoutineCode::LastGraceRest)
        code = code - RoutineCode::FirstGraceRest + wholeCode;
    // The unsigned cast folds two tests into one: steps 0 to 8 give false, while 9 and above give
    // true and so does -1, which wraps to a huge value.
    if (code == halfCode)
        return static_cast<uint32_t>(steps()) >= 9u;
    // The same test shifted by two, so steps -2 to 6 need no line. Step 7 becomes 9 and step -3
    // becomes -1, which wraps, and both give true.
    if (code == doubleWholeCode || code == wholeCode || code == fourBeatCode)
        return static_cast<uint32_t>(steps() + 2) >= 9u;
    return false;
}

void LMRest::addLine(const DrawContext& context) const
{
    if (!drawsLedgerLine())
        return;
    // At size 24 the line starts 6.6 left of x1 and is 13.92 long.
    const float size = pointSize();
    const float x = x1() - 0.15f * size - 0.125f * size;
    context.drawer.drawLineWithWidth(context.canvas, x, y1(), x + 0.58f * size, y1(), size / 36.0f);
}

void LMRest::addWLine(const DrawContext& context) const
{
    if (!drawsLedgerLine())
        return;
    const float size = pointSize();
    const float x = x1() - 0.15f * size - 0.125f * size;
    // Unlike in addLine, the line lies a quarter of the point size from y1, matching the different
    // step range these rests use in drawsLedgerLine.
    const float y = y1() + 0.25f * size;
    context.drawer.drawLineWithWidth(context.canvas, x, y, x + 0.58f * size, y, size / 36.0f);
}

// Works out the two y values of the stem; drawStem puts both at x1. There are three cases:
// unbeamed, beamed with a stem reaching to the rest, and beamed with a short stem whose length
// depends on the beams.
void LMRest::stemEnds(float& fromY, float& toY) const
{
    const float size = pointSize();
    // Direction from the rest towards y2. Equal values count as -1.
    const float d = y2() > y1() ? 1.0f : -1.0f;
    if (!m_isBeamed) {
        fromY = y1() + d * 0.4f * size;
        toY = y2();
        return;
    }
    const Preferences& settings = preferences();
    if (settings.restStemType() != 0) {
        // The gap left between the rest's point and the stem, in point sizes, so that the line
        // stops short of the symbol. At size 24 a whole rest leaves 6, a quarter rest 12 and an
        // unlisted code 14.4.
        float t = 0.6f;
        switch (routineCode()) {
        case doubleWholeCode:
        case wholeCode:
        case halfCode:
        case fourBeatCode: t = 0.25f; break;
        case eighthCode: t = 0.4f; break;
        case quarterCode:
        case 85:
        case 86:
        case 87:
        case hundredTwentyEighthCode: t = 0.5f; break;
        default: break;
        }
        fromY = y2();
        toY = y1() + d * t * size;
        return;
    }
    // Without a beam object the stem is sized for one beam at the rest's own point size.
    const int32_t beams = m_beam ? m_beam->findMaxBeamsAround(this) : 1;
    const float beamSize = m_beam ? m_beam->pointSize() : size;
    // The remainder of a negative number is negative in C++, so 5 is added before the second
    // modulo to keep the index in 0 to 4: -1 gives 4, and 7 gives 2.
    const int32_t setting = ((settings.restStemLength() % 5) + 5) % 5;
    // The first term scales with the beam's size and the second with the rest's, which may differ.
    // With two beams, both sizes 24, a spacing of 0.25 and setting 0, the length is 2 * 6 - 2.4 =
    // 9.6.
    const float length = static_cast<float>(beams) * (beamSize * settings.beamSpacing()) +
                         restStemAdjustment[static_cast<std::size_t>(setting)] * size;
    fromY = y2();
    // Subtracting d runs the stem from y2 back towards the rest.
    toY = y2() - d * length;
}

void LMRest::drawStem(const DrawContext& context) const
{
    float fromY = 0.0f;
    float toY = 0.0f;
    stemEnds(fromY, toY);
    context.drawer.drawLineWithWidth(context.canvas, x1(), fromY, x1(), toY, 0.02f * pointSize());
}

}  // namespace tessarel
