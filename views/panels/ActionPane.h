#pragma once

#include <QWidget>

#include <cstdint>

#include "views/panels/InspectorPaneHost.h"

class QCheckBox;
class QDoubleSpinBox;
class QSlider;
class QSpinBox;

namespace tessarel {

class ButtonMatrix;
class CommandRouter;
class NotationCommands;

// The edit inspector's first action pane, on the main score's cursor and
// clipboard: the clipboard pasted a number of times to the right or down the
// staves (fillAcrossOutlet, fillDownOutlet), the cursor's measure made a
// partial measure (pMTSView's numerator and denominator, pMShouldExclude), the
// space after staves or systems changed (numLedgersOutlet in half spaces,
// changeSpacingType, spacingWhereOutlet), the music shifted in time
// (shiftWhich, shiftDirection, shiftDistance, shiftClearImages), and the
// cursor's staff hidden on its system or cleared of its kind changes.
class ActionPane : public QWidget {
    Q_OBJECT
public:
    ActionPane(NotationCommands& commands, InspectorPaneHost host, QWidget* parent = nullptr);

    void fillAcross();
    void fillDown();
    void createPartialMeasure();
    void changeSpacing();
    void shiftImages();
    void routeCommands(CommandRouter& router);

    QSpinBox* fillAcrossOutlet() const { return m_fillAcross; }
    QSpinBox* fillDownOutlet() const { return m_fillDown; }
    QWidget* pMTSView() const { return m_partialMeter; }
    QSpinBox* pMNumerator() const { return m_numerator; }
    QSpinBox* pMDenominator() const { return m_denominator; }
    QCheckBox* pMShouldExclude() const { return m_exclude; }
    QDoubleSpinBox* numLedgersOutlet() const { return m_spacing; }
    QSlider* spacingSlider() const { return m_spacingSlider; }
    ButtonMatrix* changeSpacingType() const { return m_spacingType; }
    ButtonMatrix* spacingWhereOutlet() const { return m_spacingWhere; }
    ButtonMatrix* shiftWhich() const { return m_shiftWhich; }
    ButtonMatrix* shiftDirection() const { return m_shiftDirection; }
    QDoubleSpinBox* shiftDistance() const { return m_shiftDistance; }
    QCheckBox* shiftClearImages() const { return m_shiftClear; }

private:
    void finish();

    NotationCommands& m_commands;
    InspectorPaneHost m_host;
    QSpinBox* m_fillAcross = nullptr;
    QSpinBox* m_fillDown = nullptr;
    QWidget* m_partialMeter = nullptr;
    QSpinBox* m_numerator = nullptr;
    QSpinBox* m_denominator = nullptr;
    QCheckBox* m_exclude = nullptr;
    QDoubleSpinBox* m_spacing = nullptr;
    QSlider* m_spacingSlider = nullptr;
    ButtonMatrix* m_spacingType = nullptr;
    ButtonMatrix* m_spacingWhere = nullptr;
    ButtonMatrix* m_shiftWhich = nullptr;
    ButtonMatrix* m_shiftDirection = nullptr;
    QDoubleSpinBox* m_shiftDistance = nullptr;
    QCheckBox* m_shiftClear = nullptr;
};

}  // namespace tessarel
