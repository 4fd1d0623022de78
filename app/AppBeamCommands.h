/*
 * Implements the panels' beam command interface on top of the application controller, storing
 * nothing but a reference to it.
 */
#pragma once

#include "views/panels/BeamCommands.h"

namespace tessarel {

class Controller;

// The beam commands, run by the controller's beam actions.
class AppBeamCommands final : public BeamCommands {
public:
    explicit AppBeamCommands(Controller& controller) : m_controller(controller) { }

    void extendBeam(int32_t tag) override;
    void clearExtendBeam() override;
    void setBeamFlag(int32_t tag) override;
    void clearBeamFlag() override;
    void createTremoloBeam(int32_t tremoloMatrixTag) override;
    void clearTremoloBeam() override;
    void showDurationBar() override;

private:
    // Not owned: the controller must outlive this object.
    Controller& m_controller;
};

}  // namespace tessarel
