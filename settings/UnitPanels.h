#pragma once

#include <array>
#include <string>
#include <vector>

#include "settings/MeasurementUnits.h"

namespace tessarel {

// Something else that shows lengths in the program-wide unit and follows its changes:
// the set-up dialog's controller converts its fields, the preferences panel selects
// the new unit in its unit choice.
class MeasurementUnitListener {
public:
    virtual ~MeasurementUnitListener() = default;
    // The unit changed from `previousUnit`; called before the controller's own fields.
    virtual void setMeasureUnitFrom(int previousUnit) { (void)previousUnit; }
    // The unit changed; called last, after every field shows the new unit.
    virtual void updateMeasurementUnit() {}
};

// The page-layout accessory's unit-dependent controls; they exist only once its
// panel has been loaded.
struct PageLayoutAccessoryFields {
    bool loaded = false;
    std::string tMarginText, lMarginText, oddPagesText, evenPagesText;
    LengthField topMargin, leftMargin, oddEven0, oddEven1;
};

// The application controller's program-wide measurement unit and the length fields of
// its panels (page-layout accessory, part extraction, document size, insets) with
// their unit labels. Lengths are held in points; changing the unit relabels the fields
// and shows the same lengths in the new unit. Toolkit-free: the panels read the labels
// and shownText() of each field, and write typed values back with setShown().
class UnitPanels {
public:
    // Starts in inches, the unit the interface files hold their values in. Lengths are
    // 0 until set.
    UnitPanels();

    int measurementUnit() const { return m_measurementUnit; }

    // The user chose another unit (from the preferences' unit choice): listeners'
    // setMeasureUnitFrom() with the old unit, this controller's fields, then listeners'
    // updateMeasurementUnit(). A unit outside 0-3 is refused (nothing happens) and
    // answers false.
    bool setMeasureUnits(int newUnit);

    // Shows the controller's fields in the current unit, their lengths unchanged; the
    // extraction and document-size panels are set up first if they were not. The
    // previous unit only says where the values came from; they are points either way.
    void setLayoutMarginsFrom(int previousUnit);

    // Listeners are not owned and must outlive the panels or be removed.
    void addListener(MeasurementUnitListener& listener);
    void removeListener(MeasurementUnitListener& listener);

    // The paper choice the extraction panel starts with (the preference "PaperSize").
    void setDefaultPaperSize(int paperIndex) { m_defaultPaperSize = paperIndex; }
    int defaultPaperSize() const { return m_defaultPaperSize; }

    // Long labels.
    std::string tMarginText, lMarginText;
    // Short labels.
    std::string oddText, evenText, ex1Text, ex2Text, inch7Outlet, inch8Outlet, inch9Outlet, inch10Outlet;
    PageLayoutAccessoryFields pageLayout;
    // The part-extraction panel: its paper choice (exPaperSelection) with the item its
    // paper pop-up shows selected (exPaperOutlet), and its lengths.
    bool extractPanelLoaded = false;
    int exPaperSelection = 0;
    int exPaperOutlet = 0;
    LengthField exPageSizeWOutlet, exPageSizeHOutlet, exMarginTOutlet, exMarginBOutlet, exMarginLOutlet,
        exMarginROutlet;
    // The document-size panel.
    bool docSizePanelLoaded = false;
    LengthField docSizeWOutlet, docSizeHOutlet;
    LengthField insetLROutlet, insetTBOutlet;

private:
    void relabel();

    int m_measurementUnit = MeasurementUnit::Inches;
    int m_defaultPaperSize = 0;
    std::vector<MeasurementUnitListener*> m_listeners;
};

} // namespace tessarel
