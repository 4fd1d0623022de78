#pragma once

#include <array>
#include <cstdint>

#include "platform/graphics/Geometry.h"
#include "settings/TextFontChoices.h"

namespace tessarel {

class Canvas;
class Drawer;

// The measure-number sample without its window: the number 15 on a fixed
// baseline (y 35) over or under a short staff, styled, moved and framed as
// the measure-number settings say. The staff moves, not the number: under
// it for numbers above the staff, over it for numbers below only.
class MeasureNumberPreview {
public:
    static constexpr double numberCentre = 45.0;
    static constexpr double baseline = 35.0;
    static constexpr double staffLeft = 10.0;
    static constexpr double staffRight = 82.0;

    struct Values {
        int32_t style = 0;       // 0 plain, 1 circled, 2 boxed
        int32_t distance = 3;    // steps of 3 points between number and staff
        int32_t location = 0;    // 0 draws a barline under the number
        int32_t which = 1;       // 0: no measure gets a number
        int32_t hOffset = 0;     // steps of 3 points
        int32_t numberType = 0;  // 0 the number alone, else followed by a double quote
        bool above = true;
        bool below = false;
        // The point size of the view's own font: the box style's height.
        float ownFontSize = 10.0f;
        bool operator==(const Values&) const = default;
    };

    // The inspector's places: above when any of rows 0, 2, 3 and 4 is on,
    // below when row 1 is.
    static void calcPosition(Values& values, const std::array<bool, 5>& places);
    // The preferences' three places: above for row 0 or 2, below for row 1.
    static void calcPosition(Values& values, const std::array<bool, 3>& places);
    // The inspector's places after the cell of `tag` was clicked: cell 2
    // (above every staff) excludes cells 0, 3 and 4, and they exclude it.
    static std::array<bool, 5> placesAfterClick(std::array<bool, 5> places, int32_t tag);

    static double staffBottom(const Values& values);
    static bool showsNumber(const Values& values);
    static std::string_view numberText(const Values& values);

    // The staff alone, at size 24; it sets the drawer's music font to 24.
    static void drawStaff(Drawer& drawer, Canvas& canvas, const Values& values);
    // The whole sample; `font` is the measure-number font of the preferences.
    static void draw(Drawer& drawer, Canvas& canvas, const Rect& bounds, const Values& values, const FontSpec& font);
};

}  // namespace tessarel
