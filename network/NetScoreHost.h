#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessarel {

class ScoreView;

// What a score OM sends over the network needs of the application: the score
// of that title (open, in the OM folder, or new), its window in front, and
// what becomes of it once rebuilt or when the transfer is refused. A peer may
// write to disk only the files of scores made for it; a score the user has
// open keeps the change in memory, and the user saves it or not.
class NetScoreHost {
public:
    virtual ~NetScoreHost() = default;
    // None, with the reason, when no score of that name can be found or made.
    // A score made here is not written until keepScore.
    virtual ScoreView* findScoreWithName(std::string_view name, int32_t staffCount, std::string* error) = 0;
    virtual void bringScoreToFront(ScoreView& score) = 0;
    // The rebuilt score: a score made for a peer is saved to its file, any
    // other is marked changed. False with the reason when a save failed.
    virtual bool keepScore(ScoreView& score, std::string* error) = 0;
    // The transfer into the score was refused: a score made for it goes,
    // leaving no file (true: the score is gone); any other stays as it is.
    virtual bool dropScore(ScoreView& score) = 0;
};

} // namespace tessarel
