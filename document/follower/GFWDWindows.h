#pragma once

#include <cstdint>

namespace tessarel {

class ScoreView;

// The editor windows that group and loop texts open at their library buttons,
// as the score's display moves under them.
class GFWDWindows {
public:
    // After the pages scroll, every open window goes back to its button.
    static void checkGFWDInScroll(const ScoreView& score);
    // Leaving a page's texts closes the windows of the group and loop texts
    // on it, each keeping its code.
    static void deselectTextOnPage(const ScoreView& score, int32_t page);
};

}  // namespace tessarel
