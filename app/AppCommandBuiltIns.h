#pragma once

#include <string_view>

#include "interaction/menus/CommandRouter.h"

namespace tessarel {

class Controller;

// The router's built-in commands: those that need nothing but the main score,
// its selection and the controller's own state, run through the controller's
// actions.
class AppCommandBuiltIns : public CommandRouter::BuiltIns {
public:
    explicit AppCommandBuiltIns(Controller& controller);

    bool contains(std::string_view command) const override;
    bool hasMainScore() const override;
    void run(std::string_view command, const CommandRouter::Call& call) override;

private:
    Controller& m_controller;
};

}  // namespace tessarel
