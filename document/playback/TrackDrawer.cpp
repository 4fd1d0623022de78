#include "document/playback/TrackDrawer.h"

#include <algorithm>

#include "devices/DLSAudioSystem.h"
#include "devices/DLSController.h"
#include "document/ScoreView.h"
#include "document/files/ScoreDocumentFields.h"
#include "document/playback/TrackTable.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "playback/PerformanceDevices.h"

namespace tessarel {

TrackDrawer::TrackDrawer(ScoreView& score, TrackTable& tracks, DLSController* sound)
    : m_score(score), m_tracks(tracks), m_sound(sound), m_instruments(sound != nullptr ? sound->dlsAudioSystemAt(0) : nullptr)
{
}

// ---- Track drawer ----

std::vector<int32_t> TrackDrawer::enableTracks(int32_t n)
{
    std::vector<int32_t> touched;
    for (int32_t track = TrackTable::tracks - 1; track >= 0; --track) {
        const bool enabled = track < n - 1;
        TrackTable::Track& row = m_tracks.track(track);
        if (row.enabled == enabled)
            continue;
        row.enabled = enabled;
        touched.push_back(track);
    }
    m_score.enableTracks(std::max(n - 1, 0));
    return touched;
}

void TrackDrawer::clearMuteButtons()
{
    const auto staves = static_cast<int32_t>(m_score.voices().size()) / ScoreView::voicesPerStaff;
    for (int32_t staff = 0; staff < staves; ++staff)
        m_score.setMuteTrackTo(staff, false);
}

void TrackDrawer::clearSoloButtons()
{
    const auto staves = static_cast<int32_t>(m_score.voices().size()) / ScoreView::voicesPerStaff;
    for (int32_t staff = 0; staff < staves; ++staff)
        m_score.setSoloTrackTo(staff, false);
}

void TrackDrawer::loadTrackLabels()
{
    const System* first = m_score.findSystemFromMeasure(0);
    const int32_t staves = std::min(m_score.totalNumberOfStaves(), TrackTable::tracks);
    std::string previousSecond;
    for (int32_t staff = 0; staff < staves; ++staff) {
        const LMStaff* object = first != nullptr ? first->findStaffObjIfPresentOrHiddenWithGNum(staff) : nullptr;
        const std::string main = object != nullptr ? object->mainString() : std::string();
        const std::string second = object != nullptr ? object->secondString() : std::string();
        std::string label;
        if (second.empty() && previousSecond.empty())
            label = main;
        else if (previousSecond.empty())
            label = second + " " + main;
        else if (second.empty())
            label = previousSecond + " " + main;
        else
            label = previousSecond + " " + second + " " + main;
        m_labels[static_cast<std::size_t>(staff)] = label;
        previousSecond = second;
    }
}

// ---- Instrument drawer ----

int32_t TrackDrawer::activeModule() const
{
    const int32_t active = m_sound != nullptr ? m_sound->activeDLS() : 0;
    return active >= 1 && active <= 5 ? active : 0;
}

void TrackDrawer::chooseDLSPatch(int32_t track)
{
    if (track < 0 || track >= TrackTable::tracks)
        return;
    m_whichDLSStaff = track;
    m_whichDLSChannel = m_tracks.retrieveAndCheckChannel(track);
    const int32_t module = m_tracks.soundMessageOnTrack(track) - 2;
    m_whichDLSModule = module >= 0 && module <= 5 ? module : 0;
    switchDisplayToModuleWithPatch(m_whichDLSModule, m_tracks.track(track).program);
    m_trackDrawer = DrawerState::closed;
    m_dlsDrawer = DrawerState::open;
}

void TrackDrawer::switchDisplayToModule(int32_t module)
{
    if (m_sound == nullptr || module == m_sound->activeDLS())
        return;
    m_selectedRow = -1;
    if (module >= 0 && module <= 5)
        m_instruments.replaceAudioSystem(m_sound->dlsAudioSystemAt(module));
    m_sound->setActiveDLS(module);
    updateInstrument();
}

void TrackDrawer::switchDisplayToModuleWithPatch(int32_t module, int32_t program)
{
    if (m_sound == nullptr)
        return;
    // The module shown is shared by every score; one already shown keeps its selection.
    if (module == m_sound->activeDLS())
        return;
    m_selectedRow = -1;
    if (module >= 0 && module <= 5)
        m_instruments.replaceAudioSystem(m_sound->dlsAudioSystemAt(module));
    m_sound->setActiveDLS(module);
    if (m_instruments.numberOfRows() > 0)
        m_selectedRow = m_instruments.findPatchNumber(program);
    updateInstrument();
}

void TrackDrawer::selectRow(int32_t row)
{
    m_selectedRow = row >= 0 && row < m_instruments.numberOfRows() ? row : -1;
    updateInstrument();
}

void TrackDrawer::updateInstrument()
{
    if (m_sound == nullptr || m_selectedRow < 0)
        return;
    DLSAudioSystem* module = m_sound->dlsAudioSystemAt(activeModule());
    if (module == nullptr)
        return;
    const uint32_t id = module->instrumentIDAtIndex(m_selectedRow);
    updateMIDIDetails();
    module->setInstrumentForChannel(id, m_whichDLSChannel - 1);
}

void TrackDrawer::updateMIDIDetails()
{
    if (m_sound == nullptr || m_selectedRow < 0)
        return;
    const int32_t active = m_sound->activeDLS();
    if (active < 0 || active > 5)
        return;
    DLSAudioSystem* module = m_sound->dlsAudioSystemAt(active);
    const uint32_t id = module->instrumentIDAtIndex(m_selectedRow);
    const DLSAudioSystem::BankAndProgram pair = DLSAudioSystem::instrumentIDToInstrumentRB(id);
    m_tracks.whichDLSStaff = m_whichDLSStaff;
    m_tracks.passDLSInstrument((pair.program & 0xFF) + 1, pair.bank & 0xFF, module->nameOfInstrument(id));
}

void TrackDrawer::takeDLSKeyFrom(int32_t tag, int32_t value, bool pressed)
{
    if (m_sound == nullptr)
        return;
    const int32_t key = value + 12 * tag + lowestKey;
    const int32_t channel = std::clamp(m_whichDLSChannel, 1, 16);
    if (pressed)
        m_sound->playScreenNoteInModule(key, 100, channel, m_whichDLSModule);
    else
        m_sound->lastNoteOffInModule(channel, m_whichDLSModule);
}

void TrackDrawer::closeDLSDrawer()
{
    m_dlsDrawer = DrawerState::closed;
    m_trackDrawer = DrawerState::open;
}

void TrackDrawer::finishDLSDrawer()
{
    m_dlsDrawer = DrawerState::closed;
    m_trackDrawer = DrawerState::closed;
}

// ---- Network drawer ----

void TrackDrawer::setNetwork(NetworkOutput* network, std::function<void()> open, std::function<void()> close)
{
    m_network = network;
    m_openConnections = std::move(open);
    m_closeConnections = std::move(close);
}

void TrackDrawer::loadRemotePatch(int32_t k)
{
    if (k < 0 || k > 15)
        return;
    const std::string& path = m_score.fields().remotePath[static_cast<std::size_t>(k)];
    if (path.empty())
        return;
    if (m_openConnections)
        m_openConnections();
    if (m_network != nullptr)
        m_network->setNetMessageOnChannel("loadPath " + path, k + 1);
    if (m_closeConnections)
        m_closeConnections();
}

void TrackDrawer::loadAllRemotePatches()
{
    if (m_openConnections)
        m_openConnections();
    for (int32_t k = 0; k < 16; ++k) {
        const std::string& path = m_score.fields().remotePath[static_cast<std::size_t>(k)];
        if (!path.empty() && m_network != nullptr)
            m_network->setNetMessageOnChannel("loadPath " + path, k + 1);
    }
    if (m_closeConnections)
        m_closeConnections();
}

void TrackDrawer::showNetworkPanel()
{
    if (m_networkDrawer == DrawerState::open) {
        m_networkDrawer = DrawerState::closed;
        return;
    }
    m_networkDrawer = DrawerState::open;
    m_trackDrawer = DrawerState::closed;
    m_dlsDrawer = DrawerState::closed;
}

void TrackDrawer::closeNetworkPanel()
{
    m_networkDrawer = DrawerState::closed;
}

}  // namespace tessarel
