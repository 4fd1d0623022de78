#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devices/InstrumentsDataSource.h"

namespace tessarel {

class DLSController;
class NetworkOutput;
class ScoreView;
class TrackTable;
struct ScoreDocumentFields;

// A score window's playback drawers as the toolkit-free side keeps them: the
// track drawer's rows enabled and labelled by the score's staves, the
// instrument drawer (one sampler module's instrument table, the track being
// edited and the piano keys that try its instrument) and the network drawer's
// remote patches. The views draw it; the sound controller, the network output
// and the score are not owned and outlive it. Main thread.
class TrackDrawer {
public:
    enum class DrawerState { closed = 0, opening = 1, open = 2, closing = 3 };
    static constexpr int32_t lowestKey = 36;

    TrackDrawer(ScoreView& score, TrackTable& tracks, DLSController* sound);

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

    // ---- Instrument drawer ----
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

private:
    int32_t activeModule() const;

    ScoreView& m_score;
    TrackTable& m_tracks;
    DLSController* m_sound;
    InstrumentsDataSource m_instruments;
    std::array<std::string, 80> m_labels;
    int32_t m_whichDLSStaff = 0;
    int32_t m_whichDLSChannel = 1;
    int32_t m_whichDLSModule = 0;
    int32_t m_selectedRow = -1;
    DrawerState m_trackDrawer = DrawerState::closed;
    DrawerState m_dlsDrawer = DrawerState::closed;
    DrawerState m_networkDrawer = DrawerState::closed;
    NetworkOutput* m_network = nullptr;
    std::function<void()> m_openConnections, m_closeConnections;
};

}  // namespace tessarel
