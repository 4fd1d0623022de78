#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tessarel {

// The program-wide unit in which panels show page sizes, margins and distances.
namespace MeasurementUnit {
inline constexpr int Inches = 0;
inline constexpr int Centimeters = 1;
inline constexpr int Points = 2;
inline constexpr int Picas = 3;
inline constexpr int Count = 4;
} // namespace MeasurementUnit

// Points (1/72 inch) in one unit, by unit. Single precision as stored settings and
// panel fields hold them.
inline constexpr std::array<float, MeasurementUnit::Count> measureDiv { 72.0f, 28.34646f, 1.0f, 12.0f };

// Whether a stored or chosen unit has a measureDiv entry; nothing else may index it.
constexpr bool isMeasurementUnit(int unit) { return unit >= 0 && unit < MeasurementUnit::Count; }

// The labels of a unit: the long one ("Inches"), the short one ("in") and the short
// one with a point ("in."; points and picas already carry it). Empty outside 0-3.
std::string_view unitLongLabel(int unit);
std::string_view unitShortLabel(int unit);
std::string_view unitShortLabelWithPoint(int unit);

// Truncates toward zero to a multiple of 0.25. A value a hair under a quarter (float
// noise of a conversion, 2.9999998) counts as that quarter, so showing a typed value
// again never takes a quarter off it.
double truncateToQuarter(double value);

// A length a panel shows and the user types. It keeps points, and only what is shown
// is in the current unit: the value in that unit truncated to quarters. Changing the
// unit relabels and reshows it and never changes the length, so switching units back
// and forth cannot shrink it (1 inch shows 2.5 in centimetres and 1.0 again in inches).
class LengthField {
public:
    LengthField() = default;
    explicit LengthField(double points)
        : m_points(points)
    {
    }

    double points() const { return m_points; }
    void setPoints(double points) { m_points = points; }

    // The value shown in the unit (0 for a unit outside 0-3).
    double shown(int unit) const;
    // The value as the field's text: shown() with up to two decimals, no trailing zeros
    // ("2.5", "612", "0.75").
    std::string shownText(int unit) const;
    // What the user typed, in the unit; a unit outside 0-3 leaves the length as it was.
    void setShown(double value, int unit);

private:
    double m_points = 0.0;
};

} // namespace tessarel
