#pragma once

#include <QWidget>

#include <array>
#include <functional>

#include "editing/structure/StaffSpacingTable.h"

class QDoubleSpinBox;
class QRadioButton;

namespace tessarel {

class LayoutHost;

// The staff spacing panel ("SpacingPanel"): the gap below every staff of the
// cursor's system, one cell per gap in staff spaces, in four columns (gaps
// 1-19, 20-39, 40-59, 60-79). Measure reads the cursor's system into the
// cells; Apply hands the cells and the choice of this system or this and
// every later system to the main score, then `applied` runs (the window
// redraws).
class SpacingPanel : public QWidget {
    Q_OBJECT
public:
    explicit SpacingPanel(LayoutHost& host, std::function<void()> applied = {}, QWidget* parent = nullptr);

    // The cells as shown and typed.
    StaffSpacingTable::Cells cells() const;
    void setCell(int gap, double spaces);
    QDoubleSpinBox* cell(int gap) const { return m_cells[static_cast<std::size_t>(gap)]; }
    // 0 the cursor's system only, 1 it and every later system.
    int how() const;
    void setHow(int how);

    // The buttons' actions.
    void loadSpacing();
    void setSpacing();

private:
    void showTable();

    LayoutHost& m_layout;
    std::function<void()> m_applied;
    std::array<QDoubleSpinBox*, StaffSpacingTable::gapCount> m_cells {};
    QRadioButton* m_thisSystem = nullptr;
    QRadioButton* m_laterSystems = nullptr;
};

}  // namespace tessarel
