/*
 * Hands part clean-up commands to the controller's part actions, all by way of actions().
 */
#include "app/AppPartHost.h"

#include "app/Controller.h"
#include "app/PartActions.h"

namespace tessarel {

PartActions& AppPartHost::actions() const { return m_controller.partActions(); }

// The choice lives in the public field whichVoicePopup and not in this object, so adapters on the
// same controller share it. The setter stores the number without a range check.
int32_t AppPartHost::whichVoice() const { return actions().whichVoicePopup; }
void AppPartHost::setWhichVoice(int32_t which) { actions().whichVoicePopup = which; }
void AppPartHost::removeOtherVoices() { actions().removeOtherVoices(); }
void AppPartHost::convertToVoice1() { actions().convertToVoice1(); }
void AppPartHost::removeVoice2() { actions().removeVoice2(); }
void AppPartHost::removeVoice3() { actions().removeVoice3(); }
void AppPartHost::transferToStaffAbove() { actions().transferToStaffAbove(); }
void AppPartHost::transferToStaffBelow() { actions().transferToStaffBelow(); }

}  // namespace tessarel
