// One span of a system barline: its kind in the normal form, in the gaps between
// staves (mensurstrich) or as a tick, plus the begin-repeat sign, the repeat dots
// and the conductor mark.
#include "model/signs/LMBarline.h"

#include <cmath>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/core/Score.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

constexpr int repeatDotsSymbol = 16;
// Where the conductor line runs above the top staff's bottom line, and the
// height of the mark drawn across it.
constexpr float conductorLineHeight = 90.0f;
constexpr float conductorMarkHeight = 24.0f;

void line(const DrawContext& context, float x, float top, float bottom, float width)
{
    context.drawer.drawLineWithWidth(context.canvas, x, top, x, bottom, width);
}

float thinWidth(float size)
{
    return size / 48.0f;
}

// The lines of the final form and of the repeat start, shared by the normal,
// gap, begin-repeat and conductor drawings.
void finalLines(const DrawContext& context, float x, float top, float bottom, float size)
{
    line(context, x - 0.3f * 0.18f * size, top, bottom, 0.18f * size);
    line(context, x - 0.28f * size, top, bottom, thinWidth(size));
}

void repeatStartLines(const DrawContext& context, float x, float top, float bottom, float size)
{
    line(context, x, top, bottom, thinWidth(size));
    line(context, x - 0.2f * size, top, bottom, 0.18f * size);
}

void repeatBothLines(const DrawContext& context, float x, float top, float bottom, float size)
{
    line(context, x - 0.24f * size, top, bottom, 0.12f * size);
    line(context, x - 0.032f * size, top, bottom, 0.12f * size);
}

}  // namespace

template <class Lines>
void LMBarline::forEachGap(Lines&& lines) const
{
    const System* system = m_systemBarline != nullptr ? m_systemBarline->system() : nullptr;
    if (system == nullptr) {
        return;
    }
    const int32_t measure = m_systemBarline->measureNum();
    for (int32_t index = startStaff(); index < endStaff(); ++index) {
        const LMStaff* upper = system->staffAt(index);
        const LMStaff* lower = system->staffAt(index + 1);
        if (upper == nullptr || lower == nullptr) {
            return;
        }
        lines(upper->bottomAt(measure), lower->topAt(measure));
    }
}

void LMBarline::drawImage(const DrawContext& context)
{
    if (m_isHidden || m_systemBarline == nullptr || upperStaff() == nullptr || lowerStaff() == nullptr) {
        return;
    }
    const float x = std::trunc(m_systemBarline->x1());
    setx1(x);
    const int32_t style = m_systemBarline->barlineType();
    if (style == LMSystemBarline::Mensurstrich) {
        drawMensur(context);
        return;
    }
    const float top = spanTop();
    const float bottom = spanBottom();
    const int32_t kind = routineCode();
    if (style == LMSystemBarline::Tick && kind != dottedCode) {
        // An invisible barline stays invisible: it is what joined measures and
        // multi-measure rests leave where no barline is to be seen.
        if (kind != noBarlineCode) {
            drawTickBarline(context, x, top);
        }
        return;
    }
    switch (kind) {
    case dottedCode: drawDotted(context, x, top, bottom); break;
    case finalCode: drawDouble(context, x, top, bottom); break;
    case thinDoubleCode: drawThinDouble(context, x, top, bottom); break;
    case repeatStartCode: drawRepStart(context, x, top, bottom); break;
    case repeatEndCode: drawRepEnd(context, x, top, bottom); break;
    case noBarlineCode: break;
    case repeatBothCode: drawRepBoth(context, x, top, bottom); break;
    case tickCode: drawTickBarline(context, x, top); break;
    case thinTripleCode: drawThinTriple(context, x, top, bottom); break;
    default: drawBarline(context, x, top, bottom); break;
    }
}

void LMBarline::drawBarline(const DrawContext& context, float x, float top, float bottom) const
{
    line(context, x, top, bottom, thinWidth(pointSize()));
}

void LMBarline::drawDotted(const DrawContext& context, float x, float top, float bottom)
{
    setx1(x);
    setx2(x);
    sety1(top);
    sety2(bottom);
    context.drawer.PSDottedBarline(context.canvas, x, top, x, bottom, pointSize());
}

void LMBarline::drawDouble(const DrawContext& context, float x, float top, float bottom) const
{
    finalLines(context, x, top, bottom, pointSize());
}

void LMBarline::drawThinDouble(const DrawContext& context, float x, float top, float bottom) const
{
    line(context, x, top, bottom, thinWidth(pointSize()));
    line(context, x - 0.125f * pointSize(), top, bottom, thinWidth(pointSize()));
}

void LMBarline::drawThinTriple(const DrawContext& context, float x, float top, float bottom) const
{
    drawThinDouble(context, x, top, bottom);
    line(context, x - 0.25f * pointSize(), top, bottom, thinWidth(pointSize()));
}

void LMBarline::drawRepStart(const DrawContext& context, float x, float top, float bottom) const
{
    repeatStartLines(context, x, top, bottom, pointSize());
    drawRepeatDotsAt(context, m_systemBarline->x1() + 0.1f * pointSize());
}

void LMBarline::drawRepEnd(const DrawContext& context, float x, float top, float bottom) const
{
    drawDouble(context, x, top, bottom);
    drawRepeatDotsAt(context, m_systemBarline->x1() - 0.5f * pointSize());
}

void LMBarline::drawRepBoth(const DrawContext& context, float x, float top, float bottom) const
{
    repeatBothLines(context, x, top, bottom, pointSize());
    drawRepeatDotsAt(context, x - 0.5f * pointSize());
    drawRepeatDotsAt(context, x + 0.1f * pointSize());
}

void LMBarline::drawTickBarline(const DrawContext& context, float x, float top) const
{
    // One staff space up from the top line of the start staff.
    line(context, x, top + 0.25f * pointSize(), top, thinWidth(pointSize()));
}

void LMBarline::drawMensur(const DrawContext& context)
{
    switch (routineCode()) {
    case dottedCode: drawDottedM(context); break;
    case finalCode:
    case repeatEndCode: drawDoubleM(context); break;
    case thinDoubleCode: drawThinDoubleM(context); break;
    case repeatStartCode: drawRepStartM(context); break;
    case noBarlineCode: break;
    case repeatBothCode: drawRepBothM(context); break;
    case thinTripleCode: drawThinTripleM(context); break;
    default: drawBarlineM(context); break;
    }
}

void LMBarline::drawBarlineM(const DrawContext& context) const
{
    const float x = m_systemBarline->x1();
    forEachGap([&](float top, float bottom) { drawBarline(context, x, top, bottom); });
}

void LMBarline::drawDottedM(const DrawContext& context)
{
    const float x = m_systemBarline->x1();
    forEachGap([&](float top, float bottom) { drawDotted(context, x, top, bottom); });
}

void LMBarline::drawDoubleM(const DrawContext& context) const
{
    const float x = m_systemBarline->x1();
    forEachGap([&](float top, float bottom) { drawDouble(context, x, top, bottom); });
}

void LMBarline::drawThinDoubleM(const DrawContext& context) const
{
    const float x = m_systemBarline->x1();
    forEachGap([&](float top, float bottom) { drawThinDouble(context, x, top, bottom); });
}

void LMBarline::drawThinTripleM(const DrawContext& context) const
{
    const float x = m_systemBarline->x1();
    forEachGap([&](float top, float bottom) { drawThinTriple(context, x, top, bottom); });
}

void LMBarline::drawRepStartM(const DrawContext& context) const
{
    const float x = m_systemBarline->x1();
    forEachGap([&](float top, float bottom) { repeatStartLines(context, x, top, bottom, pointSize()); });
}

void LMBarline::drawRepEndM(const DrawContext& context) const
{
    drawDoubleM(context);
}

void LMBarline::drawRepBothM(const DrawContext& context) const
{
    const float x = m_systemBarline->x1();
    forEachGap([&](float top, float bottom) { repeatBothLines(context, x, top, bottom, pointSize()); });
}

void LMBarline::drawRepeatDotsAt(const DrawContext& context, float x) const
{
    const System* system = m_systemBarline != nullptr ? m_systemBarline->system() : nullptr;
    if (system == nullptr) {
        return;
    }
    context.drawer.setVeyrand(pointSize());
    for (int32_t index = startStaff(); index <= endStaff() && index < system->staffCount(); ++index) {
        const LMStaff* staff = system->staffAt(index);
        if (staff == nullptr) {
            break;
        }
        // The glyph sets both dots from the staff's bottom line.
        context.drawer.placeVeyrandCharCodeAt(context.canvas, repeatDotsSymbol, 1, x, staff->y1(), staff->pointSize());
    }
}

void LMBarline::drawBeginRepeat(const DrawContext& context) const
{
    if (m_systemBarline == nullptr || score() == nullptr) {
        return;
    }
    const MSpine* spine = score()->spineFromMeasure(m_systemBarline->measureNum());
    if (spine == nullptr || spine->buttons().empty() || !spine->buttons().front()) {
        return;
    }
    const float size = pointSize();
    const float x = spine->buttons().front()->xPos() - LMSystemBarline::beginRepeatBeforeBeat * size -
                    m_systemBarline->beginRepeatLead();
    repeatStartLines(context, x, spanTop(), spanBottom(), size);
    drawRepeatDotsAt(context, x + 0.1f * size);
}

void LMBarline::addConductor(const DrawContext& context) const
{
    const LMStaff* staff = upperStaff();
    if (staff == nullptr) {
        return;
    }
    const float size = pointSize();
    const float top = staff->y1() + conductorLineHeight + conductorMarkHeight / 2.0f;
    const float bottom = top - conductorMarkHeight;
    const float x = std::trunc(m_systemBarline->x1());
    context.drawer.setMusicFont(size);
    const auto dots = [&](float dotX) {
        context.drawer.setVeyrand(size);
        context.drawer.placeVeyrandCharCodeAt(context.canvas, repeatDotsSymbol, 1, dotX, bottom, size);
    };
    switch (routineCode()) {
    case dottedCode: context.drawer.PSDottedBarline(context.canvas, x, top, x, bottom, size); break;
    case finalCode: finalLines(context, x, top, bottom, size); break;
    case thinDoubleCode: drawThinDouble(context, x, top, bottom); break;
    case repeatStartCode:
        repeatStartLines(context, x, top, bottom, size);
        dots(x + 0.1f * size);
        break;
    case repeatEndCode:
        finalLines(context, x, top, bottom, size);
        dots(x - 0.5f * size);
        break;
    case noBarlineCode: break;
    case repeatBothCode:
        repeatBothLines(context, x, top, bottom, size);
        dots(x - 0.5f * size);
        dots(x + 0.1f * size);
        break;
    default: drawBarline(context, x, top, bottom); break;
    }
}

}  // namespace tessarel
