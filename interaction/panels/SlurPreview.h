#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;

// The preferences' slur sample without its window: a slur drawn with the
// chosen curvature, line type (0 a filled slur, any other a dashed curve
// line) and thickness. The thickness control numbers six choices thinnest
// first; the preferences keep another numbering (their index 0 is the
// control's 2, 1 is 0, 2 is 1, the rest the same), and the two are turned
// into each other here.
class SlurPreview {
public:
    static constexpr int32_t choiceCount = 6;
    // Slur widths by choice, as fractions of the size 24.
    static constexpr std::array<float, choiceCount> widths {0.066f, 0.083f, 0.1f, 0.117f, 0.133f, 0.15f};

    explicit SlurPreview(std::function<void()> redisplay = {});

    static int32_t indexOfChoice(int32_t choice);
    static int32_t choiceOfIndex(int32_t index);
    // The width of a choice at size 24; a choice outside the table has the
    // middle width.
    static float widthOfChoice(int32_t choice);

    float curve() const { return m_curve; }
    int32_t type() const { return m_type; }
    int32_t thickness() const { return m_thickness; }

    // The pane's controls.
    void changeCurve(float value);
    void changeThickness(int32_t choice);
    void changeType(int32_t tag);

    float slurCurve() const { return m_curve; }
    // The preferences' index of the chosen thickness.
    int32_t slurThicknessIndex() const { return indexOfChoice(m_thickness); }
    // From the preferences: their index becomes the control's choice, which
    // is returned for the thickness control to show.
    int32_t setSlurThickness(int32_t index);
    // The control keeps showing what it showed.
    void setSlurCurve(float curve) { m_curve = curve; }

    // White field, black frame, the slur from (10, 10) through (70, 40) to
    // (120, 25).
    void draw(Drawer& drawer, Canvas& canvas, const Rect& bounds) const;

private:
    void redisplay() const;

    std::function<void()> m_redisplay;
    float m_curve = 0.8f;
    int32_t m_type = 0;
    int32_t m_thickness = 2;
};

}  // namespace tessarel
