#include "app/Controller.h"

#include "devices/AUEditController.h"
#include "devices/AudioSystem.h"
#include "devices/DLSController.h"

namespace tessarel {

AudioSystem* Controller::audioSystem()
{
    if (m_dlsController == nullptr)
        return nullptr;
    m_dlsController->ensureAudioUnitChains(m_defaults);
    AudioSystem* chain = m_dlsController->audioSystemAt(0);
    if (chain != nullptr && m_chainEditorWindows != nullptr)
        chain->setEditorWindows(m_chainEditorWindows);
    return chain;
}

AUEditController* Controller::editSynthClicked()
{
    AudioSystem* chain = audioSystem();
    return chain != nullptr ? chain->editClicked(AudioSystem::synthSlot) : nullptr;
}

}  // namespace tessarel
