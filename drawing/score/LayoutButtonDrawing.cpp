// Layout handles painted in the page's drawing pass, on screen only.
#include "model/pages/LayoutButton.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/DrawingPaths.h"
#include "model/core/Score.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

constexpr Color lockColour {0.35F, 0.35F, 0.35F, 1.0F};

// Paints a filled body and an outlined oval for the shackle, both placed as fractions of the frame
// so that they scale with the button.
void drawLock(const DrawContext& context, const Rect& frame, bool closed)
{
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    canvas.setFillColor(lockColour);
    canvas.setStrokeColor(lockColour);
    const double bodyHeight = frame.height * 0.45;
    // In a 20 by 20 frame the body is 12 wide and 9 high, centred sideways and starting 2 units
    // above the lower edge.
    const Rect body {frame.x + frame.width * 0.2, frame.y + frame.height * 0.1, frame.width * 0.6, bodyHeight};
    drawer.PSFillRectRounded(canvas, 2.0F, body);
    // The shackle stands in the body when locked and swings up and right when open.
    const double lift = closed ? 0.0 : frame.height * 0.12;
    const double shift = closed ? 0.0 : frame.width * 0.18;
    // In that same frame the closed shackle is 8.4 wide and runs from 8 to 16 units above the
    // lower edge, so its foot overlaps the body, which ends at 11. Open, it moves 2.4 up and 3.6
    // right.
    drawer.PSFrameOval(canvas, static_cast<float>(body.x + body.width * 0.15 + shift),
        static_cast<float>(body.maxY() - frame.height * 0.15 + lift), static_cast<float>(body.width * 0.7),
        static_cast<float>(frame.height * 0.4), 2.0F);
    // Both colours go back to black, or later drawing that sets no colour would come out grey.
    canvas.setFillColor(Color::black());
    canvas.setStrokeColor(Color::black());
}

// The red line from a held handle's centre to the edge it moves against.
void drawLayoutGuideLine(const DrawContext& context, float x1, float y1, float x2, float y2)
{
    context.canvas.setStrokeColor(drawing_paths::kRed);
    context.drawer.drawThinLine(context.canvas, x1, y1, x2, y2);
    context.canvas.setStrokeColor(Color::black());
}

// Beside a held staff handle: its gaps to the staves above and below, in line
// distances; (x, y) is the handle's lower-left corner.
void drawLayoutStaffGaps(const DrawContext& context, const System& system, const LMStaff& staff, float x, float y)
{
    // The page is looked up through the system's first measure; a system without a score passes a
    // null page on to getStaffDistance.
    const Score* score = system.score();
    const Page* page = score != nullptr ? score->findPageOfMeasure(system.firstMeasure()) : nullptr;
    const System::StaffDistance gaps = system.getStaffDistance(staff, page);
    const DrawerFont font = context.drawer.makeFont("Helvetica", 10.0f);
    const Color colour = context.drawer.tolvekColor();
    // An empty text means there is no gap to show on that side. The upper figure sits 12 units
    // above the lower one, both 24 units left of the handle's corner.
    if (const std::string above = LayoutButton::staffGapText(gaps.above); !above.empty()) {
        context.drawer.placeColouredCharAt(context.canvas, above, x - 24.0f, y + 4.0f, font, colour);
    }
    if (const std::string below = LayoutButton::staffGapText(gaps.below); !below.empty()) {
        context.drawer.placeColouredCharAt(context.canvas, below, x - 24.0f, y - 8.0f, font, colour);
    }
}

}  // namespace

// Paints the handle or push button for its kind, then the guide line if it is a held drag handle.
// Buttons outside the view, and passes that do not go to the screen, stop at the first test, so
// handles stay out of print and export.
void LayoutButton::drawImage(const DrawContext& context) const
{
    if (!m_inView || !context.canvas.isDrawingToScreen()) {
        return;
    }
    const Rect frame {m_x, m_y, m_width, m_height};
    // The handles draw only where the pass redraws; the push buttons always.
    if (isDragKind() && !context.meets(frame)) {
        return;
    }
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    // The arrow, spine, barline and staff shapes are placed by the point from xPos() and yPos();
    // the format, lock, mute and solo buttons fill the stored frame instead.
    const float x = xPos();
    const float y = yPos();
    switch (m_kind) {
    case Kind::Spine: drawer.PSSpineButton(canvas, x, y, m_selected); break;
    case Kind::Barline: drawer.PSBarlineButton(canvas, x, y, m_selected); break;
    case Kind::PageH:
    case Kind::SystemH:
    case Kind::SysLabel: drawer.PSDownArrow(canvas, m_selected, x, y); break;
    case Kind::PageV: drawer.PSLeftArrow(canvas, m_selected, x, y); break;
    case Kind::SystemV: drawer.PSRightArrow(canvas, m_selected, x, y); break;
    case Kind::Staff:
    case Kind::Lyric:
        // The handle's shape stands 14 points right of the point it is given.
        drawer.PSStaffButton(canvas, x - 14.0f, y, m_selected);
        break;
    case Kind::SystemShift:
        // The tag picks the arrow's direction: 0 points right, other values left. The selected
        // look is not used for this kind.
        if (m_tag == 0) {
            drawer.PSRightArrow(canvas, false, xPos(), yPos());
        } else {
            drawer.PSLeftArrow(canvas, false, xPos(), yPos());
        }
        break;
    // From here on m_on, not m_selected, decides the look, since these buttons show a lasting
    // state rather than being held.
    case Kind::FormatSystem: drawer.drawFormatButton(canvas, frame, m_on); break;
    case Kind::Lock: drawLock(context, frame, m_on); break;
    case Kind::Mute: m_on ? drawer.drawMuteOn(canvas, frame) : drawer.drawMuteOff(canvas, frame); break;
    case Kind::Solo: m_on ? drawer.drawSoloOn(canvas, frame) : drawer.drawSoloOff(canvas, frame); break;
    }
    // Comes after the switch so that the guide line lies over the handle.
    if (m_selected && isDragKind()) {
        drawGuideLine(context);
    }
}

// Draws a straight line from the handle to the edge its position is measured against. Handles that
// move things sideways get a horizontal line, those that move things up or down a vertical one. A
// missing system or staff just leaves the line out.
void LayoutButton::drawGuideLine(const DrawContext& context) const
{
    const float x = xPos();
    const float y = yPos();
    // A handle may know its system directly or only through its spine; the direct one wins. With
    // neither, top and bottom stay null and the cases that need them draw nothing.
    const System* system = m_system != nullptr ? m_system : (m_spine != nullptr ? m_spine->system() : nullptr);
    const LMStaff* top = system != nullptr ? system->topStaff() : nullptr;
    const LMStaff* bottom = system != nullptr ? system->bottomStaff() : nullptr;
    switch (m_kind) {
    // Page handles measure against the page's zero axes: PageV runs level to x = 0, PageH straight
    // to y = 0.
    case Kind::PageV: drawLayoutGuideLine(context, x, y, 0.0f, y); break;
    case Kind::PageH: drawLayoutGuideLine(context, x, y, x, 0.0f); break;
    case Kind::SystemV:
        if (top != nullptr) {
            drawLayoutGuideLine(context, x, y, top->x2(), y);
        }
        break;
    case Kind::Spine:
    case Kind::Barline:
    case Kind::SystemH:
    case Kind::SysLabel:
        // These four kinds share one line, running at the handle's x to y1 of the system's bottom
        // staff.
        if (bottom != nullptr) {
            drawLayoutGuideLine(context, x, y, x, bottom->y1());
        }
        break;
    case Kind::Staff:
    case Kind::Lyric:
        if (m_staff != nullptr) {
            drawLayoutGuideLine(context, x, y, m_staff->x2(), y);
            // Lyric handles share the line but not the gap figures, which also need the system to
            // measure against.
            if (m_kind == Kind::Staff && system != nullptr) {
                drawLayoutStaffGaps(context, *system, *m_staff, m_x, m_y);
            }
        }
        break;
    default: break;
    }
}

}  // namespace tessarel
