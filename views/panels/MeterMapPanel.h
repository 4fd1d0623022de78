#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QTableWidget;

namespace tessarel {

class SignatureHost;

// The meter map panel ("MeterMapPanel"): the program's 40-row table of
// measure, numerator and denominator, the switch hiding the new time
// signatures, Clear and Apply. The cells write through to the program's map
// as they are typed (a cell that is not a number counts 0); Apply gives the
// map's meters to the main score, then `applied` runs (the window redraws).
class MeterMapPanel : public QWidget {
    Q_OBJECT
public:
    explicit MeterMapPanel(SignatureHost& signatures, std::function<void()> applied = {}, QWidget* parent = nullptr);

    QTableWidget* meterMapData() const { return m_table; }
    QCheckBox* meterMapHideTS() const { return m_hide; }
    // A cell typed as the user would.
    void setCell(int row, int column, int value);

    void clearMeterForm();
    void createMeters();

private:
    void showTable();

    SignatureHost& m_signatures;
    std::function<void()> m_applied;
    QTableWidget* m_table = nullptr;
    QCheckBox* m_hide = nullptr;
    bool m_showing = false;
};

}  // namespace tessarel
