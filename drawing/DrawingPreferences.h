#pragma once

#include <optional>

namespace tessarel {

// The settings the drawing service reads at every use. The preferences keep them
// current (the music font chosen, the dash pattern, the antialiasing check box) and the
// platform the main screen's backing scale.
struct DrawingPreferences {
    // "DefaultFont": the music-font index, 0-14 (others draw in Helvetica).
    int defaultFont = 1;
    // "DashDash" and "DashGap": dash and gap of dotted lines in points at size 24.
    int dashDash = 6;
    int dashGap = 4;
    // The antialiasing check box of the preferences.
    bool antialiasingOn = false;
    // The main screen's backing scale factor, none when the screen cannot tell.
    std::optional<float> backingScaleFactor;
};

} // namespace tessarel
