#pragma once

#include <QWidget>

#include "views/panels/InspectorPaneHost.h"

namespace tessarel {

class NotationCommands;

// The inspector's ties pane: ties made, removed, flipped and drawn dashed or
// solid on the main score's selected notes; the start or end of their ties
// nudged left, right, up or down and their arch raised or flattened. Each
// button is one command on the selection (one undo step), then `done`.
class TiesPane : public QWidget {
    Q_OBJECT
public:
    TiesPane(NotationCommands& commands, InspectorPaneHost host, QWidget* parent = nullptr);

private:
    void finish();

    NotationCommands& m_commands;
    InspectorPaneHost m_host;
};

}  // namespace tessarel
