/*
 * Translates preference values into the fields the inspector panels show. loadFrom fills the
 * measure-number and line-width fields together, going through the same setters that other callers
 * use. The location code is split into three flags for display, and mNumCode packs such flags back
 * into a code.
 */
#include "settings/InspectorValues.h"

#include "settings/Preferences.h"

#include <cmath>

namespace tessarel {

void InspectorValues::setInspectorMeasureNum(const MNStructure& record)
{
    mNumWhichOutlet = record.which;
    everyMOutlet = record.every;
    mNumStyleOutlet = record.style;
    mNumBarlineOutlet = record.barline;
    distanceSlider = distanceOutlet = record.distance;
    horizontalSlider = horizontalOutlet = record.horizontal;
    measureNumberTypeOutlet = record.type;

    // The code is taken apart from the highest bit down: 6 sets row 2 and leaves 2, which sets row
    // 1 and leaves 0, so row 0 is off. A code above 7 turns all three rows on.
    int code = record.location > 0 ? record.location : 1;
    aboveSystemOutlet[2] = code >= 4;
    if (code >= 4)
        code -= 4;
    aboveSystemOutlet[1] = code >= 2;
    if (code >= 2)
        code -= 2;
    aboveSystemOutlet[0] = code != 0;

    // Runs last because the callback reads the fields set above; without a callback nothing is
    // redrawn.
    if (m_drawMNumber)
        m_drawMNumber(*this);
}

MNStructure InspectorValues::measureNumbersFrom(const Preferences& preferences)
{
    // Read from the committed values, so the record shown after a save is the saved one.
    const auto committed = [&preferences](std::string_view key) {
        // A key with no committed value counts as 0.
        const std::optional<PreferenceValue> value = preferences.objectForKey(key);
        return value ? static_cast<int32_t>(preferenceNumber(*value)) : 0;
    };
    // Aggregate initialisation fills the fields in declaration order, so this list must follow the
    // order of MNStructure.
    return { committed("MNWhich"), committed("MNEvery"), committed("MNStyle"), committed("MNLocation"),
        committed("MNBarline"), committed("MNDistance"), committed("MNHorOff"), committed("MNType") };
}

void InspectorValues::loadFrom(const Preferences& preferences)
{
    setInspectorMeasureNum(measureNumbersFrom(preferences));
    setInspectorLineWidth(preferences.defaultLineWidth());
}

int InspectorValues::mNumCode(const std::array<bool, 3>& prefMNLocation)
{
    // Rows 0 and 2 give 1 + 4 = 5. With no row on, the result is 1, just as setInspectorMeasureNum
    // reads a code of 0.
    const int code = (prefMNLocation[0] ? 1 : 0) + (prefMNLocation[1] ? 2 : 0) + (prefMNLocation[2] ? 4 : 0);
    return code == 0 ? 1 : code;
}

void InspectorValues::setInspectorLineWidth(float width)
{
    lineWidthField = width;
    // A width no slider can show (not finite, or beyond its int) shows 0 quarters.
    const double quarters = std::trunc(static_cast<double>(width) * 4.0);
    // Converting a double outside int's range is undefined behaviour, so the range is tested
    // before the cast. A width of 1.3 is 5.2 quarters and shows as 5.
    lineWidthSlider = std::isfinite(quarters) && std::fabs(quarters) < 2147483647.0 ? static_cast<int>(quarters) : 0;
}

void InspectorValues::updateStaffNumbers(int staffIndex)
{
    const int shown = staffIndex + 1;
    // The loop goes through pointers so that each assignment reaches the member itself; staff
    // index 0 shows as 1 in all six controls.
    for (int* control : { &staffNumberOutlet, &staffSliderOutlet, &staffLabelsNumOutlet, &staffLabelsSlider,
             &staffSizeNumOutlet, &staffSizeSlider })
        *control = shown;
}

float InspectorValues::dotPosition(float size, int dotPositionPreference)
{
    return Preferences::dotDistance(size, dotPositionPreference);
}

} // namespace tessarel
