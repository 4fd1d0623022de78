#pragma once

class QMenu;

namespace tessarel {

class BeamCommands;
class NotationMainScore;
class RhythmCommands;
class ScoreWindow;

// What the Rhythm menu acts on: the rhythm and beam commands, and the main
// score each item makes the window's score first.
struct RhythmMenuTargets {
    RhythmCommands& rhythm;
    BeamCommands& beams;
    NotationMainScore& mainScore;
};

// The Rhythm menu of a score window: the selection moved to another voice or
// staff, gathered into a chord, its values halved or doubled, notes and rests
// exchanged, rests and tuplets taken away, graphic notes made and unmade,
// tuplet brackets straightened, and the tuplet panel shown. Each item makes
// the window's score the main score, runs the rhythm or beam command (its own
// undo step) and redraws the window. Items are enabled only while the window
// has a score.
void buildRhythmMenu(QMenu& menu, ScoreWindow& window, RhythmMenuTargets targets);

}  // namespace tessarel
