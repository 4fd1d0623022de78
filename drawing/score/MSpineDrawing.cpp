// A spine draws the barline at its measure's end, span by span, and on request
// the alignment grid of its beats.
#include "model/pages/MSpine.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/DrawingPaths.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/System.h"
#include "model/signs/LMBarline.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

constexpr Color beatLineColour {1.0f, 0.3f, 0.0f, 1.0f};
constexpr Color halfLineColour {0.0f, 0.3f, 1.0f, 1.0f};
constexpr Color thirdLineColour {0.0f, 1.0f, 0.3f, 1.0f};

void setBlack(Canvas& canvas)
{
    canvas.setFillColor(Color::black());
    canvas.setStrokeColor(Color::black());
}

}  // namespace

void MSpine::drawBarline(const DrawContext& context) const
{
    const System* owner = m_system != nullptr ? m_system : (m_barline ? m_barline->system() : nullptr);
    if (owner == nullptr) {
        return;
    }
    const System& system = *owner;
    const float x = endMeasure();
    setBlack(context.canvas);
    if (!m_barline || m_barline->barlineList().empty()) {
        // A staff no span covers counts as a single barline.
        for (const auto& staff : system.staffList()) {
            const float size = staff->pointSize();
            context.drawer.drawLineWithWidth(
                context.canvas, x, staff->topLine(), x, staff->bottomLine(), size / 48.0f);
        }
        return;
    }
    // The spans draw at their owner's x: the end of this measure.
    m_barline->setX1(x);
    m_barline->drawImage(context);
}

void MSpine::drawConductorBarline(const DrawContext& context) const
{
    if (!m_barline) {
        return;
    }
    // The conductor row is drawn before the barlines, which set this x too.
    m_barline->setX1(endMeasure());
    m_barline->drawConductorBarline(context);
}

void MSpine::drawGridLines(Drawer& drawer, Canvas& canvas, int32_t kind) const
{
    const LMStaff* bottom = bottomStaff();
    if ((kind != 1 && kind != 2) || m_systemStaff == nullptr || bottom == nullptr) {
        return;
    }
    const float top = m_systemStaff->topLine();
    const float low = bottom->bottomLine();
    const auto line = [&](float position, const Color& colour) {
        const float x = staffX1() + getBeatPos(position);
        drawing_paths::setColor(canvas, colour);
        drawer.drawThinLine(canvas, x, top, x, low);
    };
    // Counted in whole beats: summing the thirds would drift and add a line.
    for (int32_t beat = 0; beat < m_numBeats; ++beat) {
        const auto position = static_cast<float>(beat);
        line(position, beatLineColour);
        if (kind == 1) {
            line(position + 0.5f, halfLineColour);
        } else {
            line(position + 0.333f, thirdLineColour);
            line(position + 0.666f, thirdLineColour);
        }
    }
}

}  // namespace tessarel
