#pragma once

#include "views/panels/NotationLumoraTools.h"

namespace tessarel {

class Controller;

// The Lumora staff tools, run by the controller's notation actions.
class AppNotationLumoraTools final : public NotationLumoraTools {
public:
    explicit AppNotationLumoraTools(Controller& controller) : m_controller(controller) { }

    void doLMAccidental(int32_t tag) override;
    void doLMAccPos(int32_t tag) override;
    void addLMLedgers() override;
    void removeLMLedgers() override;
    void nextLMStaff() override;
    void previousLMStaff() override;
    void findClosestLMStaff() override;

private:
    Controller& m_controller;
};

}  // namespace tessarel
