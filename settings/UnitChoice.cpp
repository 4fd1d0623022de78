/*
 * Keeps the selected unit tag in step with UnitPanels, listening for changes and copying the unit
 * back after each.
 */
#include "settings/UnitChoice.h"

namespace tessarel {

UnitChoice::UnitChoice(UnitPanels& panels)
    : m_panels(panels)
    , m_measurementUnitOutlet(panels.measurementUnit())
{
    m_panels.addListener(*this);
}

UnitChoice::~UnitChoice()
{
    m_panels.removeListener(*this);
}

void UnitChoice::changeMeasurementUnit(int tag)
{
    // A refused tag notifies no listener, so the selection is put back here.
    if (!m_panels.setMeasureUnits(tag))
        updateMeasurementUnit();
}

void UnitChoice::updateMeasurementUnit()
{
    m_measurementUnitOutlet = m_panels.measurementUnit();
}

void UnitChoice::setDefaultPaperSize(int tag)
{
    m_panels.setDefaultPaperSize(tag);
}

} // namespace tessarel
