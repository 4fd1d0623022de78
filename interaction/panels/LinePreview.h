#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;

// The line pane's sample without its window: one of the drawing service's
// 32 line kinds (32 and above: no line) in the chosen width and dash, drawn
// as two segments, the second level for the volta endings and rising 14
// points for every other kind. The pane's line menu lists the kinds in its
// own order; its index is turned into the kind by a table.
class LinePreview {
public:
    static constexpr int32_t menuCount = 33;
    static constexpr int32_t noLine = 32;
    // Dash choices of the dash control.
    enum Dash : int32_t { solid = 0, normalDashes = 1, shortDashes = 2, longDashes = 3 };

    explicit LinePreview(std::function<void()> redisplay = {});

    // The line kind of a menu index; an index outside the menu draws no line.
    static int32_t kindOfMenuIndex(int32_t index);
    // A slider moves in quarter points; any other control gives the width.
    static float thicknessOf(double value, bool fromSlider);
    // The kinds whose second segment stays level.
    static bool isEnding(int32_t kind);

    int32_t lineType() const { return m_lineType; }
    float lineThickness() const { return m_lineThickness; }
    int32_t dash() const { return m_dash; }
    void setDash(int32_t dash);

    void setLineType(int32_t menuIndex);
    // The width taken, for the thickness field to show.
    float changeLineThickness(double value, bool fromSlider);
    void update();

    // One line of a kind between two points in the chosen width and dash.
    void drawTheLine(Drawer& drawer, Canvas& canvas, int32_t kind, float x1, float y1, float x2, float y2) const;
    void draw(Drawer& drawer, Canvas& canvas, const Rect& bounds) const;

private:
    void redisplay() const;

    std::function<void()> m_redisplay;
    int32_t m_lineType = 0;
    float m_lineThickness = 1.0f;
    int32_t m_dash = solid;
};

}  // namespace tessarel
