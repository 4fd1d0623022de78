#pragma once

#include "settings/UnitPanels.h"

namespace tessarel {

// The preferences panel's unit and paper choices. Choosing a unit goes through the
// controller's UnitPanels, which tells this choice back to show the unit it took.
class UnitChoice : public MeasurementUnitListener {
public:
    // Listens to `panels` for as long as it lives.
    explicit UnitChoice(UnitPanels& panels);
    ~UnitChoice() override;
    UnitChoice(const UnitChoice&) = delete;
    UnitChoice& operator=(const UnitChoice&) = delete;

    // The tag of the selected cell of the unit choice.
    int measurementUnitOutlet() const { return m_measurementUnitOutlet; }

    // The user picked the cell tagged `tag`; a tag outside 0-3 changes nothing.
    void changeMeasurementUnit(int tag);
    // Selects the cell of the controller's unit.
    void updateMeasurementUnit() override;

    // The paper choice's selected tag becomes the default paper of new extractions.
    void setDefaultPaperSize(int tag);
    int defaultPaperSize() const { return m_panels.defaultPaperSize(); }

private:
    UnitPanels& m_panels;
    int m_measurementUnitOutlet = 0;
};

} // namespace tessarel
