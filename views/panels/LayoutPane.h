#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace tessarel {

class LayoutHost;

// The inspector's measures pane: the cursor's page, system or measures
// formatted again, measures and systems wrapped forward and back, a count of
// measures for the cursor's system, its page or every later system, and a
// count of systems for the current page or every later page (centred or
// spaced). Values go to the main score's layout; `done` runs after each
// action.
class LayoutPane : public QWidget {
    Q_OBJECT
public:
    LayoutPane(LayoutHost& host, std::function<void()> done, QWidget* parent = nullptr);

    void doMeasuresInSystem();
    void doSystemsOnPage();

    QSpinBox* mInSystemOutlet() const { return m_measures; }
    QComboBox* mInSWhereOutlet() const { return m_measuresWhere; }
    QSpinBox* sysOnPageOutlet() const { return m_systems; }
    QComboBox* sysWrapOutlet() const { return m_systemsWhere; }
    QCheckBox* centreStavesOutlet() const { return m_centre; }

private:
    void finish();

    LayoutHost& m_layout;
    std::function<void()> m_done;
    QSpinBox* m_measures = nullptr;
    QComboBox* m_measuresWhere = nullptr;
    QSpinBox* m_systems = nullptr;
    QComboBox* m_systemsWhere = nullptr;
    QCheckBox* m_centre = nullptr;
};

}  // namespace tessarel
