// A time signature draws each term's figures centred on their x, the first at
// x1, with a plus sign before each further term; common and cut time are signs
// of the music font.
#include "model/signs/LMTimeSig.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "platform/graphics/SymbolCode.h"

namespace tessarel {

namespace {

// Where the plus sign before term 2..6 stands and where that term's figures stand,
// shares of the size from x1; each term sits 0.85 of the size after the one before.
constexpr float plusShares[] = {0.3f, 1.15f, 2.0f, 2.85f, 3.7f};
constexpr float termShares[] = {0.85f, 1.7f, 2.55f, 3.4f, 4.25f};
constexpr float plusFontShare = 0.6f;
constexpr float plusLeftShare = 0.06f;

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
        drawTSAt(drawer, canvas, MeterCode::term(m_num, 0), MeterCode::term(m_type, 0), x1());
        const float p = pointSize();
        for (int term = 1; term < MeterCode::terms; ++term) {
            const int32_t numerator = MeterCode::term(m_num, term);
            const int32_t denominator = MeterCode::term(m_type, term);
            if (numerator == 0 || denominator == 0) {
                continue;
            }
            const auto at = static_cast<std::size_t>(term - 1);
            drawPlusAt(drawer, canvas, x1() + plusShares[at] * p);
            drawTSAt(drawer, canvas, numerator, denominator, x1() + termShares[at] * p);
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

void LMTimeSig::drawPlusAt(Drawer& drawer, Canvas& canvas, float x) const
{
    const float p = pointSize();
    drawer.placeCharAt(canvas, "+", x - plusLeftShare * p, y1() - p / 6.0f, drawer.makeFont("Helvetica-Bold", plusFontShare * p));
}

}  // namespace tessarel
