#pragma once

#include <cstdint>
#include <vector>

#include "editing/undo/KeptSystemLayout.h"

namespace tessarel {

class Score;
class System;

// The layout of the systems a menu command acts in, kept on the step it
// writes for the step's other side: before the command until the step is
// undone, after it then. Each run of the step gives the systems the places
// and areas they had on the side it goes back to (KeptSystemLayout), as
// undoing a command measures its notes afresh, which need not give what the
// score held: a member of a bracket measured over the bracket as the change
// left it, the inner stems of a beam group ended where the beam's own
// placement puts them rather than where the file had them.
class KeptStepLayout {
public:
    // The systems holding the measures (from 0), as they stand.
    static KeptStepLayout of(const Score& score, const std::vector<int32_t>& measures);
    // The same systems as they stand now, those still in the score.
    KeptStepLayout again(const Score& score) const;
    // Each kept system still in the score and holding the measures it held
    // takes its kept layout back; the keep is spent.
    void giveBack(const Score& score);
    bool empty() const { return m_systems.empty(); }

private:
    struct Kept {
        System* system = nullptr;
        int32_t firstMeasure = 0;
        int32_t lastMeasure = 0;
        KeptSystemLayout layout;
    };
    static bool standsIn(const Score& score, const System* system);
    std::vector<Kept> m_systems;
};

}  // namespace tessarel
