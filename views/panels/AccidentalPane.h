#pragma once

#include <QWidget>

#include <cstdint>

#include "views/panels/InspectorPaneHost.h"

namespace tessarel {

class ButtonMatrix;
class CommandRouter;
class NotationCommands;

// The control inspector's accidentals pane: an accidental cell (accidentalOutlet,
// double flat to double sharp, or the key's) put on the main score's selected
// notes at once, and the display commands beside it: forced, unforced, sharps
// or flats forced, shown, hidden, bracketed, ficta, moved a column away or
// nearer, and the enharmonic spellings up and down.
class AccidentalPane : public QWidget {
    Q_OBJECT
public:
    AccidentalPane(NotationCommands& commands, InspectorPaneHost host, QWidget* parent = nullptr);

    // The cell's tag is the accidental code itself.
    void addThisAccidental(int32_t tag);
    void routeCommands(CommandRouter& router);

    ButtonMatrix* accidentalOutlet() const { return m_accidental; }

private:
    void finish();

    NotationCommands& m_commands;
    InspectorPaneHost m_host;
    ButtonMatrix* m_accidental = nullptr;
};

}  // namespace tessarel
