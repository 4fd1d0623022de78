// A tablature character draws its label in the tablature font, on a white
// ground that hides the string behind it or raised above the string.
#include "model/notes/LMTab.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/score/CanvasColour.h"
#include "model/core/Score.h"
#include "platform/graphics/Canvas.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// Labels of two figures (and "6+") are moved left by the same amount.
constexpr std::array<std::string_view, 16> lmTabWideLabels {
    "6+", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24"};
constexpr std::string_view lmTabWidestLabel = "13+";

// Matches whole labels only, so "13+" is not found here and callers must test for it separately.
bool lmTabIsWide(std::string_view label)
{
    return std::find(lmTabWideLabels.begin(), lmTabWideLabels.end(), label) != lmTabWideLabels.end();
}

}  // namespace

// The result is a share of the point size, which drawImage multiplies out: "12" at size 20 moves
// 2.6 to the left.
float LMTab::labelShift(std::string_view label)
{
    if (label == lmTabWidestLabel)
        return 0.19f;
    return lmTabIsWide(label) ? 0.13f : 0.0f;
}

float LMTab::groundWidth(std::string_view label)
{
    if (label == lmTabWidestLabel)
        return 1.0f;
    return lmTabIsWide(label) ? 0.7f : 0.37f;
}

void LMTab::drawImage(const DrawContext& context)
{
    // A character without a score falls back on default preferences; the object is static so that
    // the reference bound to it stays valid.
    static const Preferences defaults;
    const Preferences& preferences = score() != nullptr ? score()->preferences() : defaults;
    const Preferences::FontChoice font = preferences.tablatureFont();
    // The point size follows the tablature font at each draw, twice its size, and is set before
    // the bounds are asked for. The offsets below are shares of this doubled size, while the label
    // itself uses font.size.
    setPointSize(2.0f * font.size);
    const float ps = pointSize();
    if (!context.meets(imageBounds()))
        return;
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    const std::string label = tabChar();
    float x = x1();
    float y = y1();
    if (tabType() == raisedType)
        y += 0.18f * ps;
    x -= labelShift(label) * ps;
    setColor(canvas);
    // The ground is painted before the label, which would otherwise be covered. For "7" at size 20
    // with x = 100 and no x offset, it runs from 89 to 96.4 and the label starts at 90. Saving the
    // state keeps the white fill from reaching later drawing.
    if (tabType() == groundedType) {
        const float left = label == lmTabWidestLabel || lmTabIsWide(label) ? 0.56f : 0.55f;
        canvas.saveState();
        canvas.setFillColor(Color::white());
        drawer.PSFillRect(canvas, {x - left * ps + xOffset(), y - 0.15f * ps, groundWidth(label) * ps, 0.4f * ps});
        canvas.restoreState();
    }
    const DrawerFont labelFont = drawer.makeFont(font.name, font.size);
    drawer.placeColouredCharAt(canvas, label, x - 0.5f * ps + xOffset(), y - 0.2f * ps, labelFont,
        canvasColor(colourForDrawing(Drawer::isPrinting(canvas))));
}

}  // namespace tessarel
