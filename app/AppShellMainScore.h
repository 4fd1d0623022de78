#pragma once

#include "views/ShellMainScore.h"

namespace tessarel {

class Controller;

// The controller's main score and main window.
class AppShellMainScore : public ShellMainScore {
public:
    explicit AppShellMainScore(Controller& controller)
        : m_controller(controller)
    {
    }

    ScoreView* mainScore() const override;
    void activateMainWindow() override;

private:
    Controller& m_controller;
};

}  // namespace tessarel
