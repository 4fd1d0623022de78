#pragma once

#include "interaction/window/WindowRestoration.h"

namespace tessarel {

class ScoreView;

// A score of the last run's windows opened again, with the record that places
// its window (Controller::RestoredScore).
struct RestoredScore {
    ScoreView* score;
    RestorationRecord record;
};

}  // namespace tessarel
