// Colour and control-point handles of the base score object.
#include "model/core/LMImage.h"

#include "drawing/Drawer.h"
#include "drawing/score/CanvasColour.h"
#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "platform/graphics/Canvas.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// Handle fills, half transparent: yellow for point 1, green for points 2 and 3,
// orange for the rest.
Color handleFill(int32_t point)
{
    // Taking out 1 first leaves the second test to separate 2 and 3 from the points from 4
    // upwards.
    if (point == 1) {
        return {1.0f, 1.0f, 0.0f, 0.5f};
    }
    if (point <= 3) {
        return {0.0f, 1.0f, 0.0f, 0.5f};
    }
    return {1.0f, 0.5f, 0.0f, 0.5f};
}

// Values of whatFlag() under which drawCP shows the handles of selected points.
constexpr int32_t selectToolMode = 2;
constexpr int32_t selectRangeToolMode = 3;

}  // namespace

void LMImage::drawImage(const DrawContext& context)
{
    (void)context;
}

// Fill and stroke get the same colour, chosen by whether the canvas prints, so set it before
// drawing either shapes or lines.
void LMImage::setColor(Canvas& canvas) const
{
    const Color color = canvasColor(colourForDrawing(Drawer::isPrinting(canvas)));
    canvas.setFillColor(color);
    canvas.setStrokeColor(color);
}

// Rests go without the second handle; drawCP asks this both when showing every point and when
// showing the selected ones.
bool LMImage::showsSecondHandle() const
{
    return !isAnyRest(m_routineCode);
}

void LMImage::drawHandle(Drawer& drawer, Canvas& canvas, float x, float y, int32_t point) const
{
    // The circle is centred on the point: a point size of 20 gives a diameter of 4, from x - 2 to
    // x + 2. The outline follows the fill so that it stays on top.
    const float diameter = m_pointSize / 5.0f;
    canvas.setFillColor(handleFill(point));
    drawer.PSFillOval(canvas, x - diameter / 2.0f, y - diameter / 2.0f, diameter, diameter);
    canvas.setStrokeColor(Color::black());
    drawer.PSFrameOval(canvas, x - diameter / 2.0f, y - diameter / 2.0f, diameter, diameter, 0.5f);
}

void LMImage::drawExtraHandle(Drawer& drawer, Canvas& canvas, int32_t point) const
{
    // The place is looked up by point number, which lets one loop serve the points from 6 upwards.
    const float x = getXPosAt(point);
    const float y = getYPosAt(point);
    const float diameter = m_pointSize / 4.0f;
    canvas.setFillColor(handleFill(point));
    drawer.PSFillOval(canvas, x - m_pointSize / 10.0f, y - m_pointSize / 8.0f, diameter, diameter);
    canvas.setStrokeColor(Color::black());
    drawer.PSFrameOval(canvas, x - m_pointSize / 10.0f, y - m_pointSize / 8.0f, diameter, diameter, 0.5f);
}

void LMImage::drawSelectedCP1(Drawer& drawer, Canvas& canvas) const
{
    drawHandle(drawer, canvas, x1(), y1(), 1);
}

void LMImage::drawSelectedCP2(Drawer& drawer, Canvas& canvas) const
{
    drawHandle(drawer, canvas, x2(), y2(), 2);
}

void LMImage::drawSelectedCP3(Drawer& drawer, Canvas& canvas) const
{
    // A hairpin gets its third handle even when m_numCP is 2 or less.
    if (m_numCP > 2 || m_routineCode == hairpinCode) {
        drawHandle(drawer, canvas, x3(), y3(), 3);
    }
}

void LMImage::drawSelectedCP4(Drawer& drawer, Canvas& canvas) const
{
    if (m_numCP > 3) {
        // A five-point slur takes its fourth handle from eX1 and eY1 instead of the ordinary
        // fourth point; the fifth works likewise with eX2 and eY2.
        const bool fivePointSlur = m_routineCode == fivePointSlurCode;
        drawHandle(drawer, canvas, fivePointSlur ? eX1() : x4(), fivePointSlur ? eY1() : y4(), 4);
    }
}

void LMImage::drawSelectedCP5(Drawer& drawer, Canvas& canvas) const
{
    if (m_numCP > 4) {
        const bool fivePointSlur = m_routineCode == fivePointSlurCode;
        drawHandle(drawer, canvas, fivePointSlur ? eX2() : x5(), fivePointSlur ? eY2() : y5(), 5);
    }
}

void LMImage::drawSelectedCPExtra(Drawer& drawer, Canvas& canvas) const
{
    if (!isFreeGraphic()) {
        return;
    }
    // Starts at 6 because points 1 to 5 have their own methods.
    for (int32_t point = 6; point <= m_numCP; ++point) {
        drawExtraHandle(drawer, canvas, point);
    }
}

void LMImage::drawSelectedExtra(Drawer& drawer, Canvas& canvas) const
{
    // 31 is 1 + 2 + 4 + 8 + 16, the five lowest bits together, so a mask up to 31 holds no higher
    // bit and the loop can be skipped.
    if (!isFreeGraphic() || m_selectedCP <= 31) {
        return;
    }
    // Stops at maxMaskedPoints too, so no bit is requested for a point beyond the mask's limit.
    for (int32_t point = 6; point <= m_numCP && point <= maxMaskedPoints; ++point) {
        if (m_selectedCP & maskBitForPoint(point)) {
            drawExtraHandle(drawer, canvas, point);
        }
    }
}

void LMImage::drawCP(Drawer& drawer, Canvas& canvas) const
{
    // Paper gets no handles, and without a score there are neither preferences nor a tool mode to
    // ask.
    if (Drawer::isPrinting(canvas) || m_score == nullptr) {
        return;
    }
    // With the preference on, the handles show whatever the selection or tool, and the return
    // keeps the selected ones from being painted over them again.
    if (m_score->preferences().cPOn()) {
        drawSelectedCP1(drawer, canvas);
        if (m_numCP > 1 && showsSecondHandle()) {
            drawSelectedCP2(drawer, canvas);
        }
        drawSelectedCP3(drawer, canvas);
        drawSelectedCP4(drawer, canvas);
        drawSelectedCP5(drawer, canvas);
        drawSelectedCPExtra(drawer, canvas);
        return;
    }
    const int32_t mode = m_score->whatFlag();
    if (mode != selectToolMode && mode != selectRangeToolMode) {
        return;
    }
    if (gotFirstCP()) {
        drawSelectedCP1(drawer, canvas);
        // A text shows its second handle along with the first, even if the second point is not
        // selected.
        if (isATextImage(m_routineCode)) {
            drawSelectedCP2(drawer, canvas);
        }
    }
    if (gotSecondCP() && showsSecondHandle()) {
        drawSelectedCP2(drawer, canvas);
    }
    if (gotThirdCP()) {
        drawSelectedCP3(drawer, canvas);
    }
    if (gotFourthCP()) {
        drawSelectedCP4(drawer, canvas);
    }
    if (gotFifthCP()) {
        drawSelectedCP5(drawer, canvas);
    }
    drawSelectedExtra(drawer, canvas);
}

void LMImage::clearCP(Drawer& drawer, Canvas& canvas) const
{
    // White squares centred on the first two points; a point size of 24 gives a side of 4.
    const float side = m_pointSize / 6.0f;
    canvas.setFillColor(Color::white());
    drawer.PSFillRect(canvas, {x1() - side / 2.0f, y1() - side / 2.0f, side, side});
    if (m_numCP >= 2) {
        drawer.PSFillRect(canvas, {x2() - side / 2.0f, y2() - side / 2.0f, side, side});
    }
}

}  // namespace tessarel
