#pragma once

#include "views/SetupHost.h"

namespace tessarel {

class Controller;

// The set-up dialog's requests, answered by the controller and its notation
// actions.
class AppSetupHost : public SetupHost {
public:
    explicit AppSetupHost(Controller& controller)
        : m_controller(controller)
    {
    }

    TimeSigViewModels& timeSigViews() override;
    const ScoreView* mainScore() const override;
    Preferences::FontChoice selectStaffFont() override;
    void changeFont(const Preferences::FontChoice& font) override;

private:
    Controller& m_controller;
};

}  // namespace tessarel
