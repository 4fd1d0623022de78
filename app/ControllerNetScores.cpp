#include "app/ControllerNetScores.h"

#include "app/Controller.h"
#include "app/DocumentController.h"
#include "document/score/ScoreView.h"

#include <string>

namespace tessarel {

ScoreView* ControllerNetScores::findScoreWithName(std::string_view name, int32_t staffCount, std::string* error)
{
    // Scores closed since are no longer the peer's: another may take their place.
    std::erase_if(m_made, [this](const auto& entry) { return m_documents.documentOf(entry.first) == nullptr; });
    const Controller::NewNamedScore newScore =
        m_madeCount < maxMadeScores ? Controller::NewNamedScore::unsaved : Controller::NewNamedScore::refused;
    bool made = false;
    ScoreView* score = m_controller.findScoreWithName(name, staffCount, error, newScore, &made);
    if (score == nullptr && newScore == Controller::NewNamedScore::refused && error)
        *error = "no more than " + std::to_string(maxMadeScores) + " new scores are made for peers in one run";
    if (made) {
        m_made[score] = m_controller.omScorePath(name);
        ++m_madeCount;
    }
    return score;
}

void ControllerNetScores::bringScoreToFront(ScoreView& score)
{
    m_controller.setMainWindowScore(&score);
}

bool ControllerNetScores::keepScore(ScoreView& score, std::string* error)
{
    const auto made = m_made.find(&score);
    // Saved elsewhere since it was made: the user's file now.
    const bool peers = made != m_made.end() && (!score.hasPath() || score.scoreName() == made->second.string());
    if (!peers) {
        score.markChanged();
        return true;
    }
    if (!m_documents.saveTessarel(score, made->second)) {
        score.markChanged();
        if (error)
            *error = "it could not be written to " + made->second.string();
        return false;
    }
    return true;
}

bool ControllerNetScores::dropScore(ScoreView& score)
{
    const auto made = m_made.find(&score);
    // Only a score never written goes: its file was to be made by the transfer.
    if (made == m_made.end() || score.hasPath())
        return false;
    m_made.erase(made);
    --m_madeCount;
    m_controller.discardScore(score);
    return true;
}

} // namespace tessarel
