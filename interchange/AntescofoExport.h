#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "interchange/AntescofoType.h"

namespace tessarel {

class LMNote;
class ScoreView;

// What one follower score export keeps beside its event lists while it runs:
// the actions, the action-data notes met, the score, the tempi with their
// times, the measure starts and the order the measures are walked in. Made
// anew for every export, so that nothing of one export leaks into the next.
struct AntescofoExport {
    using Events = std::vector<std::shared_ptr<AntescofoType>>;

    // Actions by start, those starting together from the highest yPos down.
    Events gfwdArray;
    // Notes of action groups, in collection order.
    std::vector<const LMNote*> gfwdNoteArray;
    const ScoreView* tempScore = nullptr;
    // Tempi in beats a minute and the times (in beats from the score's start)
    // they take effect at.
    std::vector<float> tempoList;
    std::vector<float> timeList;
    // 0, then the end of every measure in order.
    std::vector<float> measureList;
    // The measures in walking order; grows with the score.
    std::vector<int32_t> perfArray;

    void clearTempi();
    void clear();
};

}  // namespace tessarel
