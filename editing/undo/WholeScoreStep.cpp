#include "editing/undo/WholeScoreStep.h"

#include <utility>

#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "editing/undo/Undoer.h"

namespace tessarel {

WholeScoreStep::WholeScoreStep(ScoreView& score, std::string title)
    : m_score(score), m_title(std::move(title)), m_before(ScoreFile::encode(score, ScoreFile::Kind::Typed))
{
}

WholeScoreStep::~WholeScoreStep()
{
    if (!m_finished)
        finish();
}

bool WholeScoreStep::finish()
{
    if (m_finished)
        return false;
    m_finished = true;
    // A change that left every byte where it was (a scope that met nothing,
    // a question answered no) keeps the records before it.
    if (ScoreFile::encode(m_score, ScoreFile::Kind::Typed) == m_before)
        return false;
    Undoer& undoer = m_score.undoer();
    undoer.setQVScore(&m_score);
    undoer.recordWholeScore(std::move(m_before), m_title);
    return true;
}

}  // namespace tessarel
