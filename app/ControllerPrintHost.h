#pragma once

#include "interaction/print/PrintHost.h"

namespace tessarel {

class Controller;

// The application controller as the print canvas sees it: the page-setup
// accessory's page position and offsets (in points, from the preferences'
// unit) and the control-point display of the preferences.
class ControllerPrintHost : public PrintHost {
public:
    explicit ControllerPrintHost(Controller& controller)
        : m_controller(controller)
    {
    }
    int32_t pagePosition() const override;
    float evenMarginOffset() const override;
    float oddMarginOffset() const override;
    bool cPOn() const override;
    void setCPState(bool on) override;

private:
    Controller& m_controller;
};

}  // namespace tessarel
