#pragma once

#include "views/panels/EntryTuplets.h"

namespace tessarel {

class Controller;

// The tuplet buttons as the controller's entry state keeps them.
class AppEntryTuplets final : public EntryTuplets {
public:
    explicit AppEntryTuplets(Controller& controller) : m_controller(controller) { }

    bool tupletButton(int32_t tag) const override;
    void setTuplet(int32_t tag, bool state, ScoreWindowControls* window) override;
    void clearTuplets(ScoreWindowControls* window) override;
    void setTupletView(std::function<void()> show) override;

private:
    Controller& m_controller;
};

}  // namespace tessarel
