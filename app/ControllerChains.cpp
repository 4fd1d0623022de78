/*
 * Connects the controller to the audio chain and passes sound changes on to the track drawers of
 * the open scores. The chain is reached through audioSystem, which prepares the chains and the
 * editor windows before anyone uses it; editSynthClicked builds on that. The refresh calls walk
 * the whole document list, while setAllDLSPatches touches only the main score.
 */
#include "app/Controller.h"

#include "app/DocumentController.h"

#include "devices/AUEditController.h"
#include "devices/AudioSystem.h"
#include "devices/DLSController.h"
#include "document/score/ScoreView.h"
#include "document/playback/Player.h"
#include "document/playback/TrackDrawer.h"

namespace tessarel {

AudioSystem* Controller::audioSystem()
{
    if (dlsController() == nullptr)
        return nullptr;
    // The chains are built from the defaults before slot 0 is asked for, so the lookup comes after
    // they exist.
    m_dlsController->ensureAudioUnitChains(m_defaults);
    AudioSystem* chain = m_dlsController->audioSystemAt(0);
    // Repeated on each call, so windows set after an earlier call still reach the chain.
    if (chain != nullptr && m_chainEditorWindows != nullptr)
        chain->setEditorWindows(m_chainEditorWindows);
    return chain;
}

AUEditController* Controller::editSynthClicked()
{
    AudioSystem* chain = audioSystem();
    return chain != nullptr ? chain->editClicked(AudioSystem::synthSlot) : nullptr;
}

void Controller::reloadAllInstrumentTables()
{
    if (m_documents == nullptr)
        return;
    for (const auto& document : m_documents->documents())
        document->score->trackDrawer().reloadInstrumentTable();
}

void Controller::soundStarted()
{
    if (m_documents == nullptr)
        return;
    for (const auto& document : m_documents->documents())
        document->score->trackDrawer().transferMidiSettings();
}

void Controller::updateDLSAndAUTracks()
{
    if (m_documents == nullptr)
        return;
    for (const auto& document : m_documents->documents())
        document->score->trackDrawer().updateDLSAndAUTracks();
}

void Controller::sendPatch(Player& player) const
{
    player.sendMidiPatchTo(m_patchDrawer.patchNumber, m_patchDrawer.patchBank, m_patchDrawer.patchChannel);
}

void Controller::setAllDLSPatches(int32_t program)
{
    if (ScoreView* main = scoreView())
        main->trackDrawer().setAllDLSPatches(program);
}

}  // namespace tessarel
