#pragma once

#include <functional>

class QMenu;

namespace tessarel {

class CommandMenus;
class Controller;
class ScoreWindow;

// The Notes menu of a score window: the notation actions on the window's
// selection (noteheads, dots, stems, ties, beams, slurs, accidental display,
// ledger lines, text size, drawing order), the transposition by the panel's
// interval and the transposition panel itself. Each item makes the window's
// score the main score, runs the controller's action and refreshes the window.
// The transposition panel is made on first use and kept by the window.
// `changed` runs after each item (the window side brings its Edit menu's
// Undo and Redo up to date there).
// The tagged items run through `menus`.
void buildNotesMenu(QMenu& menu, ScoreWindow& window, Controller& controller, CommandMenus& menus,
    std::function<void()> changed = {});

}  // namespace tessarel
