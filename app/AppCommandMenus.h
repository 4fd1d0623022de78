/*
 * Connects the menu interface to the application controller, so that menu tags are acted on and
 * validated in one place.
 */
#pragma once

#include "interaction/menus/CommandMenus.h"

namespace tessarel {

class Controller;

// The tagged menus' requests, answered by the controller.
class AppCommandMenus : public CommandMenus {
public:
    explicit AppCommandMenus(Controller& controller)
        : m_controller(controller)
    {
    }

    void setMainWindowScore(ScoreView* score) override;
    void doMenuWith(int32_t tag) override;
    bool validateMenuItem(int32_t tag, MenuCommandTable::Titles* titles) const override;

private:
    // Not owned: the controller must outlive this object.
    Controller& m_controller;
};

}  // namespace tessarel
