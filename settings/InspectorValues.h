#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace tessarel {

class Preferences;

// How new scores number their measures, as the preferences keep it and the measure-
// number inspector shows it.
struct MNStructure {
    int32_t which = 0; // which measures carry numbers (a choice tag)
    int32_t every = 0; // a number on every n-th measure
    int32_t style = 0; // a choice tag
    int32_t location = 0; // bits 1, 2 and 4 of the places; 0 or less counts as 1
    int32_t barline = 0; // a choice tag
    int32_t distance = 0; // from the staff
    int32_t horizontal = 0; // offset
    int32_t type = 0; // a choice tag
};

// The application controller's inspector controls that show preference values (the
// measure-number inspector, the graphics inspector's line width, the staff numbers)
// and the values derived from them for new scores. Toolkit-free: the inspector panels
// show these fields. Fields of controls that are not loaded stay 0.
class InspectorValues {
public:
    // Shows the record; the previews redraw afterwards. Called after every save of the
    // preferences and once at start-up.
    void setInspectorMeasureNum(const MNStructure& record);
    // The measure-number record the preferences hold (the committed "MNWhich" to
    // "MNType", as new scores take them).
    static MNStructure measureNumbersFrom(const Preferences& preferences);
    // Shows what the preferences hold: the measure-number record and the line width.
    void loadFrom(const Preferences& preferences);
    // The numbering interval new scores take.
    int mNumEvery() const { return everyMOutlet; }
    // The places code new scores take from the preferences' three location boxes
    // (rows 0-2 for bits 1, 2 and 4): 1 when none is on.
    static int mNumCode(const std::array<bool, 3>& prefMNLocation);

    // Shows a line width in points; the slider counts quarter points.
    void setInspectorLineWidth(float width);
    // Shows the staff the cursor moved to (index from 0) as counted from 1.
    void updateStaffNumbers(int staffIndex);

    // `size` × the dot factor of the preference "DotPosition" (the preferences'
    // table); 0 for a preference outside it.
    static float dotPosition(float size, int dotPositionPreference);
    // The number of the first measure for MIDI purposes.
    static constexpr int midiStart() { return 1; }
    // Nothing sets the controller's optimisation flag.
    static constexpr bool isOptimized() { return false; }

    // Run after setInspectorMeasureNum: the two measure-number previews redraw
    // themselves from these values.
    void setDrawMNumber(std::function<void(const InspectorValues&)> drawMNumber)
    {
        m_drawMNumber = std::move(drawMNumber);
    }

    // The measure-number inspector.
    int mNumWhichOutlet = 0;
    int everyMOutlet = 0;
    int mNumStyleOutlet = 0;
    std::array<bool, 3> aboveSystemOutlet {}; // location rows 0-2
    int mNumBarlineOutlet = 0;
    int distanceSlider = 0, distanceOutlet = 0;
    int horizontalSlider = 0, horizontalOutlet = 0;
    int measureNumberTypeOutlet = 0;
    // The graphics inspector.
    float lineWidthField = 0.0f;
    int lineWidthSlider = 0;
    // The staff controls.
    int staffNumberOutlet = 0, staffSliderOutlet = 0, staffLabelsNumOutlet = 0, staffLabelsSlider = 0,
        staffSizeNumOutlet = 0, staffSizeSlider = 0;

private:
    std::function<void(const InspectorValues&)> m_drawMNumber;
};

} // namespace tessarel
