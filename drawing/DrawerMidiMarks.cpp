// The marks of the pedal and MIDI-event signs: circled arrows for the sustain
// pedal, numbers in circles and boxes for program, bank, key switch and
// controller changes.
#include "drawing/Drawer.h"

#include <string>

#include "drawing/DrawingPaths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

// The notch in the arrowhead's base is a fixed length at every size.
constexpr float kPedalNotch = 3.0F;

void pedalMark(Canvas& canvas, float x, float y, float size, float direction)
{
    const float r = 0.25F * size * 1.1F;
    Path circle;
    circle.addOval({x - r, y - r, 2 * r, 2 * r});
    strokeWithWidth(canvas, circle, size / 18.0F);
    // direction -1: the head points down, its tip below the centre.
    Path head;
    head.moveTo({x, y + direction * 0.22F * size});
    head.relativeLineTo({-size / 6.0F, -direction * size / 3.0F});
    head.relativeLineTo({size / 6.0F, direction * kPedalNotch});
    head.relativeLineTo({size / 6.0F, -direction * kPedalNotch});
    head.relativeLineTo({-size / 6.0F, direction * size / 3.0F});
    head.close();
    canvas.fillPath(head);
}

// The frame's half width and the text's left edge for a number of n characters.
struct NumberBox {
    float halfWidth;
    float textX;
};

NumberBox numberBox(float x, float size, std::size_t characters)
{
    const float w = 0.35F * size * static_cast<float>(characters);
    if (0.45F * size > w) {
        return {0.5F * size, x - 0.23F * size + 0.1F * size - w / 2.0F};
    }
    return {1.1F * w, x - 0.23F * size - w / 2.0F};
}

}  // namespace

void Drawer::PSPedalDown(Canvas& canvas, float x, float y, float size)
{
    pedalMark(canvas, x, y, size, -1.0F);
}

void Drawer::PSPedalUp(Canvas& canvas, float x, float y, float size)
{
    pedalMark(canvas, x, y, size, 1.0F);
}

void Drawer::PSPatchChange(Canvas& canvas, float x, float y, float size, int32_t program)
{
    const std::string text = std::to_string(program);
    const NumberBox box = numberBox(x, size, text.size());
    placeCharAt(canvas, text, box.textX, y - 0.05F * size - 0.33F * size, makeFont("Times-Roman", size));
    Path circle;
    circle.addOval({x - box.halfWidth, y - box.halfWidth, 2 * box.halfWidth, 2 * box.halfWidth});
    strokeWithWidth(canvas, circle, size / 12.0F);
}

void Drawer::PSBankChange(Canvas& canvas, float x, float y, float size, int32_t bank)
{
    const std::string text = std::to_string(bank);
    const NumberBox box = numberBox(x, size, text.size());
    placeCharAt(canvas, text, box.textX, y - 0.05F * size - 0.33F * size, makeFont("Times-Roman", size));
    Path frame;
    frame.addRect({x - box.halfWidth, y - size / 2.0F, 2 * box.halfWidth, size});
    strokeWithWidth(canvas, frame, 1.0F);
}

namespace {

// Hairlines without antialiasing on a screen that wants none; otherwise a tenth
// of the size. Answers whether a hairline was drawn.
bool strokeBoxes(Canvas& canvas, const Path& boxes, float size, bool antialiasingOn)
{
    if (canvas.isDrawingToScreen() && !antialiasingOn) {
        canvas.setAntialiasing(false);
        strokeWithWidth(canvas, boxes, 0.1F);
        canvas.setAntialiasing(true);
        return true;
    }
    strokeWithWidth(canvas, boxes, size / 10.0F);
    return false;
}

}  // namespace

void Drawer::PSKeySwitch(Canvas& canvas, float x, float y, float size, int32_t key, const Color& colour)
{
    const std::string text = std::to_string(key);
    const NumberBox box = numberBox(x, size, text.size());
    placeColouredCharAt(
        canvas, text, box.textX, y - 0.05F * size - 0.33F * size, makeFont("Helvetica", size), colour);
    Path frame;
    frame.addRect({x - box.halfWidth, y - size / 2.0F, 2 * box.halfWidth, size});
    strokeBoxes(canvas, frame, size, calcAntialiasingOn());
}

void Drawer::PSControllerData(Canvas& canvas, float x, float y, float size, int32_t controller, int32_t value)
{
    const std::string t1 = std::to_string(controller);
    const std::string t2 = std::to_string(value);
    const float w1 = 0.65F * size * static_cast<float>(t1.size());
    const float w2 = 0.65F * size * static_cast<float>(t2.size());
    const float b1 = 1.14F * w1;
    const float b2 = 1.14F * w2;
    const DrawerFont font = makeFont("Helvetica", size);
    placeCharAt(canvas, t1, x - w1, y - 0.38F * size, font);
    placeCharAt(canvas, t2, x + 0.1F * size, y - 0.38F * size, font);
    const bool hairline = canvas.isDrawingToScreen() && !calcAntialiasingOn();
    Path boxes;
    boxes.addRect({x - b1, y - size / 2.0F, b1, size});
    boxes.addRect({hairline ? x : x + 0.1F * size, y - size / 2.0F, b2, size});
    strokeBoxes(canvas, boxes, size, calcAntialiasingOn());
}

}  // namespace tessarel
