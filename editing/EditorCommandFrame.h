#pragma once

#include <memory>
#include <span>

#include "model/core/ModelFwd.h"

namespace tessarel {

class ScoreView;

// The redraw frame of the selection commands: what the objects covered before
// the change and what they cover after it, marked for the next drawing pass.
class EditorCommandFrame {
public:
    // The bounds the objects cached when last drawn.
    static void eraseBefore(std::span<const std::shared_ptr<LMImage>> list, ScoreView& score);
    // The bounds computed afresh (a note's chord, beam group and slur with it),
    // kept as the objects' cached bounds.
    static void redrawAfter(std::span<const std::shared_ptr<LMImage>> list, ScoreView& score);
};

}  // namespace tessarel
