#pragma once

namespace tessarel {

// What the window side knows of a score's display, as menu validation reads
// it: a vertical ruler shown, several pages side by side
// (Controller::DisplayStates).
struct ScoreDisplayStates {
    bool verticalRuler = false;
    bool multiPage = false;
};

}  // namespace tessarel
