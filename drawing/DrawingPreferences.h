#pragma once

#include <optional>

#include "platform/graphics/MusicFontIndex.h"

namespace tessarel {

class Preferences;

// The settings the drawing service reads at every use. The preferences keep them
// current (the music font chosen, the dash pattern, the antialiasing check box) and the
// platform the main screen's backing scale. A value built here without preferences
// holds the settings table's defaults, as fresh preferences give them.
struct DrawingPreferences {
    // The drawing settings the preferences hold now (the backing scale and the
    // picture export are the caller's).
    static DrawingPreferences from(const Preferences& preferences);

    // "DefaultFont": the music-font index, 0-14 (others draw in Helvetica).
    int defaultFont = MusicFontIndex::Default;
    // "DashDash" and "DashGap": dash and gap of dotted lines in points at size 24.
    int dashDash = 6;
    int dashGap = 4;
    // The antialiasing check box of the preferences.
    bool antialiasingOn = false;
    // Whether the MIDI-event marks and the sustain-pedal marks, always shown on
    // screen, also go into print and exported pictures.
    bool shouldPrintPatches = false;
    bool shouldPrintPedals = false;
    // The main screen's backing scale factor, none when the screen cannot tell.
    std::optional<float> backingScaleFactor;
    // The staff-line width as a fraction of the staff point size (the preference's
    // choice among 0.01, 0.014, 0.021, 0.028, 0.031 and 0.042).
    float staffThickness = 0.0208333F;
    // Beam thickness and the distance between beams, fractions of the point size.
    float beamThickness = 0.15F;
    float beamSpacing = 0.225F;
    // "CrescLineThickness": hairpin arms are the point size divided by this (72, 60,
    // 48, 36 or 24 by the preference's choice 0-4).
    float crescLineThickness = 48.0F;
    // "BraceMethod": 0 draws every piano brace in the fixed shape; any other value
    // draws short braces thinner.
    int braceMethod = 0;
    // "QuarterToneType": 0 the plain quarter-tone glyphs, any other value the Kestrin
    // style (an ordinary accidental marked raised or lowered).
    int quarterToneType = 0;
    // Note drawing: 0 draws the double-whole head as a music-font glyph, any other
    // value as the drawn breve; flag style 1 draws line-drawn flags, any other
    // value music-font flags.
    int breveType = 1;
    int flagType = 0;
    // Slur and tie thickness, a fraction of the point size; tie location 0 ties
    // between the heads, any other value from head centre to head centre.
    float slurThickness = 0.083F;
    int tieLocation = 0;
    bool uniformTieHeight = false;
    // Distance of the first dot from the head, a fraction of the point size (one
    // of 0.3, 0.35, 0.4, 0.45, 0.5).
    float dotPosition = 0.4F;
    // Duration bars: their thickness in points, and whether they are drawn
    // see-through.
    float durationThickness = 3.0F;
    bool transparentDuration = false;
    // Notes with custom heads draw accidentals, dots and ledger lines small.
    bool useNeumes = false;
    // True while a picture is exported; staves then get lines 0.75 wide whatever
    // the staff thickness.
    bool exportingPicture = false;

    friend bool operator==(const DrawingPreferences&, const DrawingPreferences&) = default;
};

} // namespace tessarel
