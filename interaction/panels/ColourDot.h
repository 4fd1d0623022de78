#pragma once

#include <cstdint>

#include "platform/Colour.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

// The coloured dot a table's text cell paints over its text so that rows of
// different staves can be told apart (CircleTextFieldCell): its colour
// follows the cell's tag in ramps of ten, and it is an 8-point circle centred
// in the cell's frame.
class ColourDot {
public:
    static constexpr double diameter = 8.0;

    // Tags up to 9 (negative ones included) run from blue to nearly red, 10-19
    // from red to nearly white, 20-29 from white to nearly blue; 30-59 repeat
    // the three ramps; 60 and above are the platform's standard grey (its
    // light grey, calibrated white 2/3).
    static Colour colourForTag(int64_t tag);
    // The square the dot fills: the frame's origin plus half of the frame's
    // size less 8, each difference rounded to single precision first.
    static Rect dotRect(const Rect& frame);
};

// The metronome light of the score window (MetroButtonCell): the image its
// button shows while on says how strong the beat is.
class MetronomeLight {
public:
    enum class Strength : int32_t { strong = 0, mid = 1, weak = 2 };
    static constexpr const char* strongImage = "circle_red.tiff";
    static constexpr const char* midImage = "circle_orange.tiff";
    static constexpr const char* weakImage = "circle_blue.tiff";

    // 0 strong, 1 mid, 2 weak; any other value is ignored.
    void setStrength(int32_t strength);
    Strength strength() const { return m_strength; }
    // The file name of the alternate image shown.
    const char* alternateImage() const;

private:
    Strength m_strength = Strength::strong;
};

}  // namespace tessarel
