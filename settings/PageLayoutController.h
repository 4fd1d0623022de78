#pragma once

#include <cstdint>
#include <string>

namespace tessarel {

struct PrintInfo;

// The program's part of the page-setup sheet, without the toolkit: where a
// printed page lands on the paper (centred, at the paper's top-left corner or
// at given margins), the offsets of odd and even pages for binding, and the
// print scale. The dialog shows and edits these values; printing reads them
// live through the print canvas.
//
// Lengths are in the preferences' measurement unit (0 inches, 1 cm, 2 points,
// 3 picas); the values start as the dialog's built-in ones, in inches, and
// awakeFromNib converts them.
struct PageLayoutController {
    enum PagePosition : int32_t { Centred = 0, TopLeftCorner = 1, AtMargins = 2 };

    // Built-in values, in inches: half-inch margins, no offsets, 100 %.
    static constexpr float builtInMargin = 0.5f;
    // Every slider spans four inches.
    static constexpr float sliderInches = 4.0f;

    int32_t pagePosition = Centred;
    // Print scale in percent.
    float scalingFactor = 100.0f;
    float topMargin = builtInMargin;
    float leftMargin = builtInMargin;
    // Shifts to the left of odd-index and even-index pages (the first page,
    // index 0, is even).
    float oddEven0 = 0.0f;
    float oddEven1 = 0.0f;
    // The sliders' upper end, in the unit.
    float sliderMaximum = sliderInches;
    // The unit the fields are shown in.
    int32_t unit = 0;

    // Back to the built-in values (in inches), then shown in `unit`: each
    // length truncated to a quarter of the unit, the sliders ending at four
    // inches in it. A unit outside 0-3 keeps inches.
    void awakeFromNib(int32_t measurementUnit);
    // The unit label beside each length field ("cm", "Pt.", "Pi."; "in." for inches).
    std::string unitLabel() const;

    // The print scale as a factor (85 % gives 0.85).
    float getPrintScale() const { return scalingFactor / 100.0f; }
    // Points per unit of the fields (a unit outside 0-3 counts as points).
    float pointsPerUnit() const;
    float oddMarginOffset() const { return oddEven0 * pointsPerUnit(); }
    float evenMarginOffset() const { return oddEven1 * pointsPerUnit(); }

    // Writes the page position, margins and scale into print settings:
    // centred (margins 0), the corner (not centred, margins 0) or the margins
    // (not centred, left and top in points, right and bottom 0); any other
    // position keeps centring and margins. The scale always.
    void updatePrintInfoWith(PrintInfo& info) const;

    // What a margin or offset slider at `value` puts in its field: truncated
    // toward zero to a quarter (1.3 gives 1.25).
    static float sliderValue(double value);
};

}  // namespace tessarel
