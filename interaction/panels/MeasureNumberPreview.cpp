/*
 * Draws a sample of a measure number beside a short staff and holds the rules that turn place
 * checkboxes into its settings. All state comes in through Values: calcPosition fills the above
 * and below flags, which then decide where the staff goes and whether a number appears. The
 * number's baseline is fixed, so distance is shown by moving the staff.
 */
#include "interaction/panels/MeasureNumberPreview.h"

#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

void MeasureNumberPreview::calcPosition(Values& values, const std::array<bool, 5>& places)
{
    values.above = places[0] || places[2] || places[3] || places[4];
    values.below = places[1];
}

std::array<bool, 5> MeasureNumberPreview::placesAfterClick(std::array<bool, 5> places, int32_t tag)
{
    // The places already hold the state after the click, so a cell just switched off excludes
    // nothing. Cell 1 passes through both branches below and can be combined with any other.
    if (tag < 0 || tag > 4 || !places[static_cast<std::size_t>(tag)])
        return places;
    if (tag == 0 || tag == 3 || tag == 4)
        places[2] = false;
    else if (tag == 2)
        places[0] = places[3] = places[4] = false;
    return places;
}

void MeasureNumberPreview::calcPosition(Values& values, const std::array<bool, 3>& places)
{
    values.above = places[0] || places[2];
    values.below = places[1];
}

double MeasureNumberPreview::staffBottom(const Values& values)
{
    // At distance 3 the staff bottom is at 53 for below only, otherwise at 2. With both flags set
    // the sample shows the number above.
    if (values.below && !values.above)
        return 44.0 + 3.0 * values.distance;
    return baseline - (24.0 + 3.0 * values.distance);
}

bool MeasureNumberPreview::showsNumber(const Values& values)
{
    return (values.above || values.below) && values.which != 0;
}

std::string_view MeasureNumberPreview::numberText(const Values& values)
{
    return values.numberType == 0 ? std::string_view("15") : std::string_view("15\"");
}

void MeasureNumberPreview::drawStaff(Drawer& drawer, Canvas& canvas, const Values& values)
{
    drawer.setMusicFont(24.0f);
    const float y = static_cast<float>(staffBottom(values));
    drawer.PSStaff(canvas, static_cast<float>(staffLeft), y, static_cast<float>(staffRight), 24.0f);
    if (values.location == 0) {
        const float x = static_cast<float>(numberCentre);
        drawer.drawLineWithWidth(canvas, x, y, x, y + 23.0f, 1.0f);
    }
}

void MeasureNumberPreview::draw(
    Drawer& drawer, Canvas& canvas, const Rect& bounds, const Values& values, const FontSpec& font)
{
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);
    canvas.setStrokeColor(Color::black());
    canvas.setFillColor(Color::black());
    canvas.setLineWidth(1.0);
    canvas.strokeRect(bounds.insetBy(0.5, 0.5));
    drawStaff(drawer, canvas, values);
    // The frame and staff are already drawn, so a sample without numbers still shows them.
    if (!showsNumber(values))
        return;
    const DrawerFont numberFont = drawer.makeFont(font.name, font.size);
    const float s = font.size;
    // The shift moves the number and its frame, not the staff or barline.
    const float shift = 3.0f * static_cast<float>(values.hOffset);
    const float centre = static_cast<float>(numberCentre);
    const float y = static_cast<float>(baseline);
    // The digits alone are measured even when a quote follows; the extra width is allowed for
    // below by a wider frame and a small move left.
    const float w = Drawer::widthOfString("15", numberFont);
    float x = centre - w / 2.0f + shift;
    float b = 1.5f * s;
    if (values.numberType != 0) {
        // At font size 12 the frame width grows from 18 to 20.4 and the text starts 1.2 further
        // left.
        b += 0.2f * s;
        x -= 0.1f * s;
    }
    drawer.placeCharAt(canvas, numberText(values), x, y, numberFont);
    const float left = centre - b / 2.0f + shift;
    if (values.style == 1) {
        drawer.PSFrameOval(canvas, left, y - s / 2.75f, b, b, s / 24.0f);
    } else if (values.style == 2) {
        const float p = values.ownFontSize;
        // The box reaches a quarter of ownFontSize below the baseline and s above it: with p 10
        // and s 12 it runs from 32.5 to 47.
        drawer.PSFrameRectWithWidth(canvas, s / 24.0f, Rect {left, y - p / 4.0f, b, p / 4.0f + s});
    }
}

}  // namespace tessarel
