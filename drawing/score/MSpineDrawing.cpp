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
        drawer.drawLineWithWidth(canvas, x - 0.15f * size, bottom, x - 0.15f * size, top, thin);
        drawer.drawLineWithWidth(canvas, x, bottom, x, top, thin);
        break;
    case 21:
    case 23:
        drawer.drawLineWithWidth(canvas, x - 0.25f * size, bottom, x - 0.25f * size, top, thin);
        drawer.PSFillRect(canvas, {x - thick, bottom, thick, top - bottom});
        break;
    case 24: drawer.PSDottedBarline(canvas, x, bottom, 0.0f, top, size); break;
    default: drawer.drawLineWithWidth(canvas, x, bottom, x, top, thin); break;
    }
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
            continue;
        }
        drawBarlineKind(context, span->routineCode(), x, lower->bottomLine(), upper->topLine(), upper->pointSize());
    }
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
