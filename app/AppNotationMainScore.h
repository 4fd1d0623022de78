#pragma once

#include "views/panels/NotationMainScore.h"

namespace tessarel {

class Controller;

// The main score as the controller answers it, and the editor of its
// notation actions.
class AppNotationMainScore final : public NotationMainScore {
public:
    explicit AppNotationMainScore(Controller& controller) : m_controller(controller) { }

    ScoreView* mainScore() const override;
    void activateMainWindow() override;
    void setMainWindowScore(ScoreView* score) override;
    Editor& editor() override;
    void setActivity(int activity) override;

private:
    Controller& m_controller;
};

}  // namespace tessarel
