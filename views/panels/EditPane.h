#pragma once

#include <QWidget>

#include <functional>

#include "views/panels/InspectorPaneHost.h"

class QPushButton;
class QToolButton;

namespace tessarel {

// The control inspector's edit pane ("editSubview"): the control panel's
// Undo and Redo buttons on the main score (controllerUndoOutlet,
// controllerRedoOutlet), enabled as the main score's undo list allows, and
// the slur of the selection with its hot button (slurHotButton).
class EditPane : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> undo;
        std::function<void()> redo;
        std::function<void()> slur;
    };
    EditPane(Actions actions, InspectorPaneHost host, QWidget* parent = nullptr);

    QPushButton* controllerUndoOutlet() const { return m_undo; }
    QPushButton* controllerRedoOutlet() const { return m_redo; }
    QToolButton* slurHotButton() const { return m_slurHot; }
    // The buttons follow the main score's undo list (both off without a score).
    void setUndoEnabled(bool canUndo, bool canRedo);

private:
    Actions m_actions;
    InspectorPaneHost m_host;
    QPushButton* m_undo = nullptr;
    QPushButton* m_redo = nullptr;
    QToolButton* m_slurHot = nullptr;
};

}  // namespace tessarel
