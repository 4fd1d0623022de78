#pragma once

#include "views/TaggedMenus.h"

class QMenu;
class QString;

namespace tessarel {

class CommandMenus;
class NotationCommands;
class NotationMainScore;
class NotationTransposition;
class ScoreWindow;
class Transposer;

// The Transpose item's title: the direction and the interval it moves the
// selection by ("Transpose Up Major 3"), or "Transpose..." before an interval
// is chosen, when it opens the transposition panel.
QString transposeItemTitle(const Transposer& transposer);

// What the Notes menu acts on: the notation commands, the main score (each
// item makes the window's score the main score first), the transposition the
// transposition panel sets and the tagged menus' commands its tagged items run.
struct NotesMenuTargets {
    NotationCommands& commands;
    NotationMainScore& mainScore;
    NotationTransposition& transposition;
    CommandMenus& menus;
};

// The Notes menu of a score window: the notation actions on the window's
// selection (noteheads, dots, stems, ties, beams, slurs, accidental display,
// ledger lines, text size, drawing order), the transposition by the panel's
// interval and the transposition panel itself. Each item makes the window's
// score the main score, runs the notation command and refreshes the window.
// The transposition panel is made on first use and kept by the window.
// Every item runs through `route`, the one road of the menu items.
void buildNotesMenu(QMenu& menu, ScoreWindow& window, NotesMenuTargets targets, MenuItemRoute route);

}  // namespace tessarel
