/*
 * Forwards the print canvas's questions to the controller and its preferences, keeping no values
 * here, so a control-point state set through setCPState lands in the preferences that cPOn asks.
 */
#include "app/ControllerPrintHost.h"

#include "app/Controller.h"

namespace tessarel {

int32_t ControllerPrintHost::pagePosition() const
{
    return m_controller.pageLayout().pagePosition;
}

float ControllerPrintHost::evenMarginOffset() const
{
    return m_controller.evenMarginOffset();
}

float ControllerPrintHost::oddMarginOffset() const
{
    return m_controller.oddMarginOffset();
}

bool ControllerPrintHost::cPOn() const
{
    return m_controller.getPreferences().cPOn();
}

void ControllerPrintHost::setCPState(bool on)
{
    m_controller.getPreferences().setControlPointsOn(on);
}

}  // namespace tessarel
