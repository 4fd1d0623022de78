/*
 * Declares the panel's route to the transposer, which it can read but not modify directly.
 */
#pragma once

#include "views/panels/NotationTransposition.h"

namespace tessarel {

class Controller;

// The transposition panel's transposer, kept by the controller's notation
// actions.
class AppNotationTransposition final : public NotationTransposition {
public:
    explicit AppNotationTransposition(Controller& controller) : m_controller(controller) { }

    // Const access only: changes go through the calls below. Do not keep the reference beyond the
    // controller's life.
    const Transposer& transposer() const override;
    void calcIntervalString(int32_t index) override;
    void intervalFromKey(int32_t key, int32_t tag) override;
    void setTransposeDir(int32_t direction) override;
    void doTranspose() override;

private:
    Controller& m_controller;
};

}  // namespace tessarel
