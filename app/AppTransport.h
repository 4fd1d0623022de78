#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/playback/PerformanceBuilder.h"
#include "interaction/window/TransportCommands.h"
#include "playback/Scheduler.h"

namespace tessarel {

class ConductorClock;
class LMImage;
class Controller;
class MainThreadPoster;
class Player;
class ScoreTransportDisplay;
class ScoreView;
class TimerService;

// The program's transport: the transport commands on the main score and the
// program's one player, and what a performance shows while it plays. It
// builds and starts the performance the play buttons ask for (notes and
// display events together), keeps every button set in step, follows the
// performance in the playing score's window (page turns, flashes, counters,
// metronome lights, tempo changes) from the display scheduler's ticks on the
// main loop, and brings every control back to idle when the performance
// ends, however it ends. Toolkit-free: the windows are reached through
// ScoreTransportDisplay and the hooks given.
class AppTransport final : public TransportHost, public SchedulerDisplay {
public:
    struct Windows {
        // The display of a score's window; null for a score without one.
        std::function<ScoreTransportDisplay*(ScoreView*)> displayOf;
        std::function<void()> bringMainWindowFront;
        // The play menu item's title ("Play Score", "Stop Play").
        std::function<void(const std::string&)> setPlayMenuTitle;
        // The transport panel, when it was made: its tempo controls.
        std::function<void(float)> passTransportTempo;
        std::function<void(float)> remoteTempoAdjust;
        std::function<void()> remoteCentreTempo;
        std::function<void(float)> adjustTransportTempo;
        // Whether the transport panel was made, and whether it is on screen;
        // its buttons as the commands hold them.
        std::function<std::pair<bool, bool>()> transportPanelState;
        std::function<void(const TransportCommands::ButtonSet&)> showTransportPanelButtons;
        // Its counters, when it was made: the clock time, the performance's
        // map (shared) and the measure and beat of a position through it.
        std::function<void(int32_t, int32_t, float)> setTransportTime;
        std::function<void(std::shared_ptr<const std::vector<int32_t>>)> setTransportPerfMap;
        std::function<void(const ScoreView&, double)> calcTransportMeasureBeat;
        // The main score's edit rectangle goes (after Play Selection).
        std::function<void(ScoreView&)> removeEditRect;
        // Before a score plays: the sound devices its staves name are ready.
        std::function<void(ScoreView&)> prepareSound;
        // The recording file and type the user chooses (nothing when
        // cancelled), and a recording that could not start, with the reason.
        std::function<std::optional<TransportHost::RecordTarget>()> recordPath;
        std::function<void(const std::string&)> recordingFailed;
    };

    // The player, timers and poster outlive the transport. The player gets
    // its conductor on a steady clock, its display services and the scheduler
    // display here.
    AppTransport(Controller& controller, Player& player, TimerService& timers, MainThreadPoster& poster);
    ~AppTransport() override;
    AppTransport(const AppTransport&) = delete;
    AppTransport& operator=(const AppTransport&) = delete;

    void setWindows(Windows windows) { m_windows = std::move(windows); }
    // Another clock for the conductor (a test's manual clock); it outlives the
    // transport. Only while nothing plays.
    void setPerformanceClock(ConductorClock& clock);

    TransportCommands& commands() { return m_commands; }
    Player& player() { return m_player; }

    // ---- What the window's buttons send ----
    // A button of a set by its tag (0 control panel, 2 transport panel, -1
    // tool bar, -2 playback view) with its new state.
    void hitPlay(int32_t tag, bool on);
    void hitPlayFrom(int32_t tag, bool on);
    // The pause button of the set of that tag.
    void hitPause(int32_t tag);
    // The tool bar's Play/Stop Score and Play From Cursor entries: the tool
    // bar's button toggled.
    void toolbarPlay();
    void toolbarPlayFrom();
    // Every window's buttons show what the commands hold.
    void showButtons();
    // A window shows a score now: its buttons as the commands hold them.
    void windowShown(ScoreView& score);

    // "12 : 3": the measure (from 1, in the order played) and the beat in it
    // of a display beat counted from 1 at the order's start.
    static std::string measureBeatText(const ScoreView& score, const std::vector<int32_t>& order, double oneBasedBeat);

    // ---- TransportHost ----
    bool hasMainScore() const override;
    int32_t measureCount() const override;
    int32_t cursorMeasure() const override;
    float quarterBeatsToMeasure(int32_t measure) const override;
    void playAllVoicesFrom(int32_t measure) override;
    std::optional<RecordTarget> recordPath() override;
    void recordAllVoicesFromIntoWithType(int32_t measure, const RecordTarget& target) override;
    void bringMainWindowFront() override;
    void setPlayMenuTitle(const std::string& title) override;
    void showToolView() override;
    void playSelectedNotes() override;
    bool playerPlaying() const override;
    bool pausePlayback() override;
    bool playerPaused() const override;
    int32_t midiProc() const override;
    void changeScoreTempo(float tempo) override;
    void updateScoreTempo(float tempo) override;
    void passTransportTempo(float tempo) override;
    void remoteTempoAdjust(float tempo) override;
    void remoteCentreTempo() override;
    void adjustTransportTempo(float delta) override;
    void passScoreTempo(float tempo) override;
    void updateTempoNoteTag(int32_t noteValue) override;
    int32_t playingScoreTempoNote() const override;
    std::optional<int32_t> playingScoreToolMode() const override;
    void addTextToView() override;
    void removeTextFromView() override;

    // ---- SchedulerDisplay ----
    void jumpPage(int32_t page) override;
    void flashMeasure(int32_t measure) override;
    void changeTempoTo(float tempo) override;
    void flashBeat(int32_t measureTimes100PlusBeat) override;
    void flashSubBeat(float measureTimes100PlusPosition) override;
    void autoChangeTempoNote(int32_t noteValue) override;
    void metroStrongButton(int32_t on) override;
    void metroWeakButton(int32_t on) override;
    void stopPlay() override;
    void setTime(int32_t hours, int32_t minutes, float seconds) override;
    void showMeasureBeat(double oneBasedBeat) override;

    // ---- The velocity editor's playback ----
    // The notes of the score alone, as the selection plays; false when
    // nothing started (a performance runs or is just stopping, no note).
    bool playSelectionFromVelocityEditor(ScoreView& score, const std::vector<std::shared_ptr<LMImage>>& notes);
    // Told when that playback ends: the editor gives the notes back their velocities.
    void setVelocityEditorStop(std::function<void()> stop) { m_velocityEditorStop = std::move(stop); }
    void stopPlayingFromVelocityEditor() override;

    // The performance ended (the player's last step of every stop).
    void performanceEnded();

    // From another program: a running performance finishes, then the main
    // score plays from that measure (counted from 1; 0 or less the first)
    // with the play-from buttons on.
    void jumpToMeasure(int32_t measure);
    // Plays the main score from the measure (0-based) as Play From does,
    // without waiting for the keyboard player after a stop.
    void jumpStartAllVoicesFrom(int32_t measure);
    // Set while a record command starts its performance: the player records
    // into it just before the start.
    std::optional<RecordTarget> m_pendingRecording;
    // The playing score's window shows the tempo a follower set.
    void showFollowingTempo(float tempo);
    // The score playing, null when none.
    ScoreView* playingScore() const { return m_playing; }
    // A score that closes while it plays stops at once: the notes the
    // conductor has already posted find no score to play.
    void scoreClosing(const ScoreView& score);

private:
    // The commands learn whether the transport panel exists and shows.
    void syncTransportPanel();
    // The controller's solo switches and performance preferences for a build.
    PerformanceBuilder::Options buildingOptions(const ScoreView& score) const;
    ScoreTransportDisplay* playingDisplay() const;
    ScoreTransportDisplay* displayOf(ScoreView* score) const;
    // A jump's start once nothing plays (a performance started meanwhile wins).
    void jump(int32_t measure);

    Controller& m_controller;
    Player& m_player;
    TimerService& m_timers;
    MainThreadPoster& m_poster;
    std::unique_ptr<ConductorClock> m_ownClock;
    TransportCommands m_commands {*this};
    Windows m_windows;
    ScoreView* m_playing = nullptr;
    // The order the performance plays the measures in, ended by -1; shared
    // with every measure display.
    std::shared_ptr<const std::vector<int32_t>> m_perfMap;
    std::function<void()> m_velocityEditorStop;
    bool m_velocityEditorPlaying = false;
    // A jump waiting for the running performance to end (0-based measure).
    std::optional<int32_t> m_pendingJump;
};

}  // namespace tessarel
