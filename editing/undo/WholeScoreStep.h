#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessarel {

class ScoreView;

// A change to the score's structure (pages, systems, staves, keys, barlines,
// braces) kept for undo as the whole score: made as the change begins, it
// takes the score's file bytes; finished, when the change left other bytes,
// it leaves one undo step, named `title`, that trades the whole score back
// and forth (Undoer::recordWholeScore). A step not finished by hand finishes
// as it goes.
class WholeScoreStep {
public:
    WholeScoreStep(ScoreView& score, std::string title);
    ~WholeScoreStep();
    WholeScoreStep(const WholeScoreStep&) = delete;
    WholeScoreStep& operator=(const WholeScoreStep&) = delete;

    // Answers whether the change changed the score (and so left a step).
    bool finish();

private:
    ScoreView& m_score;
    std::string m_title;
    std::vector<uint8_t> m_before;
    bool m_finished = false;
};

}  // namespace tessarel
