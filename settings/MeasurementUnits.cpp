/*
 * Converts lengths kept in points to and from the unit a user reads and types, and supplies the
 * units' labels. Display cuts to quarters, but setShown stores the typed value uncut; an unknown
 * unit gives an empty label or 0 and stores nothing.
 */
#include "settings/MeasurementUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tessarel {

namespace {

struct UnitLabels {
    std::string_view longLabel;
    std::string_view shortLabel;
    std::string_view shortLabelWithPoint;
};

constexpr std::array<UnitLabels, MeasurementUnit::Count> unitLabels { {
    { "Inches", "in", "in." },
    { "Centimeters", "cm", "cm." },
    { "Points", "pt.", "pt." },
    { "Picas", "pic.", "pic." },
} };

} // namespace

std::string_view unitLongLabel(int unit)
{
    return isMeasurementUnit(unit) ? unitLabels[static_cast<std::size_t>(unit)].longLabel : std::string_view {};
}

std::string_view unitShortLabel(int unit)
{
    return isMeasurementUnit(unit) ? unitLabels[static_cast<std::size_t>(unit)].shortLabel : std::string_view {};
}

std::string_view unitShortLabelWithPoint(int unit)
{
    return isMeasurementUnit(unit) ? unitLabels[static_cast<std::size_t>(unit)].shortLabelWithPoint
                                   : std::string_view {};
}

double truncateToQuarter(double value)
{
    const double quarters = value * 4.0;
    const double tolerance = 1e-6 * std::max(1.0, std::fabs(quarters));
    return std::trunc(quarters + (quarters < 0 ? -tolerance : tolerance)) / 4.0;
}

double LengthField::shown(int unit) const
{
    if (!isMeasurementUnit(unit))
        return 0.0;
    return truncateToQuarter(m_points / static_cast<double>(measureDiv[static_cast<std::size_t>(unit)]));
}

std::string LengthField::shownText(int unit) const
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", shown(unit));
    std::string formatted(text);
    // The two decimals guarantee a point, which stops the loop: "10.00" becomes "10." and then
    // "10".
    while (formatted.back() == '0')
        formatted.pop_back();
    if (formatted.back() == '.')
        formatted.pop_back();
    // A small negative length such as -0.1 is cut to negative zero, which prints with a sign.
    if (formatted == "-0")
        formatted = "0";
    return formatted;
}

void LengthField::setShown(double value, int unit)
{
    if (!isMeasurementUnit(unit) || !std::isfinite(value))
        return;
    m_points = value * static_cast<double>(measureDiv[static_cast<std::size_t>(unit)]);
}

} // namespace tessarel
