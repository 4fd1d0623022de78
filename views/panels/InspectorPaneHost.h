#pragma once

#include <functional>

namespace tessarel {

class Chooser;
class EditCommands;

// What a control pane reaches of the main score's window: its entry chooser
// (articulations and new graphics take their look from it), its clipboard
// commands with the window's marks and cursor handed over (fills, shifts),
// and the redraw after an action. Each answers nothing without a main window.
struct InspectorPaneHost {
    std::function<Chooser*()> chooser;
    std::function<EditCommands*()> editCommands;
    std::function<void()> done;
};

}  // namespace tessarel
