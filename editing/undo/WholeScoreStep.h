#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/core/ModelFwd.h"

namespace tessarel {

class ScoreView;
class UndoRecord;

// A change to the score's structure (pages, systems, staves, keys, barlines,
// braces) kept for undo as the whole document: made as the change begins, it
// reads a copy of the score from the score's own bytes and gives the score
// the copy, the selection following, so the change runs on the copy and the
// document found stays untouched. Finished, when the change left other bytes,
// it leaves one undo step, named `title`, that trades the two documents back
// and forth (Undoer::recordWholeScore); otherwise the score takes back the
// document it found. A step not finished by hand finishes as it goes. The
// score's pages, measures and objects change hands as the step begins: it is
// taken around a command by whoever runs it for the user (an app action or a
// menu route), which holds no object of the score across it.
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
    // The document the change found, while the score holds the copy.
    std::unique_ptr<ScoreView> m_found;
    std::vector<std::shared_ptr<LMImage>> m_selection;
    const UndoRecord* m_newestBefore = nullptr;
    int32_t m_droppedBefore = 0;
    bool m_finished = false;
};

}  // namespace tessarel
