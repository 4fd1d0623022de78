#pragma once

#include "views/panels/LayoutHost.h"

namespace tessarel {

class Controller;

// The measures pane's and the staff spacing panel's actions, handed to the
// application controller's layout actions and spacing table.
class AppLayoutHost final : public LayoutHost {
public:
    explicit AppLayoutHost(Controller& controller) : m_controller(controller) { }

    void formatPage() override;
    void formatSystem() override;
    void formatMeasures() override;
    void wrapForward() override;
    void wrapBackward() override;
    void doMeasuresInSystem(int32_t scope, int32_t count) override;
    void doSystemsOnPage(int32_t count, bool centre) override;
    void wrapSysForward(bool centre) override;
    void wrapSysBackward(bool centre) override;
    void setThisPageOnly(int32_t tag) override;

    const StaffSpacingTable& staffSpacing() const override;
    void loadSpacing() override;
    bool setSpacing(const StaffSpacingTable::Cells& cells, int32_t how) override;

private:
    Controller& m_controller;
};

}  // namespace tessarel
