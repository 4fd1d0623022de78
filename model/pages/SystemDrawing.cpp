// A system's furniture in the page's drawing pass: staves, start clefs, time
// signatures, braces with the left barline, and the barlines of its measures.
#include "model/pages/System.h"

#include <algorithm>

#include "model/core/Score.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/signs/LMBarline.h"
#include "model/signs/LMBrace.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMKeySig.h"
#include "model/staves/LMStaff.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/signs/LMTimeSig.h"
#include "model/pages/MSpine.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/SymbolCode.h"

namespace tessarel {

namespace {

// Both colours are set because the barline kinds mix filled rectangles with drawn lines.
void setBlack(Canvas& canvas)
{
    canvas.setFillColor(Color::black());
    canvas.setStrokeColor(Color::black());
}

// Barline kinds drawn from spans: 19 single; 20 double; 21 final; 22 begin
// repeat; 23 end repeat; 24 dotted. Line widths are fractions of the staff size.
void drawBarlineKind(const DrawContext& context, int32_t kind, float x, float bottom, float top, float size)
{
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    const float thin = 0.04f * size;
    const float thick = 0.18f * size;
    switch (kind) {
    case 20:
        // The second line goes to the left, so the right one stays on x, the measure's end. At
        // size 24 the lines stand at x - 3.6 and x.
        drawer.drawLineWithWidth(canvas, x - 0.15f * size, bottom, x - 0.15f * size, top, thin);
        drawer.drawLineWithWidth(canvas, x, bottom, x, top, thin);
        break;
    case 21:
    case 23:
        // The thick bar ends on x and the thin line stands clear to its left. At size 24 the bar
        // covers x - 4.32 to x and the thin line is at x - 6.
        drawer.drawLineWithWidth(canvas, x - 0.25f * size, bottom, x - 0.25f * size, top, thin);
        drawer.PSFillRect(canvas, {x - thick, bottom, thick, top - bottom});
        break;
    case 24: drawer.PSDottedBarline(canvas, x, bottom, 0.0f, top, size); break;
    // Kinds without a case of their own, 19 among them, come out as one thin line.
    default: drawer.drawLineWithWidth(canvas, x, bottom, x, top, thin); break;
    }
}

}  // namespace

void System::drawSystemStaves(const DrawContext& context) const
{
    for (const auto& staff : m_staffList) {
        staff->drawImage(context);
    }
}

void System::drawSystemClefs(const DrawContext& context) const
{
    for (const auto& clef : m_clefList) {
        if (clef) {
            clef->drawImage(context);
        }
    }
}

// Walks the measures by their number in the score, from the system's first to its last inclusive,
// and draws where the measure both displays a time signature and has an object for it.
void System::drawSystemTimeSigs(const DrawContext& context) const
{
    if (m_score == nullptr) {
        return;
    }
    for (int32_t measure = m_firstMeasure; measure <= lastMeasure(); ++measure) {
        const MeasureInfo* info = m_score->measureInfo(measure);
        if (info == nullptr || !info->displayTimeSig() || !info->timeSigObject()) {
            continue;
        }
        for (const auto& signature : info->timeSigObject()->timeSigList()) {
            if (signature) {
                signature->drawImage(context);
            }
        }
    }
}

// Draws from the key numbers and the staff's present position, not from a stored picture.
// Signatures that are invisible or lie outside the area being drawn are skipped before any key is
// looked up.
void System::drawSystemKeySig(const DrawContext& context) const
{
    if (m_score == nullptr) {
        return;
    }
    for (int32_t measure = m_firstMeasure; measure <= lastMeasure(); ++measure) {
        const MeasureInfo* info = m_score->measureInfo(measure);
        if (info == nullptr || !info->displayKeySig() || !info->keySigObj()) {
            continue;
        }
        // The measure before may belong to the previous system, since the score is asked by
        // measure number. Measure 0 has none.
        const MeasureInfo* before = measure > 0 ? m_score->measureInfo(measure - 1) : nullptr;
        for (const auto& signature : info->keySigObj()->keySigList()) {
            if (!signature || !signature->visible() || !context.meets(signature->imageBounds())) {
                continue;
            }
            const LMStaff* staff = signature->staffAssoc();
            // The staff's middle line wins over the stored y, so the signature follows a staff
            // that has moved; the stored value serves a signature without a staff.
            const float y = staff != nullptr ? staff->midLine() : signature->y1();
            const int32_t key = signature->keySig();
            // The old key is passed when naturals are wanted and both the earlier measure and the
            // staff are known. Otherwise old and new are the same key, which leaves no change to
            // cancel.
            const int32_t old = before != nullptr && signature->useNaturals() && staff != nullptr
                                    ? before->keySigOn(staff->gStaffNum())
                                    : key;
            drawKeySig(context.drawer, context.canvas, signature->x1(), y, old, key, signature->ksClefType(),
                signature->pointSize());
        }
    }
}

void System::drawBarlines(const DrawContext& context) const
{
    for (const auto& spine : m_systemSpine) {
        if (spine) {
            spine->drawBarline(context);
        }
    }
}

// Draws at the measure's end. Spans join staves: one from staff 0 to staff 1 runs from the bottom
// line of staff 1 up to the top line of staff 0, through the gap between them, with line widths
// taken from the upper staff.
void MSpine::drawBarline(const DrawContext& context) const
{
    // A spine with no system of its own set borrows the one its barline knows; with neither, there
    // are no staves to draw across.
    const System* owner = m_system != nullptr ? m_system : (m_barline ? m_barline->system() : nullptr);
    if (owner == nullptr) {
        return;
    }
    const System& system = *owner;
    const float x = endMeasure();
    setBlack(context.canvas);
    // An empty list gives a plain single line on each staff, not joined between them. A list whose
    // spans are all hidden is a different case and draws nothing.
    if (!m_barline || m_barline->barlineList().empty()) {
        for (const auto& staff : system.staffList()) {
            drawBarlineKind(context, LMBarline::singleCode, x, staff->bottomLine(), staff->topLine(), staff->pointSize());
        }
        return;
    }
    for (const auto& span : m_barline->barlineList()) {
        if (!span || span->isHidden()) {
            continue;
        }
        const LMStaff* upper = system.staffAt(span->startStaff());
        const LMStaff* lower = system.staffAt(span->endStaff());
        if (upper == nullptr || lower == nullptr) {
            // A span may name a staff that the system does not hold; it is skipped and the others
            // are still drawn.
            continue;
        }
        drawBarlineKind(context, span->routineCode(), x, lower->bottomLine(), upper->topLine(), upper->pointSize());
    }
}

// Draws the left barline first, when one is wanted, then the braces to the left of it. Positions
// come from the staves as they stand now, with x and size from the first one.
void LMSystemBrace::drawImage(const DrawContext& context)
{
    if (m_system == nullptr || m_system->staffList().empty()) {
        return;
    }
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    const LMStaff& first = *m_system->staffList().front();
    const float x = first.x1();
    const float size = first.pointSize();
    setColor(canvas);
    if (drawsLeftBarline()) {
        drawLeftBarline(context);
    }
    for (const auto& brace : m_braceList) {
        if (!brace) {
            continue;
        }
        const LMStaff* upper = m_system->staffAt(brace->startStaff());
        const LMStaff* lower = m_system->staffAt(brace->endStaff());
        if (upper == nullptr || lower == nullptr) {
            continue;
        }
        // Nested braces step outwards by half a staff size per offset. At size 24, offset 0 stands
        // at x - 4 and offset 1 at x - 16.
        const float braceX = x - 4.0f - static_cast<float>(brace->offset()) * 0.5f * size;
        const float low = lower->bottomLine();
        const float high = upper->topLine();
        switch (brace->routineCode()) {
        case LMBrace::pianoBraceCode:
            drawer.PSPianoBrace(canvas, braceX, low, 0.0f, high, size);
            break;
        case LMBrace::bracketCode:
        case LMBrace::thinBracketCode: {
            const float width = brace->routineCode() == LMBrace::bracketCode ? 0.2f * size : 0.08f * size;
            // The bar overshoots the staves by a tenth of the size at both ends, and the hooks
            // start exactly there. At size 24 it runs from low - 2.4 to high + 2.4; the upper hook
            // begins at high + 2.4, and the lower one fills low - 3.84 to low - 2.4. Changing one
            // of these fractions alone would open a gap or an overlap.
            drawer.PSFillRect(canvas, {braceX - width, low - 0.1f * size, width, high - low + 0.2f * size});
            // The hooks at both ends.
            drawer.PSFillRect(canvas, {braceX - width, high + 0.1f * size, 0.4f * size, 0.06f * size});
            drawer.PSFillRect(canvas, {braceX - width, low - 0.16f * size, 0.4f * size, 0.06f * size});
            break;
        }
        case LMBrace::lineCode: drawer.drawLineWithWidth(canvas, braceX, low, braceX, high, 0.04f * size); break;
        default: break;
        }
    }
}

void LMSystemBrace::drawLeftBarline(const DrawContext& context) const
{
    // The width follows the staff size: 24 gives half a point.
    context.drawer.drawLineWithWidth(context.canvas, x1(), top(), x1(), leftBarlineBottom(), pointSize() / 48.0f);
}

// Reaches equally far beyond the outer lines of the staff, which is four line distances, or one
// point size, high. At size 24 the rectangle starts 18 below the bottom line and is 60 high, so it
// ends 18 above the top line. It also begins 2.4 to the left of the clef, leaving a small margin
// there.
Rect LMClef::getEraseRect() const
{
    const float size = pointSize();
    const float bottom = staffAssoc() != nullptr ? staffAssoc()->bottomLine() : y1();
    return {x1() - 0.1f * size, bottom - 0.75f * size, 1.0f * size, 2.5f * size};
}

void LMClef::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds())) {
        return;
    }
    const float size = pointSize();
    const float bottom = staffAssoc() != nullptr ? staffAssoc()->bottomLine() : y1();
    // Symbols 0 treble, 2 bass and 1 the C clef; the drawing service's glyph
    // offsets place the treble and C clefs from the second line and the bass clef
    // from the bottom line; the tenor clef stands one line higher than the alto.
    int symbol = -1;
    // Counted in line distances above the bottom line, each a quarter of the size. A tenor clef at
    // size 24 is thus placed 2 * 24 / 4 = 12 points up.
    float line = 0.0f;
    switch (routineCode()) {
    case RoutineCode::TrebleClef: symbol = SymbolCode::TrebleClef; line = 1.0f; break;
    case RoutineCode::BassClef: symbol = SymbolCode::BassClef; line = 0.0f; break;
    case RoutineCode::AltoClef: symbol = SymbolCode::AltoClef; line = 1.0f; break;
    case RoutineCode::TenorClef: symbol = SymbolCode::AltoClef; line = 2.0f; break;
    // Leaving here keeps the symbol value -1 from reaching the drawer.
    default: return;
    }
    setColor(context.canvas);
    // The font size has to be set before the glyph is placed.
    context.drawer.setMusicFont(size);
    context.drawer.placeMusicCharCodeAt(context.canvas, symbol, 1, x1(), bottom + line * size / 4.0f, size);
}

}  // namespace tessarel
