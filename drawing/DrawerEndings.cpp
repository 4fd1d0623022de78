// Volta brackets of first, second and other endings.
#include "drawing/Drawer.h"

#include "drawing/DrawingPaths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

constexpr const char* kEndingLabelFamily = "TimesNewRomanPSMT";

// Hooks are the vertical strokes down from the ends of the line. The label is independent of them.
struct EndingShape {
    bool startHook;
    bool endHook;
    const char* label; // null: none
};

} // namespace

static void drawEnding(
    Drawer& drawer, Canvas& canvas, float x1, float y, float x2, float size, float width, const EndingShape& shape)
{
    // Hooks hang down 0.65 of the size: 15.6 at size 24, where the label goes 2.4 right of x1 and
    // 12 below the line.
    const auto hookY = static_cast<float>(static_cast<double>(y) - 0.65 * static_cast<double>(size));
    Path path;
    // The bracket is one continuous path from hook to hook, so its corners are joined; without a
    // start hook it begins on the line itself.
    if (shape.startHook) {
        path.moveTo({ x1, hookY });
        path.lineTo({ x1, y });
    } else {
        path.moveTo({ x1, y });
    }
    path.lineTo({ x2, y });
    if (shape.endHook)
        path.lineTo({ x2, hookY });
    strokeWithWidth(canvas, path, width);
    if (shape.label != nullptr) {
        // Under the line inside the start hook, black whatever colour the line has.
        drawer.placeCharAt(canvas, shape.label, static_cast<float>(x1 + 0.1 * static_cast<double>(size)),
            static_cast<float>(y - 0.5 * static_cast<double>(size)), drawer.makeFont(kEndingLabelFamily, 0.5F * size));
    }
}

void Drawer::PSFirstEnding(Canvas& canvas, float x1, float y, float x2, float size, float width)
{
    drawEnding(*this, canvas, x1, y, x2, size, width, { true, true, "1." });
}

// The left part of a split first ending, open on the right. Together with PSFirstEndingEnd it
// shows the same hooks and label as PSFirstEnding.
void Drawer::PSFirstEndingStart(Canvas& canvas, float x1, float y, float x2, float size, float width)
{
    drawEnding(*this, canvas, x1, y, x2, size, width, { true, false, "1." });
}

// Carries no label, since the starting part already has it.
void Drawer::PSFirstEndingEnd(Canvas& canvas, float x1, float y, float x2, float size, float width)
{
    drawEnding(*this, canvas, x1, y, x2, size, width, { false, true, nullptr });
}

// Unlike the first ending, this one stays open on the right.
void Drawer::PSSecondEnding(Canvas& canvas, float x1, float y, float x2, float size, float width)
{
    drawEnding(*this, canvas, x1, y, x2, size, width, { true, false, "2." });
}

// The shape of the second ending without its number.
void Drawer::PSNoEnding(Canvas& canvas, float x1, float y, float x2, float size, float width)
{
    drawEnding(*this, canvas, x1, y, x2, size, width, { true, false, nullptr });
}

// Closed at both ends like PSFirstEnding, but draws no label.
void Drawer::PSOtherEnding(Canvas& canvas, float x1, float y, float x2, float size, float width)
{
    drawEnding(*this, canvas, x1, y, x2, size, width, { true, true, nullptr });
}

} // namespace tessarel
