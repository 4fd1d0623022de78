#include "settings/PageLayoutController.h"

#include "platform/graphics/PrintInfo.h"
#include "settings/MeasurementUnits.h"

namespace tessarel {

void PageLayoutController::awakeFromNib(int32_t measurementUnit)
{
    *this = PageLayoutController {};
    if (!isMeasurementUnit(measurementUnit) || measurementUnit == MeasurementUnit::Inches)
        return;
    unit = measurementUnit;
    // The unit's count per inch: 2.54, 72 or 6.
    const double perInch = 72.0 / static_cast<double>(measureDiv[static_cast<std::size_t>(unit)]);
    sliderMaximum = static_cast<float>(sliderInches * perInch);
    const auto converted = [perInch](float inches) {
        return static_cast<float>(truncateToQuarter(static_cast<double>(inches) * perInch));
    };
    topMargin = converted(topMargin);
    leftMargin = converted(leftMargin);
    oddEven0 = converted(oddEven0);
    oddEven1 = converted(oddEven1);
}

std::string PageLayoutController::unitLabel() const
{
    switch (unit) {
    case MeasurementUnit::Centimeters: return "cm";
    case MeasurementUnit::Points: return "Pt.";
    case MeasurementUnit::Picas: return "Pi.";
    default: return "in.";
    }
}

float PageLayoutController::pointsPerUnit() const
{
    return isMeasurementUnit(unit) ? measureDiv[static_cast<std::size_t>(unit)] : 1.0f;
}

void PageLayoutController::updatePrintInfoWith(PrintInfo& info) const
{
    switch (pagePosition) {
    case Centred:
        info.horizontallyCentered = true;
        info.verticallyCentered = true;
        info.leftMargin = info.rightMargin = info.topMargin = info.bottomMargin = 0.0;
        break;
    case TopLeftCorner:
        info.horizontallyCentered = false;
        info.verticallyCentered = false;
        info.leftMargin = info.rightMargin = info.topMargin = info.bottomMargin = 0.0;
        break;
    case AtMargins:
        info.horizontallyCentered = false;
        info.verticallyCentered = false;
        info.leftMargin = static_cast<double>(leftMargin * pointsPerUnit());
        info.topMargin = static_cast<double>(topMargin * pointsPerUnit());
        info.rightMargin = info.bottomMargin = 0.0;
        break;
    default: break;
    }
    info.scalingFactor = static_cast<double>(getPrintScale());
}

float PageLayoutController::sliderValue(double value)
{
    return static_cast<float>(truncateToQuarter(value));
}

}  // namespace tessarel
