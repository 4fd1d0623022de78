// Staves of two, three or four of the five line positions, and custom staves whose
// lines are chosen among 19 positions half a line distance apart.
#include "drawing/Drawer.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "drawing/DrawingPaths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

// Entry 5 of a custom staff is the bottom line of a normal staff.
constexpr int kCustomBottomLine = 5;

} // namespace

static std::vector<float> partialLines(float y, float size, std::initializer_list<int> positions)
{
    // Whole points apart, so that the lines fall alike on every pixel row.
    const float distance = std::trunc(size / 4.0F);
    std::vector<float> heights;
    for (int position : positions)
        heights.push_back(y + static_cast<float>(position - 1) * distance);
    return heights;
}

void Drawer::PS2Staff(Canvas& canvas, float x1, float y, float x2, float size, int line1, int line2)
{
    strokeStaffLines(canvas, x1, x2, partialLines(y, size, { line1, line2 }), size);
}

void Drawer::PS3Staff(Canvas& canvas, float x1, float y, float x2, float size, int line1, int line2, int line3)
{
    strokeStaffLines(canvas, x1, x2, partialLines(y, size, { line1, line2, line3 }), size);
}

void Drawer::PS4Staff(
    Canvas& canvas, float x1, float y, float x2, float size, int line1, int line2, int line3, int line4)
{
    strokeStaffLines(canvas, x1, x2, partialLines(y, size, { line1, line2, line3, line4 }), size);
}

void Drawer::PSStaffArray(Canvas& canvas, float x1, float y, float x2, float size, const CustomStaffLines& lines,
    const Color& lineColour, const Color& backgroundColour)
{
    const float q = size / 8.0F;
    const auto offset = [q](std::size_t entry) { return static_cast<float>(static_cast<int>(entry) - kCustomBottomLine) * q; };
    int drawn = 0;
    float low = 0.0F;
    float high = 0.0F;
    for (std::size_t entry = 0; entry < lines.size(); ++entry) {
        if (lines[entry] == 0)
            continue;
        if (drawn == 0)
            low = offset(entry);
        high = offset(entry);
        ++drawn;
    }
    if (drawn >= 2) {
        setColor(canvas, backgroundColour);
        PSFillRect(canvas, Rect::fromCorners({ x1, y + low }, { x2, y + high }));
    }
    setColor(canvas, lineColour);
    const bool hairline = canvas.isDrawingToScreen() && !calcAntialiasingOn();
    Path path;
    for (std::size_t entry = 0; entry < lines.size(); ++entry) {
        if (lines[entry] == 0)
            continue;
        // Printed lines are cut to whole points; screen hairlines stay where they fall.
        const float lineY = hairline ? y + offset(entry) : std::trunc(y + offset(entry));
        path.moveTo({ x1, lineY });
        path.lineTo({ x2, lineY });
    }
    if (path.isEmpty())
        return;
    if (hairline) {
        strokeHairlinePath(canvas, path);
        canvas.setAntialiasing(true);
    } else {
        strokeWithWidth(canvas, path, m_preferences.staffThickness * size);
    }
}

} // namespace tessarel
