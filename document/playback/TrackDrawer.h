#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devices/InstrumentsDataSource.h"
#include "document/playback/TrackTable.h"

namespace tessarel {

class DLSController;
class NetworkOutput;
class ScoreView;
struct ScoreDocumentFields;

// A score window's playback drawers as the toolkit-free side keeps them: the
// track drawer's rows enabled and labelled by the score's staves, the
// instrument drawer (one sampler module's instrument table, the track being
// edited and the piano keys that try its instrument) and the network drawer's
// remote patches. It is also what the track table selects programs through:
// the sampler modules and instrument chains of the program's sound library.
// The views draw it; the sound controller, the network output and the score
// are not owned and outlive it. Main thread.
class TrackDrawer : public TrackSounds {
public:
    enum class DrawerState { closed = 0, opening = 1, open = 2, closing = 3 };
    static constexpr int32_t lowestKey = 36;

    // Without a sound controller of its own the drawer uses the one the
    // score's program services give, whenever it needs one (the program
    // makes its sound after the first scores may exist).
    TrackDrawer(ScoreView& score, TrackTable& tracks, DLSController* sound = nullptr);
    DLSController* soundLibrary();

    // ---- Selecting programs (the track table's sounds) ----
    // Program p (from 1; past the module's last program: its first) of bank
    // b on channel c of module m (6 and above: module 0), and the module
    // shown in the instrument table; a negative module selects nothing.
    void selectInstrumentWithPatchNumOnChannelInModule(int32_t program, int32_t bank, int32_t channel, int32_t module) override;
    std::string instrumentNameOnChannelInModule(int32_t channel, int32_t module) override;
    void auSelectInstrumentWithPatchNumOnChannel(int32_t chain, int32_t program, int32_t bank, int32_t channel) override;
    std::string auInstrumentNameOnChannel(int32_t chain, int32_t channel) override;
    std::string getSynthName(int32_t chain) override;

    // ---- Tracks on their devices ----
    // A track's pop-up choice, and Set All's device for every enabled track.
    void passSoundMessage(int32_t staff, int32_t code) { m_tracks.passSoundMessage(staff, code, this); }
    void clearSoundMessage(int32_t tag) { m_tracks.clearSoundMessage(tag, this); }
    // Every enabled track on a module or chain selects its program there
    // again, with its names in the device's colour.
    void updateDLSAndAUTracks() { m_tracks.updateDLSAndAUTracks(this); }
    // The same for the modules alone and the chains alone, names without colours.
    void updateAllDLSTracks();
    void updateAllTracks();
    // Every track stored on a module takes that module's instrument for the
    // program (the preferences' default instrument), with bank 0.
    void setAllDLSPatches(int32_t program);
    // One track's program selected again on its stored device.
    void setPatch(int32_t track);
    // After the sound settings change: the score's banks loaded into the
    // modules, then every track's program selected again.
    void transferMidiSettings();
    // After the score is read (and when it is first shown): the stored
    // arrays into the table, the score's staves enabled and labelled, the
    // devices refreshed.
    void localTransferMidiSettings();
    // The table into the stored arrays (before a performance is built and
    // before the score is archived); nothing until the table was filled from
    // them, so a score never shown keeps its arrays as they are.
    void localLoadMidiSettings();

    // ---- Track drawer ----
    // Tracks 0 to n - 2 enabled, the rest disabled; answers the tracks whose
    // state changed (visited from 79 down), the only ones touched.
    std::vector<int32_t> enableTracks(int32_t n);
    // Each staff's label from its main and second texts on the first system,
    // led by the second text of the staff before it.
    void loadTrackLabels();
    const std::string& trackLabel(int32_t track) const { return m_labels[static_cast<std::size_t>(track)]; }
    // Every staff's mute (solo) flag off, with its buttons on every page.
    void clearMuteButtons();
    void clearSoloButtons();

    // The octave of the instrument drawer's first key.
    static constexpr int32_t octave() { return 3; }

    // ---- Instrument drawer ----
    // The instrument table on sampler module 0 (once, when the score is set
    // up; without sound it waits for the first use).
    void connectDLSInstrument();
    // Opens the drawer on the track's module (0 when its device is no
    // sampler module) with the track's program selected.
    void chooseDLSPatch(int32_t track);
    void switchDisplayToModule(int32_t module);
    void switchDisplayToModuleWithPatch(int32_t module, int32_t program);
    // The table's selection changed: the row's instrument sounds at once on
    // the track's channel and goes into the track.
    void selectRow(int32_t row);
    void instrumentsTableSelectionChanged() { updateInstrument(); }
    void updateInstrument();
    void updateMIDIDetails();
    void reloadInstrumentTable() { updateInstrument(); }
    int32_t selectedInstrument() const { return m_selectedRow; }
    // An octave view (tag 0-3) pressed or released at a key of its octave (0-11).
    void takeDLSKeyFrom(int32_t tag, int32_t value, bool pressed);
    void closeDLSDrawer();
    void finishDLSDrawer();
    const InstrumentsDataSource& instrumentsDataSource() const { return m_instruments; }
    int32_t whichDLSStaff() const { return m_whichDLSStaff; }
    int32_t whichDLSChannel() const { return m_whichDLSChannel; }
    int32_t whichDLSModule() const { return m_whichDLSModule; }
    int32_t whichAUChannel() const { return m_whichDLSChannel; }
    DrawerState trackDrawerState() const { return m_trackDrawer; }
    DrawerState dlsDrawerState() const { return m_dlsDrawer; }
    DrawerState networkDrawerState() const { return m_networkDrawer; }
    void setTrackDrawerState(DrawerState state) { m_trackDrawer = state; }

    // ---- Network drawer ----
    // The network output and the opening and closing of the score's connections.
    void setNetwork(NetworkOutput* network, std::function<void()> open, std::function<void()> close);
    // Remote path k (0-15) as "loadPath PATH" on network channel k + 1; an
    // empty path sends nothing and opens no connection.
    void loadRemotePatch(int32_t k);
    void loadAllRemotePatches();
    void showNetworkPanel();
    void closeNetworkPanel();
    // Network channel 1's address and port (the score follower's peer).
    std::string getFirstNetworkAddress() const;
    int32_t getFirstNetworkPort() const;

private:
    int32_t activeModule();
    // The instrument text a module or chain gives a track's channel, and the
    // row's names as a refresh without colours writes them.
    void selectOnDevice(int32_t track, int32_t device, int32_t program);
    // Every enabled track whose pop-up shows a device from first to last.
    void reselectEnabledTracksOn(int32_t first, int32_t last);

    ScoreView& m_score;
    TrackTable& m_tracks;
    DLSController* m_sound;
    InstrumentsDataSource m_instruments;
    std::array<std::string, 80> m_labels;
    int32_t m_whichDLSStaff = 0;
    int32_t m_whichDLSChannel = 1;
    int32_t m_whichDLSModule = 0;
    int32_t m_selectedRow = -1;
    bool m_holdsScoreTracks = false;
    DrawerState m_trackDrawer = DrawerState::closed;
    DrawerState m_dlsDrawer = DrawerState::closed;
    DrawerState m_networkDrawer = DrawerState::closed;
    NetworkOutput* m_network = nullptr;
    std::function<void()> m_openConnections, m_closeConnections;
};

}  // namespace tessarel
