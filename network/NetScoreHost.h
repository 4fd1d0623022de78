#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessarel {

class ScoreView;

// What a score OM sends over the network needs of the application: the score
// of that title (open, in the OM folder, or new), its window in front and
// its saving.
class NetScoreHost {
public:
    virtual ~NetScoreHost() = default;
    // None, with the reason, when no score of that name can be found or made.
    virtual ScoreView* findScoreWithName(std::string_view name, int32_t staffCount, std::string* error) = 0;
    virtual void bringScoreToFront(ScoreView& score) = 0;
    // Saves the score where it belongs; false with the reason.
    virtual bool saveScore(ScoreView& score, std::string* error) = 0;
};

} // namespace tessarel
