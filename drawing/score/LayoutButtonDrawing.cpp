// Layout handles painted in the page's drawing pass, on screen only.
#include "model/pages/LayoutButton.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

constexpr Color lockColour {0.35F, 0.35F, 0.35F, 1.0F};

void drawLock(const DrawContext& context, const Rect& frame, bool closed)
{
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    canvas.setFillColor(lockColour);
    canvas.setStrokeColor(lockColour);
    const double bodyHeight = frame.height * 0.45;
    const Rect body {frame.x + frame.width * 0.2, frame.y + frame.height * 0.1, frame.width * 0.6, bodyHeight};
    drawer.PSFillRectRounded(canvas, 2.0F, body);
    // The shackle stands in the body when locked and swings up and right when open.
    const double lift = closed ? 0.0 : frame.height * 0.12;
    const double shift = closed ? 0.0 : frame.width * 0.18;
    drawer.PSFrameOval(canvas, static_cast<float>(body.x + body.width * 0.15 + shift),
        static_cast<float>(body.maxY() - frame.height * 0.15 + lift), static_cast<float>(body.width * 0.7),
        static_cast<float>(frame.height * 0.4), 2.0F);
    canvas.setFillColor(Color::black());
    canvas.setStrokeColor(Color::black());
}

}  // namespace

void LayoutButton::drawImage(const DrawContext& context) const
{
    if (!m_inView || !context.canvas.isDrawingToScreen()) {
        return;
    }
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    const Rect frame {m_x, m_y, m_width, m_height};
    switch (m_kind) {
    case Kind::Spine: drawer.PSSpineButton(canvas, xPos(), yPos(), false); break;
    case Kind::Barline:
    case Kind::PageH:
    case Kind::SystemH:
    case Kind::SysLabel: drawer.PSBarlineButton(canvas, xPos(), yPos(), false); break;
    case Kind::PageV:
    case Kind::SystemV:
    case Kind::Staff:
    case Kind::Lyric:
        // The handle's shape stands 14 points right of the point it is given.
        drawer.PSStaffButton(canvas, xPos() - 14.0f, yPos(), false);
        break;
    case Kind::SystemShift:
        if (m_tag == 0) {
            drawer.PSRightArrow(canvas, false, xPos(), yPos());
        } else {
            drawer.PSLeftArrow(canvas, false, xPos(), yPos());
        }
        break;
    case Kind::FormatSystem: drawer.drawFormatButton(canvas, frame, m_on); break;
    case Kind::Lock: drawLock(context, frame, m_on); break;
    case Kind::Mute: m_on ? drawer.drawMuteOn(canvas, frame) : drawer.drawMuteOff(canvas, frame); break;
    case Kind::Solo: m_on ? drawer.drawSoloOn(canvas, frame) : drawer.drawSoloOff(canvas, frame); break;
    }
}

}  // namespace tessarel
