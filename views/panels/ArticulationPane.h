#pragma once

#include <QWidget>

#include <cstdint>

#include "views/panels/InspectorPaneHost.h"

class QSpinBox;

namespace tessarel {

class ButtonMatrix;
class CommandRouter;
class NotationCommands;

// The control inspector's marks pane: an articulation cell (articulationOutlet;
// kinds 0-9 and 60-63 of the editor) added to the main score's selected notes
// at once with the side (articulationPos: above, below, opposite the stem)
// and the distance in steps (articulationOffset); the side and distance given
// to the selection's articulations, their height moved, and removal.
class ArticulationPane : public QWidget {
    Q_OBJECT
public:
    ArticulationPane(NotationCommands& commands, InspectorPaneHost host, QWidget* parent = nullptr);

    // A kind of -1 (no cell chosen) adds kind 0.
    void addArticulation(int32_t kind);
    void changeArtPosition();
    void routeCommands(CommandRouter& router);

    ButtonMatrix* articulationOutlet() const { return m_kind; }
    ButtonMatrix* articulationPos() const { return m_position; }
    QSpinBox* articulationOffset() const { return m_offset; }

private:
    void finish();

    NotationCommands& m_commands;
    InspectorPaneHost m_host;
    ButtonMatrix* m_kind = nullptr;
    ButtonMatrix* m_position = nullptr;
    QSpinBox* m_offset = nullptr;
};

}  // namespace tessarel
