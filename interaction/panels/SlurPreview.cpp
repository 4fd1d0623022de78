#include "interaction/panels/SlurPreview.h"

#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

SlurPreview::SlurPreview(std::function<void()> redisplay)
    : m_redisplay(std::move(redisplay))
{
}

int32_t SlurPreview::indexOfChoice(int32_t choice)
{
    switch (choice) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 0;
    default: return choice;
    }
}

int32_t SlurPreview::choiceOfIndex(int32_t index)
{
    switch (index) {
    case 0: return 2;
    case 1: return 0;
    case 2: return 1;
    default: return index;
    }
}

float SlurPreview::widthOfChoice(int32_t choice)
{
    return choice >= 0 && choice < choiceCount ? widths[static_cast<std::size_t>(choice)] : widths[2];
}

void SlurPreview::redisplay() const
{
    if (m_redisplay)
        m_redisplay();
}

void SlurPreview::changeCurve(float value)
{
    m_curve = value;
    redisplay();
}

void SlurPreview::changeThickness(int32_t choice)
{
    m_thickness = choice;
    redisplay();
}

void SlurPreview::changeType(int32_t tag)
{
    m_type = tag;
    redisplay();
}

int32_t SlurPreview::setSlurThickness(int32_t index)
{
    m_thickness = choiceOfIndex(index);
    return m_thickness;
}

void SlurPreview::draw(Drawer& drawer, Canvas& canvas, const Rect& bounds) const
{
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);
    canvas.setStrokeColor(Color::black());
    canvas.setFillColor(Color::black());
    canvas.setLineWidth(1.0);
    canvas.strokeRect(bounds.insetBy(0.5, 0.5));
    if (m_type != 0) {
        drawer.PSSetDotted(canvas, 24.0f);
        drawer.PSNewCurve(canvas, 10.0f, 10.0f, 70.0f, 40.0f, 120.0f, 25.0f, 1.0f, m_curve);
        drawer.PSSetSolid(canvas, 24.0f);
        return;
    }
    drawer.PSNewSlurCurve(
        canvas, 10.0f, 10.0f, 70.0f, 40.0f, 120.0f, 25.0f, 24.0f, widthOfChoice(m_thickness) * 24.0f, m_curve);
}

}  // namespace tessarel
