#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;
class ScoreView;

// The staff-kind views' picture without the window: for a staff-kind menu
// index (0-24), its lines at positions three points apart (6 to 14 the
// ordinary five lines), the line joining them at the middle, and the band
// or label of the sound, numbered and script staves; the score's four custom
// staves draw their own lines and colours. An index outside the menu shows
// the five-line staff.
class StaffKindPreview {
public:
    static constexpr int32_t kindCount = 25;
    static constexpr int32_t fiveLines = 1;
    static constexpr int32_t soundStaff = 18;
    static constexpr int32_t firstCustomStaff = 19;
    static constexpr int32_t lastCustomStaff = 22;

    struct Shape {
        std::vector<int32_t> lines;
        // The joining line, drawn only when both ends are above 0.
        int32_t joinFrom = 0;
        int32_t joinTo = 0;
        bool operator==(const Shape&) const = default;
    };
    // The lines of a kind; custom staves take theirs from the score (none
    // without one).
    static Shape shapeOf(int32_t index, const ScoreView* score);
    // What the staff-kind menu calls each kind.
    static std::string_view nameOf(int32_t index);

    // The view's picture in `bounds` (y up); the drawer's sound colour fills
    // the sound staff's band.
    static void draw(Drawer& drawer, Canvas& canvas, const Rect& bounds, int32_t index, const ScoreView* score);
    // The y of a line position in a view whose bounds are given.
    static double lineY(const Rect& bounds, int32_t position);
};

}  // namespace tessarel
