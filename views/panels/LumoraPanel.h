#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

class QAbstractButton;
class QButtonGroup;

namespace tessarel {

class NotationLumoraTools;

// The Lumora tools panel ("LumoraPanel"): the corrections an imported Lumora
// score's legacy notes need, on the main score's selection. Its accidental
// buttons carry the legacy accidental codes (1 double flat to 5 double sharp,
// 8 hides the sign), its position buttons 1 (a column away from the head) and
// 0 (a column towards it); then ledger lines on or off and the notes moved to
// the next staff down, up or the nearest one. After each tool the owner
// redraws the main window.
class LumoraPanel : public QWidget {
    Q_OBJECT
public:
    LumoraPanel(NotationLumoraTools& actions, std::function<void()> redraw, QWidget* parent = nullptr);

    QButtonGroup* accidentalOutlet() const { return m_accidentals; }
    QButtonGroup* accPosOutlet() const { return m_positions; }
    // The tool buttons by their titles ("Ledgers On", "Next Staff", ...).
    QAbstractButton* toolButton(const QString& title) const;

private:
    void done();

    NotationLumoraTools& m_actions;
    std::function<void()> m_redraw;
    QButtonGroup* m_accidentals = nullptr;
    QButtonGroup* m_positions = nullptr;
};

}  // namespace tessarel
