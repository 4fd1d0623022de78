// A numbered-notation note draws from its descriptor: the degree's figure with
// octave dots, the duration lines (joined into beams by the last note of a
// beat), the augmentation dot and accidental, ornament notes before it and a
// gift note after it with their hooks, free symbols, the tuplet mark of its
// group and its ties. ps is the note's point size, y grows upward.
#include "model/notes/LMCypher.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/score/CypherGlyphTable.h"
#include "drawing/score/TabTieDrawing.h"
#include "model/core/Score.h"
#include "model/notes/CypherSymbol.h"
#include "model/notes/OrnStruct.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

// The figures' face, the dots' face and the face of the free symbols (whose
// standard glyph names every ordinary text font carries).
constexpr std::string_view lmCypherFigureFont = "Helvetica-Bold";
constexpr std::string_view lmCypherDotFont = "Times-Roman";
constexpr std::string_view lmCypherSymbolFont = "Liberation Sans";
// The bracket is placed with a glyph count of 5, where a lone accidental is placed with 1, so code
// and count must change together.
constexpr int32_t lmCypherBracketCode = 88;
constexpr std::size_t lmCypherBracketGlyphs = 5;

void lmCypherFigure(const DrawContext& context, std::string_view text, float x, float y, float size, bool fat)
{
    const DrawerFont font = context.drawer.makeFont(lmCypherFigureFont, size);
    if (fat)
        context.drawer.placeFatCharAt(context.canvas, text, x, y, font);
    else
        context.drawer.placeNormalCharAt(context.canvas, text, x, y, font);
}

// x and y are the origin of the full stop, not its centre, which is why callers centring a dot
// under or over a figure pass an x a little to the left.
void lmCypherDot(const DrawContext& context, float x, float y, float size)
{
    context.drawer.placeNormalCharAt(context.canvas, ".", x, y, context.drawer.makeFont(lmCypherDotFont, 1.25f * size));
}

void lmCypherLine(const DrawContext& context, float from, float to, float y, float size)
{
    context.drawer.PSDrawBeam(context.canvas, from, y, to, y, 0.0625f * size);
}

// Line k (from 1) of a group whose first note stands at y.
float lmCypherLineY(float y, int32_t k, float size)
{
    return y - 0.38f * size - 0.16f * size * static_cast<float>(k);
}

// Both ends of the range are included, and a range whose from is above its to draws nothing, so a
// count of 0 needs no test by the caller.
void lmCypherLines(const DrawContext& context, float y, int32_t from, int32_t to, float left, float right, float size)
{
    for (int32_t k = from; k <= to; ++k)
        lmCypherLine(context, left, right, lmCypherLineY(y, k, size), size);
}

// A note without a descriptor counts as having no lines, which lets the group code compare notes
// without testing each one.
int32_t lmCypherLinesOf(const LMCypher& note)
{
    const CypherStruct* descriptor = note.cypher();
    return descriptor != nullptr ? note.beamsFromType(descriptor->noteType()) : 0;
}

// The room an ornament takes, in units of the ornament size. drawOrnamentsAndGift moves the next
// ornament left by it, so an accidental, and still more a bracketed one, pushes its neighbour
// further away.
float lmCypherOrnamentShift(const OrnStruct& figure)
{
    if (!figure.hasAccidental())
        return 0.65f;
    return figure.accBracketOn() ? 1.2f : 0.9f;
}

}  // namespace

// The colour is set once, before the parts are drawn. The main figure, ornaments, symbols, tuplet
// mark and ties all need a descriptor; drawCP runs even without one.
void LMCypher::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    Canvas& canvas = context.canvas;
    setColor(canvas);
    if (m_cypher) {
        const float x = x1();
        const float y = y1();
        drawMainCypher(context, *m_cypher, x, y);
        // A rest carries neither ornaments nor a gift note, even when its descriptor holds them.
        if (m_cypher->scaleDegree() != CypherStruct::restDegree)
            drawOrnamentsAndGift(context, x, y, pointSize());
        for (const auto& symbol : m_cypher->symbols())
            if (symbol && symbol->type() != CypherSymbol::noSymbol)
                drawSymbol(context, *symbol);
        if (m_tupletValue == 3)
            drawCypherTriplet(context);
        else if (m_tupletValue == 5)
            drawCypherQuintuplet(context);
        if (m_startsTie && m_tiedTo != nullptr)
            drawTie(context);
        // Called whether or not this note starts a tie itself, so a note in the middle of a chain
        // can have both.
        tabTieDrawing::drawArrivingTie(*this, context);
    }
    drawCP(context.drawer, canvas);
}

// Draws the figure, then its duration, then the octave dots and accidental. An extender is a bar
// and a cross is an X, which is wider than a digit and so starts further left.
void LMCypher::drawMainCypher(const DrawContext& context, const CypherStruct& descriptor, float x, float y)
{
    const float ps = pointSize();
    const int32_t degree = descriptor.scaleDegree();
    if (degree == CypherStruct::extenderDegree) {
        context.drawer.PSDrawBeam(context.canvas, x - 0.5f * ps, y - 0.02f * ps, x + 0.5f * ps, y - 0.02f * ps, 0.08f * ps);
    } else {
        const bool cross = degree == CypherStruct::crossDegree;
        lmCypherFigure(context, cross ? std::string("X") : std::to_string(degree), x - (cross ? 0.32f : 0.24f) * ps,
            y - 0.4f * ps, ps, descriptor.noteSize() != 0);
    }
    // This comes before the degree test so that rests, extenders and crosses still show their
    // duration; only degrees 1 to 7 go on to octave dots and accidentals.
    drawDurationFromNoteType(context, x, y, descriptor.noteType(), ps);
    if (degree < 1 || degree > 7)
        return;
    const int32_t octave = descriptor.octave();
    if (octave != 0) {
        const float top = descriptor.noteSize() == 1 ? y - 0.28f * ps : y;
        const auto lines = static_cast<float>(beamsFromType(descriptor.noteType()));
        for (int32_t k = 1; k <= std::abs(octave); ++k) {
            const float kf = static_cast<float>(k);
            // Upper dots climb from the figure, while lower dots must first clear the duration
            // lines. With y at 100, ps 50, two lines and octave -1, the second line is at 65 and
            // the dot at 100 - 25 - 16 - 10 = 49.
            const float dotY = octave > 0 ? top + 0.25f * ps + 0.2f * ps * kf
                                          : y - 0.5f * ps - 0.16f * ps * lines - 0.2f * ps * kf;
            lmCypherDot(context, x - 0.17f * ps, dotY, ps);
        }
    }
    if (descriptor.hasAccidental()) {
        // A note with a nonzero size gets a smaller accidental, moved left and down.
        if (descriptor.noteSize() != 0)
            drawCypherAcc(context, x - 0.1f * ps, y - 0.12f * ps, descriptor.cypherAccidental(),
                descriptor.accBracketOn(), 0.8f * ps);
        else
            drawCypherAcc(context, x, y, descriptor.cypherAccidental(), descriptor.accBracketOn(), ps);
    }
}

void LMCypher::drawDurationFromNoteType(const DrawContext& context, float x, float y, int32_t noteType, float size)
{
    // The dot shows whatever the bar flag says.
    if (noteType == 3 || noteType == 5 || noteType == 7)
        lmCypherDot(context, x + 0.35f * size, y - 0.1f * size, size);
    drawCypherBeam(context, x, y, noteType, size);
}

// Each note of a beat with at least one line comes here, but only the last of the group draws, so
// shared lines are drawn once. x and y are unused because the group's own positions decide where
// the lines go.
void LMCypher::drawCypherBeam(const DrawContext& context, float x, float y, int32_t noteType, float size)
{
    (void)x, (void)y;
    if (beamsFromType(noteType) < 1)
        return;
    std::vector<LMCypher*> group;
    if (const Score* owner = score())
        owner->collectCyphersIncluding(group, measureNum(), voiceNum(), beatPos(), *this);
    // With no score, or none of its notes collected, the note forms a group of its own and still
    // gets its lines.
    if (group.empty())
        group.push_back(this);
    if (group.back() == this)
        drawBeamGroupIncluding(context, group, size);
}

// Draws the lines shared by the whole group first, then the extra lines run by run. All lines take
// their height from the first note, so they stay level. A single note gets a short line around its
// own figure instead of beamStart and beamEnd.
void LMCypher::drawBeamGroupIncluding(const DrawContext& context, const std::vector<LMCypher*>& group, float size)
{
    if (group.empty())
        return;
    const LMCypher& first = *group.front();
    const float y = first.y1();
    if (group.size() == 1) {
        lmCypherLines(context, y, 1, lmCypherLinesOf(first), first.x1() - 0.35f * size, first.x1() + 0.38f * size, size);
        return;
    }
    int32_t common = lmCypherLinesOf(first);
    for (const LMCypher* note : group)
        common = std::min(common, lmCypherLinesOf(*note));
    lmCypherLines(context, y, 1, common, first.beamStart(), group.back()->beamEnd(), size);
    // The lines beyond the common ones run under each run of notes that has them.
    float left = first.beamStart();
    float right = first.beamEnd();
    int32_t previous = lmCypherLinesOf(first);
    for (std::size_t k = 1; k < group.size(); ++k) {
        const LMCypher& note = *group[k];
        const int32_t lines = lmCypherLinesOf(note);
        // A drop in the count closes the run. The range starts at the common line, so that line is
        // drawn again over itself.
        if (lines < previous && previous > common) {
            lmCypherLines(context, y, common, previous, left, right, size);
            left = note.beamStart();
            right = note.beamEnd();
        } else if (lines > previous) {
            // A rise closes the run before it only if that run had extra lines; otherwise the
            // common lines already cover it.
            if (previous > common)
                lmCypherLines(context, y, common, previous, left, right, size);
            left = note.beamStart();
            right = note.beamEnd();
        } else if (lines == previous) {
            right = note.beamEnd();
        }
        previous = lines;
    }
    if (previous >= 2)
        lmCypherLines(context, y, 2, previous, left, right, size);
}

// Gives the glyph code and its shift to the left, in units of the glyph size. Zero is an
// accidental with a glyph of its own, so having none is told by hasAccidental, not by 0. On false
// both outputs are left untouched.
bool LMCypher::accidentalSymbol(int32_t accidental, int32_t& code, float& shift)
{
    switch (accidental) {
    case -2: code = 45; shift = 0.13f; return true;
    case -1: code = 44; shift = 0.0f; return true;
    case 0: code = 43; shift = 0.024f; return true;
    case 1: code = 42; shift = 0.024f; return true;
    case 2: code = 41; shift = 0.058f; return true;
    default: return false;
    }
}

void LMCypher::drawCypherAcc(const DrawContext& context, float x, float y, int32_t accidental, bool bracket, float size)
{
    Drawer& drawer = context.drawer;
    // This changes the drawer's music font even when the accidental turns out to have no glyph.
    drawer.setMusicFont(size);
    int32_t code = 0;
    float shift = 0.0f;
    if (!accidentalSymbol(accidental, code, shift))
        return;
    const float xa = x - 0.52f * size;
    const float ya = y + 0.02f * size;
    if (!bracket) {
        drawer.placeMusicCharCodeAt(context.canvas, code, 1, xa - shift * size, ya, size);
        return;
    }
    drawer.placeMusicCharCodeAt(
        context.canvas, lmCypherBracketCode, lmCypherBracketGlyphs, xa - 0.34f * size, ya - 0.25f * size, size);
    // Inside a bracket the accidental sits a further tenth of the size to the left. With x at 200,
    // size 50 and accidental -1, the bracket starts at 157 and the accidental at 169.
    drawer.placeMusicCharCodeAt(context.canvas, code, 1, xa - 0.1f * size - shift * size, ya, size);
}

// Places ornaments to the upper left and the gift to the upper right, then joins each side to the
// note with a hook. orn1 stands nearest the note and the others go leftwards; orn2 is drawn only
// with orn1, and orn3 only with both.
void LMCypher::drawOrnamentsAndGift(const DrawContext& context, float x, float y, float ps)
{
    const CypherStruct& d = *m_cypher;
    const float os = 0.667f * ps;
    const OrnStruct* orn1 = d.orn1();
    const OrnStruct* orn2 = d.orn2();
    const OrnStruct* orn3 = d.orn3();
    const OrnStruct* gift = d.gift();
    if (d.noteSize() == 1)
        y -= 0.12f * ps;
    // Extra depth taken by octave dots below a small figure: octave -2 gives 0.375 of os, octave 0
    // or above gives none.
    const auto lowered = [os](const OrnStruct* figure) {
        return figure != nullptr && figure->octave() < 0 ? 0.1875f * os * static_cast<float>(-figure->octave()) : 0.0f;
    };
    // Ornaments and gift share this height. Low octave dots raise it so that they stay clear of
    // the main figure; orn1 decides first, and the gift only when orn1 has none.
    float yo = y + 0.85f * ps;
    if (orn1 != nullptr && orn1->octave() < 0)
        yo += lowered(orn1);
    else if (gift != nullptr && gift->octave() < 0)
        yo += lowered(gift);

    // Right end of the ornament hook, moved left past an extender's bar or an accidental so that
    // the hook does not run into it.
    float xr = x - 0.28f * ps;
    if (d.scaleDegree() == CypherStruct::extenderDegree)
        xr -= 0.42f * ps;
    else if (d.hasAccidental())
        xr -= d.accBracketOn() ? 0.62f * ps : 0.35f * ps;
    // t is the x of orn1. It moves right when more ornaments follow, which keeps the group from
    // spreading too far left.
    float t = xr - 0.4f * ps;
    if (orn1 != nullptr && orn2 != nullptr && orn3 != nullptr)
        t += 0.3f * os;
    else if (orn1 != nullptr && orn2 != nullptr)
        t += 0.2f * os;
    const float u = 0.3f * os;
    const float v = t + u;
    float w = v;
    if (orn1 != nullptr) {
        drawOrnCypherWithExtension(context, *orn1, t, yo, false);
        w = v - 0.58f * os;
        if (orn2 != nullptr) {
            w -= lmCypherOrnamentShift(*orn1) * os;
            drawOrnCypherWithExtension(context, *orn2, w + u, yo, true);
            if (orn3 != nullptr) {
                w -= lmCypherOrnamentShift(*orn2) * os;
                drawOrnCypherWithExtension(context, *orn3, w + u, yo, true);
            }
        }
        // w and v bound the ornaments, so the hook starts under their middle. For orn1 alone that
        // is t + 0.01 * os, practically its centre. The start is also lowered by the depth of
        // orn1's octave dots.
        drawHook(context, (w + v) / 2.0f, yo - 0.55f * ps - lowered(orn1), xr, y);
    }
    if (gift != nullptr) {
        // The gift moves further right when an extender's bar or an augmentation dot takes up the
        // space beside the figure.
        float xg = x + 0.75f * ps;
        if (d.scaleDegree() == CypherStruct::extenderDegree)
            xg += 0.36f * ps;
        else if (d.hasAugDot())
            xg += 0.35f * ps;
        drawOrnCypherWithExtension(context, *gift, xg, yo, false);
        drawGiftHook(context, xg - 0.4f * ps, y, xg, yo - 0.55f * ps - lowered(gift));
    }
}

void LMCypher::drawOrnCypherWithExtension(const DrawContext& context, const OrnStruct& figure, float x, float y, bool extension)
{
    const float os = 0.667f * pointSize();
    context.drawer.setMusicFont(os);
    const int32_t degree = figure.scaleDegree();
    if (degree == CypherStruct::extenderDegree) {
        context.drawer.PSDrawBeam(context.canvas, x - 0.5f * os, y - 0.02f * os, x + 0.5f * os, y - 0.02f * os, 0.08f * os);
    } else if (degree == CypherStruct::crossDegree) {
        lmCypherFigure(context, "X", x - 0.32f * os, y - 0.4f * os, os, false);
    } else if (degree >= 0) {
        lmCypherFigure(context, std::to_string(degree), x - 0.24f * os, y - 0.4f * os, os, false);
    }
    if (degree <= CypherStruct::crossDegree) {
        const int32_t octave = figure.octave();
        for (int32_t k = 1; k <= std::abs(octave); ++k) {
            const float kf = static_cast<float>(k);
            lmCypherDot(context, x - 0.17f * os, octave > 0 ? y + 0.25f * os + 0.2f * os * kf : y - 0.82f * os - 0.2f * os * kf,
                os);
        }
        if (figure.hasAccidental())
            drawCypherAcc(context, x, y, figure.cypherAccidental(), figure.accBracketOn(), os);
    }
    // An ornament gets two lines whatever its own duration. With extension they reach 0.8 of os to
    // the right, far enough to join those of the neighbour when no accidental lies between: orn2
    // then stands only 0.63 of os left of orn1.
    lmCypherLines(context, y, 1, 2, x - 0.35f * os, x + (extension ? 0.8f : 0.38f) * os, os);
}

void LMCypher::drawHook(const DrawContext& context, float a, float b, float c, float d)
{
    const OrnStruct* orn1 = m_cypher ? m_cypher->orn1() : nullptr;
    if (orn1 == nullptr)
        return;
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    const float ps = pointSize();
    const float h = 0.047f * ps;
    const float arrow = 0.333f * ps;
    // The arrow forms stop a sixteenth of ps before the target, leaving a small gap between the
    // tip and the note.
    const float short_ = c - 0.0625f * ps;
    switch (orn1->hookType()) {
    // The last two points bend the curve down first and then across. From (100, 160) to (140, 100)
    // they are (100, 118) and (112, 100).
    case 0: drawer.PSCurve5(canvas, a, b, a, b, c, d, a, d + 0.3f * (b - d), a + 0.3f * (c - a), d, h); break;
    case 1: drawer.drawSquareHook(canvas, a, b, c, d, h); break;
    case 2:
        drawer.PSCurve5Arrow(canvas, a, b, a, b, short_, d, a, d + 0.3f * (b - d), a + 0.3f * (c - a), d, h, arrow);
        break;
    case 3: drawer.drawSquareHookArrow(canvas, a, b, short_, d, h, arrow); break;
    case 4: drawer.drawAngleArrow(canvas, a, b, short_, d, h, arrow); break;
    default: break;
    }
}

// Runs the other way from drawHook: from the note across and then up to the gift. Only hook types
// 0 and 1 draw, and neither has an arrow.
void LMCypher::drawGiftHook(const DrawContext& context, float a, float b, float c, float d)
{
    const OrnStruct* gift = m_cypher ? m_cypher->gift() : nullptr;
    if (gift == nullptr)
        return;
    const float h = 0.047f * pointSize();
    if (gift->hookType() == 1)
        context.drawer.drawSquareGiftHook(context.canvas, a, b, c, d, h);
    else if (gift->hookType() == 0)
        context.drawer.PSCurve5(context.canvas, a, b, a, b, c, d, c - 0.3f * (c - a), b, c, d - 0.3f * (d - b), h);
}

void LMCypher::drawSymbol(const DrawContext& context, const CypherSymbol& symbol)
{
    const CypherGlyphTable::Entry entry = CypherGlyphTable::symbol(symbol.type());
    if (entry.name.empty())
        return;
    const float ps = pointSize();
    const float g = symbol.relativeSize() * 1.5f * ps;
    // Written as a negation so that a size that is not a number is rejected along with zero and
    // negative ones.
    if (!(g > 0.0f))
        return;
    const DrawerFont font = context.drawer.makeFont(lmCypherSymbolFont, g);
    const GlyphNumber glyph = font.glyphWithName(entry.name);
    // Glyph 0 is the font's missing-glyph shape, so the symbol is left out rather than drawn as a
    // box.
    if (glyph == 0)
        return;
    // The symbol's location counts in eighths of ps from the note, so 4 at ps 48 is 24 to the
    // right. The table's offset scales with the glyph size g instead, to follow the symbol's own
    // size.
    const auto x = static_cast<float>(x1() + symbol.location().x * ps * 0.125 + entry.x * g);
    const auto y = static_cast<float>(y1() + symbol.location().y * ps * 0.125 + entry.y * g);
    const GlyphNumber glyphs[] {glyph};
    context.drawer.placeCypherCharAt(context.canvas, glyphs, 1, x, y, font);
}

// Picks the largest listed number the note count reaches: a value of 5 with 12 notes shows 10, and
// a value of 3 with 5 notes shows 3.
int32_t LMCypher::tupletNumber(int32_t tupletValue, std::size_t notes)
{
    if (tupletValue == 5)
        return notes >= 20 ? 20 : notes >= 10 ? 10 : 5;
    return notes >= 12 ? 12 : notes >= 6 ? 6 : 3;
}

namespace {

void lmCypherDrawTuplet(LMCypher& note, const DrawContext& context, int32_t value)
{
    const Score* owner = note.score();
    const LMStaff* staff = note.staffAssoc();
    if (owner == nullptr || staff == nullptr)
        return;
    std::vector<LMCypher*> group;
    owner->findTupletsIncluding(value, group, note);
    // Each member of the tuplet comes here, and only the first draws, so the group gets one
    // bracket and one number.
    if (group.empty() || group.front() != &note)
        return;
    const float ps = note.pointSize();
    // Groups of ten or more notes get a wider gap in the bracket for the number.
    const float g = group.size() < 10 ? 0.17f : 0.3f;
    const float halfGap = value == 3 ? g * ps * 1.33f : g * ps;
    const float left = group.front()->x1();
    const float right = group.back()->x1();
    // The height follows the first note's step, seven staff spaces further up, and both ends use
    // it, so the bracket is level whatever the later notes do.
    const float y = staff->y1() + staff->staffSpace() * static_cast<float>(note.steps() + 7);
    context.drawer.PSTupletBracketCypher(context.canvas, left, y, right, y, 1.33f * ps, halfGap, 1);
    context.drawer.PSDrawTuplet(
        context.canvas, LMCypher::tupletNumber(value, group.size()), (left + right) / 2.0f, y, 1.33f * ps);
}

}  // namespace

void LMCypher::drawCypherTriplet(const DrawContext& context)
{
    lmCypherDrawTuplet(*this, context, 3);
}

void LMCypher::drawCypherQuintuplet(const DrawContext& context)
{
    lmCypherDrawTuplet(*this, context, 5);
}

void LMCypher::drawTie(const DrawContext& context)
{
    tabTieDrawing::drawTie(*this, context);
}

void LMCypher::drawShortTie(const DrawContext& context)
{
    // The last argument is the only difference between the plain short tie and the dotted one
    // below.
    tabTieDrawing::drawShortTie(*this, context, false);
}

void LMCypher::drawShortDottedTie(const DrawContext& context)
{
    tabTieDrawing::drawShortTie(*this, context, true);
}

}  // namespace tessarel
