// A measure number draws at every place its settings ask for: above chosen
// staves, above every staff, below or above the system; framed or circled.
#include "model/measures/MeasureNumber.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/core/Score.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

// Finds the spine of the measure, derives one x and one lift for the number, then calls drawIt
// once for each place requested. A hidden number, no requested place, or a missing score, measure
// or spine staff draws nothing.
void MeasureNumber::drawImage(const DrawContext& context) const
{
    if (!m_isVisible || m_where == 0 || m_score == nullptr || m_mInfo == nullptr) {
        return;
    }
    const MSpine* spine = m_score->spineFromMeasure(m_mInfo->measureNum());
    if (spine == nullptr || spine->systemStaff() == nullptr) {
        return;
    }
    const LMStaff& spineStaff = *spine->systemStaff();
    // The staff's own system comes first, the spine's is the fallback. It may still be null, which
    // the places below check for themselves.
    const System* system = spineStaff.system() != nullptr ? spineStaff.system() : spine->system();
    const float step = spineStaff.staffSpace();
    const float anchor = m_position != 0 ? spine->midMeasure() : spine->startMeasure();
    const float x = anchor + static_cast<float>(m_hOffset) * step;
    const float width = m_numWidth;
    const float lift = static_cast<float>(m_distance) * step;
    const float fontSize = m_score->measureNumberSettings().font.size;
    // An id with no staff in this system is passed over silently, so a number set for a staff that
    // is absent here does not appear.
    const auto aboveStaffWithID = [&](int32_t id) {
        if (system == nullptr) {
            return;
        }
        if (const LMStaff* staff = system->findStaffObjIfPresentWithGNum(id)) {
            drawIt(context, width, x, lift + staff->top());
        }
    };
    // m_where is a sum of place values. Each test takes off the largest one still contained, so
    // the tests must run from the largest value to the smallest; in another order a large place
    // would be mistaken for smaller ones.
    int32_t places = m_where;
    if (places >= aboveStaff2) {
        places -= aboveStaff2;
        aboveStaffWithID(m_above2);
    }
    if (places >= aboveStaff1) {
        places -= aboveStaff1;
        aboveStaffWithID(m_above1);
    }
    if (places >= aboveEveryStaff) {
        places -= aboveEveryStaff;
        if (system != nullptr) {
            for (const auto& staff : system->staffList()) {
                drawIt(context, width, x, lift + staff->top());
            }
        }
    }
    if (places >= belowSystem) {
        places -= belowSystem;
        const LMStaff* bottom = system != nullptr ? system->bottomStaff() : &spineStaff;
        if (bottom != nullptr) {
            // Uses the bottom staff's own space and adds three quarters of the font size to leave
            // room for the digits. Distance 2, space 3 and font size 12 put the baseline 6 + 9 =
            // 15 units below y1.
            drawIt(context, width, x,
                bottom->y1() - (static_cast<float>(m_distance) * bottom->staffSpace() + 0.75f * fontSize));
        }
    }
    if (places >= aboveSystem) {
        drawIt(context, width, x, lift + spineStaff.braceTop());
    }
}

// Treats x as the centre of the label and y as the text's baseline. It reads m_score unchecked,
// relying on the test in drawImage.
void MeasureNumber::drawIt(const DrawContext& context, float width, float x, float y) const
{
    const LabelFont& font = m_score->measureNumberSettings().font;
    const float size = font.size;
    Canvas& canvas = context.canvas;
    canvas.setFillColor(Color::black());
    canvas.setStrokeColor(Color::black());
    const float left = x - width / 2.0f;
    float textX = left + 0.25f * size;
    // A plain number below ten is a single digit, so it moves right by a fifth of the font size to
    // look centred in the same width.
    if (m_mNumberType == 0 && m_actualNumber < 10) {
        textX += 0.2f * size;
    }
    const DrawerFont drawn = context.drawer.makeFont(font.name, size);
    context.drawer.placeCharAt(canvas, text(), textX, y, drawn);
    if (m_style == 1) {
        // The circle is centred half a font size above the baseline: with width 20 and size 12 it
        // is 18 across and spans y - 3 to y + 15. The rectangle in the other style spans y - 3 to
        // y + 12.
        context.drawer.PSFrameOval(canvas, x - 0.45f * width, y - (0.45f * width - 0.5f * size), 0.9f * width,
            0.9f * width, size / 24.0f);
    } else if (m_style == 2) {
        context.drawer.PSFrameRectWithWidth(canvas, size / 24.0f, {x - 0.45f * width, y - 0.25f * size, 0.9f * width,
            1.25f * size});
    }
}

}  // namespace tessarel
