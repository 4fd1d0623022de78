#pragma once

#include "network/NetScoreHost.h"

namespace tessarel {

class Controller;
class DocumentController;

// The application's side of a score OM sends: the score found or made in the
// OM folder by the controller, made the main score, and saved to its own file
// (never through a save panel, as nobody asked for one).
class ControllerNetScores final : public NetScoreHost {
public:
    ControllerNetScores(Controller& controller, DocumentController& documents)
        : m_controller(controller)
        , m_documents(documents)
    {
    }

    ScoreView* findScoreWithName(std::string_view name, int32_t staffCount, std::string* error) override;
    void bringScoreToFront(ScoreView& score) override;
    bool saveScore(ScoreView& score, std::string* error) override;

private:
    Controller& m_controller;
    DocumentController& m_documents;
};

} // namespace tessarel
