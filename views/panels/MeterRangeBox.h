#pragma once

#include <QGroupBox>

#include <array>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;

namespace tessarel {

// Where a new meter goes and what it does to the music, as both time-signature
// panes ask it: this measure, to the end, or through a measure counted from 1;
// the music flowed into the new measures or kept in its own; rebeamed or not.
class MeterRangeBox : public QGroupBox {
    Q_OBJECT
public:
    // `prefix` names the controls as their pane calls them ("tS" or "tS2":
    // tSToMeasureOutlet, tSThisMeasureOutlet, tSAdjustOutlet, tSBeamOutlet).
    explicit MeterRangeBox(const QString& prefix, QWidget* parent = nullptr);

    // 0 this measure, 1 to the end, 2 through toMeasure.
    int scope() const;
    void setScope(int scope);
    int toMeasure() const;
    void setToMeasure(int measure);
    // 0 flows the music, 1 keeps it in its measures.
    int adjust() const;
    void setAdjust(int adjust);
    bool beam() const;
    void setBeam(bool on);

    QRadioButton* scopeButton(int scope) const { return m_scope[static_cast<std::size_t>(scope)]; }
    QSpinBox* toMeasureOutlet() const { return m_toMeasure; }
    QComboBox* adjustOutlet() const { return m_adjust; }
    QCheckBox* beamOutlet() const { return m_beam; }

private:
    std::array<QRadioButton*, 3> m_scope {};
    QSpinBox* m_toMeasure = nullptr;
    QComboBox* m_adjust = nullptr;
    QCheckBox* m_beam = nullptr;
};

}  // namespace tessarel
