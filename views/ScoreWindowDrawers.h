#pragma once

#include <QObject>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QDockWidget;
class QMainWindow;
class QToolBar;

namespace tessarel {

class InstrumentDrawerView;
class NetworkDrawerView;
class PerformanceMapDrawerView;
class ScoreDrawers;
class ScoreView;
class TempoMapDrawerView;
class TrackDrawer;
class TrackDrawerView;
class TrackTable;

// The side drawers of a score window that hold its playback set-up (tempo
// map, tracks, performance map, network channels), on the window's right
// edge, at most one open, each with two toggle buttons: one in the drawer
// bar at the top, one in the bar at the bottom. Closing the tempo map has the
// score's durations counted again and the window redrawn. The top bar also
// holds the score's metronome switch.
class ScoreWindowDrawers : public QObject {
    Q_OBJECT
public:
    ScoreWindowDrawers(QMainWindow& window, ScoreView& score, std::function<void()> redisplay);
    ~ScoreWindowDrawers() override;

    ScoreDrawers& drawers() { return *m_drawers; }
    // The window's actions (showTempoMap:, showPerformanceMap:, showTracks:,
    // showNetworkPanel: and their closes).
    void showTempoMap();
    void closeTempoMap();
    void showPerformanceMap();
    void closePerformanceMap();
    void showTracks();
    void closeTrackDrawer();
    void showNetworkPanel();
    void closeNetworkPanel();
    // The metronome switch's action: the score plays its audible metronome
    // from the next performance on while the switch is on.
    void setMetronome(bool on);

    QDockWidget* dock() const { return m_dock; }
    TempoMapDrawerView* tempoDrawer() const { return m_tempo; }
    PerformanceMapDrawerView* perfMapDrawer() const { return m_performance; }
    TrackDrawerView* trackDrawer() const { return m_tracksView; }
    NetworkDrawerView* networkDrawer() const { return m_network; }
    TrackTable& trackTable();
    InstrumentDrawerView* dlsDrawer() const { return m_instrumentsView; }
    QAction* miniTempoButton() const { return m_buttons[0][0]; }
    QAction* miniTrackButton() const { return m_buttons[0][1]; }
    QAction* miniRepeatButton() const { return m_buttons[0][2]; }
    QAction* miniNetworkButton() const { return m_buttons[0][3]; }
    QAction* miniTempo2Button() const { return m_buttons[1][0]; }
    QAction* miniTrack2Button() const { return m_buttons[1][1]; }
    QAction* miniRepeat2Button() const { return m_buttons[1][2]; }
    QAction* miniNetwork2Button() const { return m_buttons[1][3]; }
    QAction* metronomeOutlet() const { return m_metronome; }

private:
    void toggle(int drawer);
    void close(int drawer);
    // The dock shows the open drawer, and the buttons its state.
    void showState();
    // The instrument drawer in the track drawer's place, on the track chosen.
    void showInstruments();

    QMainWindow& m_window;
    ScoreView& m_score;
    std::unique_ptr<ScoreDrawers> m_drawers;
    QDockWidget* m_dock = nullptr;
    TempoMapDrawerView* m_tempo = nullptr;
    PerformanceMapDrawerView* m_performance = nullptr;
    TrackDrawerView* m_tracksView = nullptr;
    NetworkDrawerView* m_network = nullptr;
    InstrumentDrawerView* m_instrumentsView = nullptr;
    std::array<QToolBar*, 2> m_bars {};
    // Per bar, per drawer (tempo map, tracks, performance map, network).
    std::array<std::array<QAction*, 4>, 2> m_buttons {};
    QAction* m_metronome = nullptr;
};

}  // namespace tessarel
