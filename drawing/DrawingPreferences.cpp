/*
 * Copies the drawing settings out of the preferences into a plain value. The copy is a snapshot: a
 * later change in the preferences shows only in a value built by a new call of from(). A setting
 * added to the struct needs a line here as well, or it stays at its default.
 */
#include "drawing/DrawingPreferences.h"

#include "settings/Preferences.h"

namespace tessarel {

DrawingPreferences DrawingPreferences::from(const Preferences& preferences)
{
    // Starts from the defaults, so the backing scale stays empty and exportingPicture false until
    // the caller sets them.
    DrawingPreferences drawing;
    drawing.defaultFont = preferences.defaultFont();
    drawing.dashDash = preferences.dashDash();
    drawing.dashGap = preferences.dashGap();
    drawing.antialiasingOn = preferences.antialiasingOn();
    drawing.shouldPrintPatches = preferences.shouldPrintPatches();
    drawing.shouldPrintPedals = preferences.shouldPrintPedals();
    drawing.staffThickness = preferences.staffThickness();
    drawing.beamThickness = preferences.beamThickness();
    drawing.beamSpacing = preferences.beamSpacing();
    drawing.crescLineThickness = preferences.crescLineThickness();
    drawing.braceMethod = preferences.braceMethod();
    drawing.quarterToneType = preferences.quarterToneType();
    drawing.breveType = preferences.breveType();
    drawing.flagType = preferences.flagType();
    drawing.slurThickness = preferences.slurThickness();
    drawing.tieLocation = preferences.tieLocation();
    drawing.uniformTieHeight = preferences.uniformTieHeight();
    drawing.dotPosition = preferences.dotPosition(1.0f);
    drawing.durationThickness = preferences.durationThickness();
    drawing.transparentDuration = preferences.transparentDuration();
    drawing.useNeumes = preferences.shouldUseNeumes();
    return drawing;
}

}  // namespace tessarel
