// A time signature draws each term's figures centred on their x, the first at
// x1, with the music font's plus sign before each further term; common and
// cut time are signs of the music font.
#include "model/signs/LMTimeSig.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "platform/graphics/SymbolCode.h"

namespace tessarel {

namespace {

// Where the figures of term 2..6 stand, shares of the size from x1; each term
// sits 0.85 of the size after the one before, a plus sign in the gap between.
constexpr float termShares[] = {0.85f, 1.7f, 2.55f, 3.4f, 4.25f};

}  // namespace

void LMTimeSig::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds())) {
        return;
    }
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    setColor(canvas);
    if (m_num == commonTimeCode || m_num == cutTimeCode) {
        drawTSAt(drawer, canvas, m_num, m_type, x1());
    } else {
        Drawer::TimeSigTerm before {MeterCode::term(m_num, 0), MeterCode::term(m_type, 0), x1()};
        drawTSAt(drawer, canvas, before.numerator, before.denominator, before.x);
        const float p = pointSize();
        for (int term = 1; term < MeterCode::terms; ++term) {
            const int32_t numerator = MeterCode::term(m_num, term);
            const int32_t denominator = MeterCode::term(m_type, term);
            if (numerator == 0 || denominator == 0) {
                continue;
            }
            const auto at = static_cast<std::size_t>(term - 1);
            const Drawer::TimeSigTerm after {numerator, denominator, x1() + termShares[at] * p};
            drawer.PSDrawTSPlus(canvas, before, after, y1(), p);
            drawTSAt(drawer, canvas, numerator, denominator, after.x);
            before = after;
        }
    }
    drawCP(drawer, canvas);
}

void LMTimeSig::drawTSAt(Drawer& drawer, Canvas& canvas, int32_t numerator, int32_t denominator, float x) const
{
    const float p = pointSize();
    if (numerator == commonTimeCode || numerator == cutTimeCode) {
        drawer.setMusicFont(p);
        const int symbol = numerator == commonTimeCode ? SymbolCode::CommonTime : SymbolCode::CutTime;
        drawer.placeMusicCharCodeAt(canvas, symbol, 1, x - p / 6.0f, y1(), p);
        return;
    }
    drawer.PSDrawTS(canvas, numerator, denominator, drawer.musicFont(), x, y1(), p);
}

}  // namespace tessarel
