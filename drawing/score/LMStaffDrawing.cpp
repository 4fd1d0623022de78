// Staff drawing: lines kind by kind, instrument labels, reminders and the
// reference number.
#include "model/staves/LMStaff.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/DrawerFont.h"
#include "drawing/score/CanvasColour.h"
#include "model/core/Score.h"
#include "model/pages/System.h"
#include "model/staves/CustomStaff.h"
#include "model/staves/StaffSwitch.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

constexpr Color referenceColour {1.0F, 0.89F, 0.784F, 1.0F};
constexpr Color reminderColour {1.0F, 0.2F, 0.2F, 0.5F};
// The application's staff font, taken by labels without a usable font of their own.
const LabelFont staffFont {"Helvetica", LMStaff::defaultLabelFontSize};
// Reminders are a screen aid: more than this many across one staff help nobody.
constexpr int32_t maxReminders = 64;
// The reference number starts this far right of the staff's end; its font is
// three quarters of the staff's size, and three figures (a little over half
// the font size each) are the most a score has.
constexpr float lmStaffReferenceIndent = 19.0f;
constexpr float lmStaffReferenceWidthShare = 3.0f * 0.75f * 0.6f;

void repairFont(std::optional<LabelFont>& font)
{
    if (!font || font->name.empty() || font->size <= 0.0f) {
        font = staffFont;
    }
}

void setBlack(Canvas& canvas)
{
    canvas.setFillColor(Color::black());
    canvas.setStrokeColor(Color::black());
}

// The wash of a staff without lines, a screen aid only.
void washStaff(const DrawContext& context, float xFrom, float y, float xTo, float size, const Color& tint)
{
    Canvas& canvas = context.canvas;
    if (!canvas.isDrawingToScreen())
        return;
    canvas.saveState();
    canvas.setFillColor(tint);
    context.drawer.PSFillRect(canvas, {xFrom, y, xTo - xFrom, size});
    canvas.restoreState();
}

}  // namespace

void LMStaff::drawImage(const DrawContext& context)
{
    // Measured afresh: the cached bounds were taken when the staff was placed,
    // before its labels and its place in the system were known, and the
    // reference number stands a little right of the erased area.
    Rect reach = getEraseRect();
    const float referenceEnd = x2() + lmStaffReferenceIndent + lmStaffReferenceWidthShare * pointSize();
    reach.width = std::max(reach.width, static_cast<double>(referenceEnd) - reach.x);
    if (!context.meets(reach)) {
        return;
    }
    setBlack(context.canvas);
    // A system that ends short of the line (a ragged last system) ends its
    // lines at its last barline, as printed music does; one that shows
    // cautionary signatures after that barline keeps them on its lines.
    float end = x2();
    if (m_system != nullptr && m_system->tsWidth() + m_system->ksWidth() <= 0.0f)
        end = std::clamp(m_system->lastBarline(), x1(), x2());
    if (!m_switchList || m_switchList->empty()) {
        drawStaffWith(context, routineCode(), x1(), y1(), end);
    } else {
        const SwitchList& switches = *m_switchList;
        drawStaffWith(context, routineCode(), x1(), y1(), std::min(switches.front()->switchXPos(), end));
        for (std::size_t i = 0; i < switches.size(); ++i) {
            const float to = i + 1 < switches.size() ? std::min(switches[i + 1]->switchXPos(), end) : end;
            drawStaffWith(context, switches[i]->switchType(), switches[i]->switchXPos(), y1(), to);
        }
    }
    drawLabels(context);
    drawReference(context);
}

void LMStaff::drawNoStaff(const DrawContext& context, float xFrom, float y, float xTo, float size)
{
    (void)context, (void)xFrom, (void)y, (void)xTo, (void)size;
}

void LMStaff::drawCypherStaff(const DrawContext& context, float xFrom, float y, float xTo, float size)
{
    washStaff(context, xFrom, y, xTo, size, Color {0.9F, 0.9F, 1.0F, 0.5F});
}

void LMStaff::drawAncientStaff(const DrawContext& context, float xFrom, float y, float xTo, float size)
{
    washStaff(context, xFrom, y, xTo, size, Color {1.0F, 0.9F, 0.9F, 0.5F});
}

void LMStaff::drawStaffWith(const DrawContext& context, int32_t kind, float xFrom, float y, float xTo)
{
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    const float size = pointSize();
    const bool dotted = kind > 1000;
    if (dotted) {
        drawer.PSSetDotted(canvas, 12.0f);
    }
    switch (kind > 1000 ? kind - 1000 : kind) {
    case 259: drawNoStaff(context, xFrom, y, xTo, size); break;
    case 260: drawer.PSOneStaff(canvas, xFrom, y, xTo, size); break;
    case 261: drawer.PSTwoStaff(canvas, xFrom, y, xTo, size); break;
    case 262: drawer.PSThreeStaff(canvas, xFrom, y, xTo, size); break;
    case 263: drawer.PSFourStaff(canvas, xFrom, y, xTo, size); break;
    case 264: drawer.PSSixStaff(canvas, xFrom, y, xTo, size); break;
    case 283: drawCypherStaff(context, xFrom, y, xTo, size); break;
    case 284: drawAncientStaff(context, xFrom, y, xTo, size); break;
    case 265: drawer.PS2Staff(canvas, xFrom, y, xTo, size, 1, 6); break;
    case 266: drawer.PS2Staff(canvas, xFrom, y, xTo, size, 1, 5); break;
    case 267: drawer.PS2Staff(canvas, xFrom, y, xTo, size, 1, 4); break;
    case 268: drawer.PS2Staff(canvas, xFrom, y, xTo, size, 2, 4); break;
    case 269: drawer.PS3Staff(canvas, xFrom, y, xTo, size, 1, 3, 5); break;
    case 271: drawer.PS3Staff(canvas, xFrom, y, xTo, size, 1, 2, 5); break;
    case 272: drawer.PS3Staff(canvas, xFrom, y, xTo, size, 1, 4, 5); break;
    case 273: drawer.PS4Staff(canvas, xFrom, y, xTo, size, 1, 2, 3, 5); break;
    case 274: drawer.PS4Staff(canvas, xFrom, y, xTo, size, 1, 2, 4, 5); break;
    case 275: drawer.PS4Staff(canvas, xFrom, y, xTo, size, 1, 3, 4, 5); break;
    case 276: drawer.PS4Staff(canvas, xFrom, y, xTo, size, 1, 3, 5, 7); break;
    case 277:
    case 278:
    case 279:
    case 280: {
        // A custom staff the score does not define draws nothing rather than a
        // staff the player never asked for.
        const int32_t number = (kind > 1000 ? kind - 1000 : kind) - 276;
        const auto custom = score() != nullptr ? score()->customStaff(number) : nullptr;
        if (custom) {
            drawer.PSStaffArray(canvas, xFrom, y, xTo, size, custom->getLineArray(), canvasColor(custom->lineColor()),
                canvasColor(custom->backgroundColor()));
            canvas.setStrokeColor(Color::black());
            canvas.setFillColor(Color::black());
        }
        break;
    }
    case 480: drawer.PSSoundStaff(canvas, xFrom, y, xTo, size); break;
    default: drawer.PSStaff(canvas, xFrom, y, xTo, size); break;
    }
    if (dotted) {
        drawer.PSSetSolid(canvas, 12.0f);
    }
}

void LMStaff::drawLabels(const DrawContext& context)
{
    const int32_t justification = m_system != nullptr ? m_system->staffLabelJust() : 0;
    if (!m_mainString.empty()) {
        repairFont(m_mainFont);
        drawMultiLabel(context, *m_mainFont, justification, m_mainString, midLine());
    }
    if (!m_secondString.empty() && m_system != nullptr && m_staffNum + 1 < m_system->staffCount()) {
        repairFont(m_secondFont);
        const LMStaff* next = m_system->staffAt(m_staffNum + 1);
        if (next != nullptr) {
            drawMultiLabel(context, *m_secondFont, justification, m_secondString, (midLine() + next->midLine()) / 2.0f);
        }
    }
    // Reminders of the instrument across long staves, on screen only.
    const Score* owner = score();
    if (context.isPrinting() || owner == nullptr || owner->totalNumberOfStaves() < 3 || !owner->shouldDrawButtons()) {
        return;
    }
    const double visible = context.visibleRect.width;
    const std::string& text = !m_mainString.empty() ? m_mainString : m_secondString;
    if (!(visible > 0.0) || text.empty()) {
        // An unmeasured view (zero width) would ask for endless reminders.
        return;
    }
    const double count = std::ceil(static_cast<double>(x2() - x1()) / visible);
    if (!(count >= 1.0)) {
        return;
    }
    const auto reminders = static_cast<int32_t>(std::min(count, static_cast<double>(maxReminders)));
    const float step = (x2() - x1()) / static_cast<float>(reminders + 1);
    const DrawerFont measure = context.drawer.makeFont(m_mainFont ? m_mainFont->name : staffFont.name,
        m_mainFont ? m_mainFont->size : staffFont.size);
    const DrawerFont helvetica = context.drawer.makeFont("Helvetica", 12.0f);
    const float width = Drawer::widthOfString(text, measure);
    for (int32_t i = 1; i <= reminders; ++i) {
        const float x = x1() + static_cast<float>(i) * step;
        context.drawer.placeColouredStringAt(context.canvas, text, x - width / 2.0f, topLine() + 6.0f, helvetica,
            reminderColour);
    }
}

void LMStaff::drawMultiLabel(
    const DrawContext& context, const LabelFont& font, int32_t justification, std::string_view label, float y)
{
    const DrawerFont drawn = context.drawer.makeFont(font.name, font.size);
    const float size = font.size;
    const float offset = m_system != nullptr ? m_system->staffLabelOffset() : 0.0f;
    std::size_t parts = 1;
    for (const char c : label) {
        parts += c == '\\' ? 1 : 0;
    }
    bool first = true;
    std::size_t start = 0;
    while (start <= label.size()) {
        const std::size_t end = std::min(label.find('\\', start), label.size());
        const std::string_view part = label.substr(start, end - start);
        if (!part.empty()) {
            const float x = x1() - offset - (justification == 1 ? 0.0f : Drawer::widthOfString(part, drawn));
            if (parts >= 2 && first) {
                y += size / 2.0f;
            }
            first = false;
            context.drawer.placeColouredStringAt(context.canvas, part, x, y - 0.4f * size, drawn, Color::black());
            y -= size;
        }
        start = end + 1;
    }
}

void LMStaff::drawReference(const DrawContext& context)
{
    const Score* owner = score();
    if (!context.canvas.isDrawingToScreen() || owner == nullptr || !owner->shouldDrawButtons()) {
        return;
    }
    const DrawerFont font = context.drawer.makeFont("Helvetica", 0.75f * pointSize());
    context.drawer.placeColouredCharAt(context.canvas, std::to_string(m_gStaffNum + 1), x2() + lmStaffReferenceIndent,
        y1() + 0.25f * pointSize(), font, referenceColour);
}

}  // namespace tessarel
