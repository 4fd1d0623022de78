#pragma once

#include "model/core/Score.h"

namespace tessarel {

class Preferences;

// What every layout pass works with: the settings it reads and the score whose
// pages, systems and spines it places. The score is the model's own interface,
// so a pass runs the same for a document and for a bare test score.
struct LayoutContext {
    const Preferences& preferences;
    Score& score;

    // The preferences in force for that score.
    static LayoutContext of(Score& score) { return {score.preferences(), score}; }
};

}  // namespace tessarel
