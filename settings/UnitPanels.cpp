#include "settings/UnitPanels.h"

#include <algorithm>

namespace tessarel {

UnitPanels::UnitPanels()
{
    relabel();
}

bool UnitPanels::setMeasureUnits(int newUnit)
{
    if (!isMeasurementUnit(newUnit))
        return false;
    const int previousUnit = m_measurementUnit;
    m_measurementUnit = newUnit;
    // A listener may remove itself while told; walk a copy.
    const std::vector<MeasurementUnitListener*> listeners = m_listeners;
    for (MeasurementUnitListener* listener : listeners)
        listener->setMeasureUnitFrom(previousUnit);
    setLayoutMarginsFrom(previousUnit);
    for (MeasurementUnitListener* listener : listeners)
        listener->updateMeasurementUnit();
    return true;
}

void UnitPanels::setLayoutMarginsFrom(int /*previousUnit*/)
{
    if (!extractPanelLoaded) {
        extractPanelLoaded = true;
        exPaperSelection = exPaperOutlet = m_defaultPaperSize;
    }
    docSizePanelLoaded = true;
    // The lengths are points and stay as they are: converting the shown values from
    // one unit to the next, truncating each time, would shrink them a little at every
    // change. Only the labels follow the unit; the fields show their lengths in it.
    relabel();
}

void UnitPanels::addListener(MeasurementUnitListener& listener)
{
    if (std::find(m_listeners.begin(), m_listeners.end(), &listener) == m_listeners.end())
        m_listeners.push_back(&listener);
}

void UnitPanels::removeListener(MeasurementUnitListener& listener)
{
    std::erase(m_listeners, &listener);
}

void UnitPanels::relabel()
{
    const std::string longLabel(unitLongLabel(m_measurementUnit));
    const std::string shortLabel(unitShortLabel(m_measurementUnit));
    const std::string shortWithPoint(unitShortLabelWithPoint(m_measurementUnit));
    tMarginText = lMarginText = longLabel;
    for (std::string* label : { &oddText, &evenText, &ex1Text, &ex2Text, &inch7Outlet, &inch8Outlet, &inch9Outlet,
             &inch10Outlet })
        *label = shortLabel;
    if (pageLayout.loaded) {
        for (std::string* label : { &pageLayout.tMarginText, &pageLayout.lMarginText, &pageLayout.oddPagesText,
                 &pageLayout.evenPagesText })
            *label = shortWithPoint;
    }
}

} // namespace tessarel
