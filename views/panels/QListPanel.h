#pragma once

#include <array>

#include <QWidget>

#include "interaction/panels/QListPanelControls.h"

class QCheckBox;
class QComboBox;

namespace tessarel {

// The qlist panel ("QList", frame name "QListPanel"): the ten kinds of
// object the Max texts take, the time unit and the three switches. It shows
// and edits the controller's QListPanelControls; every change is announced so
// the copy's converter can take it too.
class QListPanel : public QWidget {
    Q_OBJECT
public:
    explicit QListPanel(QListPanelControls& controls, QWidget* parent = nullptr);

    // The check-box matrix, row by category.
    QCheckBox* qlistWhatOutlet(std::size_t row) const { return m_what[row]; }
    // The time unit: item tag 0 milliseconds, 1 seconds.
    QComboBox* qlistTimeOutlet() const { return m_time; }
    QCheckBox* useScoreTempoOutlet() const { return m_useScoreTempo; }
    QCheckBox* includeQListDeltaOutlet() const { return m_includeDelta; }
    QCheckBox* shouldGenerateExplodeOutlet() const { return m_generateExplode; }
    // The controls show the choices held now.
    void showChoices();

signals:
    void choicesChanged();

private:
    QListPanelControls& m_controls;
    std::array<QCheckBox*, QListPanelControls::rows> m_what {};
    QComboBox* m_time = nullptr;
    QCheckBox* m_useScoreTempo = nullptr;
    QCheckBox* m_includeDelta = nullptr;
    QCheckBox* m_generateExplode = nullptr;
    bool m_showing = false;
};

}  // namespace tessarel
