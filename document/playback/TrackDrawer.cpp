/*
 * Keeps a score's track rows, its drawers and the sound library in step. Stored settings come in
 * through localTransferMidiSettings, which fills the table, enables and labels the rows and then
 * selects their programs; localLoadMidiSettings carries the table back. Device numbers steer the
 * selection: 2 to 7 become sampler modules 0 to 5, and 8 to 13 become instrument chains 0 to 5.
 * The instrument drawer works on the staff, channel and module set by chooseDLSPatch, and
 * m_selectedRow ties its table to updateInstrument. The library is looked up through soundLibrary
 * at each use, since it may appear late.
 */
#include "document/playback/TrackDrawer.h"

#include <algorithm>

#include "devices/AudioSystem.h"
#include "devices/DLSAudioSystem.h"
#include "devices/DLSController.h"
#include "document/ProgramServices.h"
#include "document/score/ScoreView.h"
#include "document/files/ScoreDocumentFields.h"
#include "document/playback/StaffRouting.h"
#include "document/playback/TrackTable.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "playback/PerformanceDevices.h"

namespace tessarel {

TrackDrawer::TrackDrawer(ScoreView& score, TrackTable& tracks, DLSController* sound)
    : m_score(score), m_tracks(tracks), m_sound(sound), m_instruments(sound != nullptr ? sound->dlsAudioSystemAt(0) : nullptr)
{
}

// A library found through the score is not kept in m_sound, so each call asks the score again and
// notices one made after this drawer. Callers must handle a null answer.
DLSController* TrackDrawer::soundLibrary()
{
    DLSController* sound = m_sound;
    if (sound == nullptr && m_score.controller() != nullptr)
        sound = m_score.controller()->dlsController();
    // The instrument table shows module 0 until a track asks for another.
    if (sound != nullptr && m_instruments.audioSystem() == nullptr)
        m_instruments.replaceAudioSystem(sound->dlsAudioSystemAt(0));
    return sound;
}

void TrackDrawer::connectDLSInstrument()
{
    // Called for its side effect: an empty instrument table gets module 0 if a library exists.
    soundLibrary();
}

// ---- Selecting programs ----

void TrackDrawer::selectInstrumentWithPatchNumOnChannelInModule(int32_t program, int32_t bank, int32_t channel, int32_t module)
{
    DLSController* sound = soundLibrary();
    if (sound == nullptr)
        return;
    // Modules 1 to 5 are taken as they are and other numbers fall back to 0 for this lookup; a
    // negative module is turned away below, before anything is selected.
    DLSAudioSystem* target = sound->dlsAudioSystemAt(module >= 1 && module <= 5 ? module : 0);
    // The row index belongs to the table about to be replaced. Kept, it would make a later
    // updateInstrument pick an instrument by another module's index.
    m_selectedRow = -1;
    if (module < 0 || target == nullptr)
        return;
    m_instruments.replaceAudioSystem(sound->dlsAudioSystemAt(module >= 6 ? 0 : module));
    const int32_t highest = target->highestPatchNumber();
    // Programs count from 1 but ids from 0, with the bank above the low byte: program 5 in bank 2
    // gives 4 + 2 × 256 = 516. If the highest program is 128, program 129 gives a low part of 0.
    const int32_t low = program > highest ? 0 : program - 1;
    const int32_t id = low + (bank > 0 ? bank * 256 : 0);
    // Channels count from 1 here and from 0 in this call, so channel 10 is passed as 9.
    target->setInstrumentForChannel(static_cast<uint32_t>(id), channel - 1);
}

std::string TrackDrawer::instrumentNameOnChannelInModule(int32_t channel, int32_t module)
{
    DLSController* sound = soundLibrary();
    return sound != nullptr ? sound->instrumentNameOnChannelInModule(channel, module) : std::string();
}

// Program, bank and channel go on unchanged, unlike the module path, which builds an id counted
// from 0. A missing library or chain makes the call do nothing.
void TrackDrawer::auSelectInstrumentWithPatchNumOnChannel(int32_t chain, int32_t program, int32_t bank, int32_t channel)
{
    DLSController* sound = soundLibrary();
    if (AudioSystem* target = sound != nullptr ? sound->audioSystemAt(chain) : nullptr)
        target->auSelectInstrumentWithPatchNumOnChannel(program, bank, channel);
}

std::string TrackDrawer::auInstrumentNameOnChannel(int32_t chain, int32_t channel)
{
    DLSController* sound = soundLibrary();
    AudioSystem* target = sound != nullptr ? sound->audioSystemAt(chain) : nullptr;
    return target != nullptr ? target->auInstrumentNameOnChannel(channel) : std::string();
}

std::string TrackDrawer::getSynthName(int32_t chain)
{
    DLSController* sound = soundLibrary();
    AudioSystem* target = sound != nullptr ? sound->audioSystemAt(chain) : nullptr;
    return target != nullptr ? target->getSynthName() : std::string();
}

// ---- Tracks on their devices ----

void TrackDrawer::selectOnDevice(int32_t track, int32_t device, int32_t program)
{
    TrackTable::Track& row = m_tracks.track(track);
    // The checked channel is also written back to the row, so the row, the selection and the name
    // lookup agree on one channel.
    const int32_t channel = m_tracks.retrieveAndCheckChannel(track);
    if (device >= 2 && device <= 7) {
        selectInstrumentWithPatchNumOnChannelInModule(program, row.soundBank, channel, device - 2);
        // Asked for after the selection, because the name is looked up by channel and not by
        // program.
        row.instrumentText = instrumentNameOnChannelInModule(channel, device - 2);
        row.synthText = "DLSMusicDevice";
    } else if (device >= 8 && device <= 13) {
        // Device 8 is chain 0 and device 13 is chain 5. Devices outside 2 to 13 match neither
        // branch and leave the row's texts alone.
        auSelectInstrumentWithPatchNumOnChannel(device - 8, program, row.soundBank, channel);
        row.instrumentText = auInstrumentNameOnChannel(device - 8, channel);
        row.synthText = getSynthName(device - 8);
    }
}

void TrackDrawer::reselectEnabledTracksOn(int32_t first, int32_t last)
{
    // Without a library the name lookups would answer empty strings and wipe the rows' texts, so
    // no row is touched.
    if (soundLibrary() == nullptr)
        return;
    for (int32_t track = 0; track < TrackTable::tracks; ++track) {
        // Reads the table's current device, so a pop-up choice counts here before it is written to
        // the score.
        const int32_t device = m_tracks.soundMessageOnTrack(track);
        if (m_tracks.track(track).enabled && device >= first && device <= last)
            selectOnDevice(track, device, m_tracks.track(track).program);
    }
}

void TrackDrawer::updateAllDLSTracks()
{
    reselectEnabledTracksOn(2, 7);
}

void TrackDrawer::updateAllTracks()
{
    // Takes in the chain devices 8 to 13 only; rows on sampler modules are handled by
    // updateAllDLSTracks.
    reselectEnabledTracksOn(8, 13);
}

void TrackDrawer::setAllDLSPatches(int32_t program)
{
    DLSController* sound = soundLibrary();
    if (sound == nullptr)
        return;
    for (int32_t track = 0; track < TrackTable::tracks; ++track) {
        // The device comes from the score's stored settings, so a pop-up choice not yet written by
        // localLoadMidiSettings does not count here. Disabled tracks are included.
        const int32_t device = StaffRouting::outputDeviceOnStaff(m_score, track);
        if (device < 2 || device > 7)
            continue;
        const int32_t channel = m_tracks.retrieveAndCheckChannel(track);
        // The module turns the program into its own instrument number, which is both selected and
        // kept in the row, so tracks on different modules may end with different programs.
        const int32_t number = sound->instrumentNumberAtPatchInModule(program, device - 2);
        TrackTable::Track& row = m_tracks.track(track);
        selectInstrumentWithPatchNumOnChannelInModule(number, 0, channel, device - 2);
        row.instrumentText = instrumentNameOnChannelInModule(channel, device - 2);
        row.program = number;
        row.synthText = "DLSMusicDevice";
    }
}

void TrackDrawer::setPatch(int32_t track)
{
    if (track < 0 || track >= TrackTable::tracks)
        return;
    TrackTable::Track& row = m_tracks.track(track);
    // The device is the stored one, while program, bank letter and channel come from the table. A
    // changed device must be written to the score before it is seen here.
    const int32_t device = StaffRouting::outputDeviceOnStaff(m_score, track);
    const auto numbered = [](const char* lead, int32_t value) { return std::string(lead) + std::to_string(value); };
    switch (device) {
    case 0:
        row.instrumentText = numbered("Patch ", row.program);
        row.synthText = "Midi Bank " + row.bankLetter;
        break;
    case 1:
        row.instrumentText.clear();
        row.synthText = "Default Synth";
        break;
    case 14:
        row.instrumentText = numbered("Audio ", m_tracks.retrieveAndCheckChannel(track));
        row.synthText = "Audio Track";
        break;
    case 15:
        row.instrumentText = numbered("Network ", row.networkChannel);
        row.synthText = "Network Track";
        break;
    case 16:
        row.instrumentText = "Contimbre";
        row.synthText = "ePlayer";
        break;
    case 17:
        row.instrumentText = "No Patch";
        row.synthText = "No Output";
        break;
    // Devices 2 to 13 arrive here, the ones whose names have to come from the sound library.
    default: selectOnDevice(track, device, row.program); break;
    }
}

void TrackDrawer::transferMidiSettings()
{
    DLSController* sound = soundLibrary();
    if (sound == nullptr)
        return;
    // The banks come first, because the programs selected by updateDLSAndAUTracks are looked up in
    // what the modules hold at that moment.
    sound->checkSoundFonts(m_score.fields().soundFontArray);
    sound->updateInstrumentDisplay();
    updateDLSAndAUTracks();
}

void TrackDrawer::localTransferMidiSettings()
{
    m_tracks.localTransferMidiSettings(m_score.fields());
    // From here on the table mirrors the score, which is what lets localLoadMidiSettings write it
    // back.
    m_holdsScoreTracks = true;
    // The argument is one more than the number of tracks wanted: 4 staves pass 5 and enable tracks
    // 0 to 3. This must come before transferMidiSettings, which skips disabled rows.
    enableTracks(std::min(m_score.totalNumberOfStaves(), TrackTable::tracks) + 1);
    loadTrackLabels();
    transferMidiSettings();
}

void TrackDrawer::localLoadMidiSettings()
{
    if (!m_holdsScoreTracks)
        return;
    // The protocol passed in is the one already in the fields, so writing the table back leaves it
    // as it was.
    m_tracks.localLoadMidiSettings(m_score.fields(), m_score.fields().whichMessageProtocol);
}

// ---- Track drawer ----

std::vector<int32_t> TrackDrawer::enableTracks(int32_t n)
{
    std::vector<int32_t> touched;
    for (int32_t track = TrackTable::tracks - 1; track >= 0; --track) {
        const bool enabled = track < n - 1;
        TrackTable::Track& row = m_tracks.track(track);
        // Rows already in the right state are skipped, so the answer holds real changes only:
        // going from 2 enabled tracks to 4 answers 3, then 2.
        if (row.enabled == enabled)
            continue;
        row.enabled = enabled;
        touched.push_back(track);
    }
    // The score takes the plain count of enabled tracks; an n of 0 is held to 0 instead of
    // becoming -1.
    m_score.enableTracks(std::max(n - 1, 0));
    return touched;
}

void TrackDrawer::clearMuteButtons()
{
    // The staff count comes from the voice list, and the division drops an incomplete group of
    // voices at its end.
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

// A second text also leads the label of the next staff. Main texts "I", "II" and "III" with a
// second text "A" on the first staff only give "A I", "A II" and "III".
void TrackDrawer::loadTrackLabels()
{
    const System* first = m_score.findSystemFromMeasure(0);
    const int32_t staves = std::min(m_score.totalNumberOfStaves(), TrackTable::tracks);
    std::string previousSecond;
    for (int32_t staff = 0; staff < staves; ++staff) {
        // A missing system or staff counts as empty texts, which also ends the carry-over to the
        // staff after it.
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

int32_t TrackDrawer::activeModule()
{
    DLSController* sound = soundLibrary();
    const int32_t active = sound != nullptr ? sound->activeDLS() : 0;
    // A shown module outside 0 to 5 reads as module 0, so the result is a usable module number
    // even without a library.
    return active >= 1 && active <= 5 ? active : 0;
}

void TrackDrawer::chooseDLSPatch(int32_t track)
{
    if (track < 0 || track >= TrackTable::tracks)
        return;
    // Staff, channel and module are set before the display switches, because the switch can run
    // updateInstrument, which writes to this staff's row and selects on this channel.
    m_whichDLSStaff = track;
    m_whichDLSChannel = m_tracks.retrieveAndCheckChannel(track);
    // Device 4 gives module 2; device 0 gives -2, which the next line turns into module 0.
    const int32_t module = m_tracks.soundMessageOnTrack(track) - 2;
    m_whichDLSModule = module >= 0 && module <= 5 ? module : 0;
    switchDisplayToModuleWithPatch(m_whichDLSModule, m_tracks.track(track).program);
    m_trackDrawer = DrawerState::closed;
    m_dlsDrawer = DrawerState::open;
}

void TrackDrawer::switchDisplayToModule(int32_t module)
{
    DLSController* sound = soundLibrary();
    if (sound == nullptr || module == sound->activeDLS())
        return;
    // With no row selected, updateInstrument below returns at once, so merely looking at another
    // module does not change the track.
    m_selectedRow = -1;
    if (module >= 0 && module <= 5)
        m_instruments.replaceAudioSystem(sound->dlsAudioSystemAt(module));
    sound->setActiveDLS(module);
    updateInstrument();
}

void TrackDrawer::switchDisplayToModuleWithPatch(int32_t module, int32_t program)
{
    DLSController* sound = soundLibrary();
    // The module shown is shared by every score; one already shown keeps its selection.
    if (sound == nullptr || module == sound->activeDLS())
        return;
    m_selectedRow = -1;
    if (module >= 0 && module <= 5)
        m_instruments.replaceAudioSystem(sound->dlsAudioSystemAt(module));
    // Must come before updateInstrument, which takes its module from activeDLS and would otherwise
    // look the new row up in the old module.
    sound->setActiveDLS(module);
    // An empty table leaves no row selected, and the track then keeps its instrument.
    if (m_instruments.numberOfRows() > 0)
        m_selectedRow = m_instruments.findPatchNumber(program);
    updateInstrument();
}

void TrackDrawer::selectRow(int32_t row)
{
    // A row outside the table becomes -1, which clears the selection and leaves the track as it
    // is.
    m_selectedRow = row >= 0 && row < m_instruments.numberOfRows() ? row : -1;
    updateInstrument();
}

void TrackDrawer::updateInstrument()
{
    DLSController* sound = soundLibrary();
    if (sound == nullptr || m_selectedRow < 0)
        return;
    DLSAudioSystem* module = sound->dlsAudioSystemAt(activeModule());
    if (module == nullptr)
        return;
    const uint32_t id = module->instrumentIDAtIndex(m_selectedRow);
    updateMIDIDetails();
    // The id was read before the row was updated, so the track and its channel receive the same
    // instrument.
    module->setInstrumentForChannel(id, m_whichDLSChannel - 1);
}

void TrackDrawer::updateMIDIDetails()
{
    DLSController* sound = soundLibrary();
    if (sound == nullptr || m_selectedRow < 0)
        return;
    const int32_t active = sound->activeDLS();
    // Stricter than updateInstrument, which reads a shown module outside 0 to 5 as module 0; here
    // the track's row is left alone.
    if (active < 0 || active > 5)
        return;
    DLSAudioSystem* module = sound->dlsAudioSystemAt(active);
    const uint32_t id = module->instrumentIDAtIndex(m_selectedRow);
    const DLSAudioSystem::BankAndProgram pair = DLSAudioSystem::instrumentIDToInstrumentRB(id);
    // passDLSInstrument writes to the row named by the table's whichDLSStaff, so this must be set
    // first or another track would take the instrument.
    m_tracks.whichDLSStaff = m_whichDLSStaff;
    // The low byte of the program is moved to counting from 1, so 0 enters the row as 1. Selecting
    // it later takes the 1 off again.
    m_tracks.passDLSInstrument((pair.program & 0xFF) + 1, pair.bank & 0xFF, module->nameOfInstrument(id));
}

void TrackDrawer::takeDLSKeyFrom(int32_t tag, int32_t value, bool pressed)
{
    DLSController* sound = soundLibrary();
    if (sound == nullptr)
        return;
    // Each octave view covers 12 keys upwards from lowestKey: tag 2 and value 4 give 4 + 24 + 36 =
    // 64.
    const int32_t key = value + 12 * tag + lowestKey;
    const int32_t channel = std::clamp(m_whichDLSChannel, 1, 16);
    // A release passes only the channel and module, so the key matters for presses alone.
    if (pressed)
        sound->playScreenNoteInModule(key, 100, channel, m_whichDLSModule);
    else
        sound->lastNoteOffInModule(channel, m_whichDLSModule);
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
    // Selects the rows' programs again, so the module channels follow the table once the drawer is
    // closed.
    updateAllDLSTracks();
}

// ---- Network drawer ----

void TrackDrawer::setNetwork(NetworkOutput* network, std::function<void()> open, std::function<void()> close)
{
    // The output may be null and the two functions empty; the load methods test for this before
    // each use.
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
    // Connections are opened only once there is a path to send, and closed again after the
    // message.
    if (m_openConnections)
        m_openConnections();
    if (m_network != nullptr)
        m_network->setNetMessageOnChannel("loadPath " + path, k + 1);
    if (m_closeConnections)
        m_closeConnections();
}

void TrackDrawer::loadAllRemotePatches()
{
    // Opened once around the whole loop, so unlike in loadRemotePatch the connections open and
    // close even when every path is empty.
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
    // Works as a toggle. Closing the panel this way does not bring back the drawers that opening
    // it closed.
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

std::string TrackDrawer::getFirstNetworkAddress() const
{
    return m_score.fields().ipAddress[0];
}

int32_t TrackDrawer::getFirstNetworkPort() const
{
    return m_score.fields().ipPort[0];
}

}  // namespace tessarel
