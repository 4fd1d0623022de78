#pragma once

#include <cstdint>
#include <functional>

class QAbstractButton;
class QToolButton;
class QWidget;

namespace tessarel {

class Chooser;
class EditCommands;
class ScoreWindowControls;

// What a control pane reaches of the main score's window: its entry chooser
// (articulations and new graphics take their look from it), its clipboard
// commands with the window's marks and cursor handed over (fills, shifts),
// and the redraw after an action. Each answers nothing without a main window.
// A pane's hot buttons arm their code through `armHotButton`.
struct InspectorPaneHost {
    std::function<Chooser*()> chooser;
    std::function<EditCommands*()> editCommands;
    std::function<void()> done;
    std::function<void(int32_t, QAbstractButton*)> armHotButton;
    // The main window's own entry controls (its tuplet and note buttons).
    std::function<ScoreWindowControls*()> controls;

    // A small hot button beside a pane's command, named "hotButton<code>":
    // a click arms the code, so the hot key runs the command with the pane's
    // current choices.
    QToolButton* hotButton(int32_t code, QWidget* parent) const;
};

}  // namespace tessarel
