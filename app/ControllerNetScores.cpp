#include "app/ControllerNetScores.h"

#include "app/Controller.h"
#include "app/DocumentController.h"
#include "document/ScoreView.h"

#include <filesystem>

namespace tessarel {

ScoreView* ControllerNetScores::findScoreWithName(std::string_view name, int32_t staffCount, std::string* error)
{
    return m_controller.findScoreWithName(name, staffCount, error);
}

void ControllerNetScores::bringScoreToFront(ScoreView& score)
{
    m_controller.setMainWindowScore(&score);
}

bool ControllerNetScores::saveScore(ScoreView& score, std::string* error)
{
    const std::filesystem::path own = score.scoreName();
    if (!score.hasPath() || own.extension() != ".qv") {
        if (error)
            *error = "the score has no file of its own";
        return false;
    }
    if (!m_documents.saveTessarel(score, own)) {
        if (error)
            *error = "it could not be written to " + own.string();
        return false;
    }
    return true;
}

} // namespace tessarel
