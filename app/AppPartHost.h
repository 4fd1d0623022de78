#pragma once

#include "views/panels/PartHost.h"

namespace tessarel {

class Controller;
class PartActions;

// The part clean-up panel's actions, handed to the application controller's
// part actions, which keep the panel's choice.
class AppPartHost final : public PartHost {
public:
    explicit AppPartHost(Controller& controller) : m_controller(controller) { }

    int32_t whichVoice() const override;
    void setWhichVoice(int32_t which) override;
    void removeOtherVoices() override;
    void convertToVoice1() override;
    void removeVoice2() override;
    void removeVoice3() override;
    void transferToStaffAbove() override;
    void transferToStaffBelow() override;

private:
    // Made on the controller's first use, once the documents are known.
    PartActions& actions() const;

    Controller& m_controller;
};

}  // namespace tessarel
