// Lumora time signatures: a number, numbers over numbers with plus signs between
// the added parts, or the common- and cut-time signs.
#include "model/lumora/LMLumoraTimeSig.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"

namespace tessarel {

namespace {

// Draws a time signature of up to three added parts. drawImage unpacks the parts from m_num and
// m_type, and drawTSAt draws each as a sign, a single number or a fraction, with drawPlusAt
// between them.
constexpr int lumoraCutTimeSymbol = 49;
constexpr int lumoraCommonTimeSymbol = 50;

}  // namespace

void LMLumoraTimeSig::drawTSAt(Drawer& drawer, Canvas& canvas, int32_t numerator, int32_t denominator, float x) const
{
    const float ps = pointSize();
    if (numerator == cutTime || m_num == commonTime) {
        drawer.setMusicFont(ps);
        // Both signs are shifted left by a sixth of the point size, 4 at 24.
        drawer.placeMusicCharCodeAt(canvas, numerator == cutTime ? lumoraCutTimeSymbol : lumoraCommonTimeSymbol, 1,
            x - ps / 6.0f, y1(), ps);
        return;
    }
    // A zero denominator means a lone number, which is how drawImage asks for one when m_type is
    // 0.
    if (denominator != 0)
        drawer.PSDrawTS(canvas, numerator, denominator, drawer.musicFont(), x, y1(), ps);
    else
        drawer.PSDrawNum(canvas, numerator, drawer.musicFont(), x, y1(), ps);
}

void LMLumoraTimeSig::drawPlusAt(Drawer& drawer, Canvas& canvas, float x) const
{
    const float ps = pointSize();
    drawer.placeCharAt(canvas, "+", x - 0.06f * ps, y1() - ps / 6.0f, drawer.makeFont("Helvetica-Bold", 0.6f * ps));
}

void LMLumoraTimeSig::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    setColor(canvas);
    const float ps = pointSize();
    if (m_type == 0) {
        drawTSAt(drawer, canvas, m_num, 0, x1());
    } else {
        int32_t numerator = m_num;
        int32_t denominator = m_type;
        int32_t third = 0;
        int32_t thirdBelow = 0;
        // Each field packs its parts as third * thirdPartBase + second * partBase + first. The
        // third must be removed before dividing by partBase, or it would end up in the second
        // part.
        if (numerator >= thirdPartBase) {
            third = numerator / thirdPartBase;
            numerator %= thirdPartBase;
        }
        if (denominator >= thirdPartBase) {
            thirdBelow = denominator / thirdPartBase;
            denominator %= thirdPartBase;
        }
        drawTSAt(drawer, canvas, numerator % partBase, denominator % partBase, x1());
        // A part is drawn only when both its numbers are present.
        if (numerator >= partBase && denominator >= partBase) {
            drawPlusAt(drawer, canvas, x1() + 0.3f * ps);
            drawTSAt(drawer, canvas, numerator / partBase, denominator / partBase, x1() + 0.85f * ps);
        }
        if (third != 0 && thirdBelow != 0) {
            drawPlusAt(drawer, canvas, x1() + 1.15f * ps);
            // Positions are fixed: at point size 24 the parts start 0, 20.4 and 40.8 from x1().
            drawTSAt(drawer, canvas, third, thirdBelow, x1() + 1.7f * ps);
        }
    }
    drawCP(drawer, canvas);
}

}  // namespace tessarel
