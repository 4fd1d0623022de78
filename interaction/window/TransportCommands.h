#pragma once

#include <array>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel {

// What the transport commands ask of the application: the main score, the
// player, the network and the other controls they keep in step. The
// application implements it; tests record the calls.
class TransportHost {
public:
    virtual ~TransportHost() = default;
    virtual bool hasMainScore() const = 0;
    virtual int32_t measureCount() const = 0;
    // The insertion cursor's measure (0-based) and the quarter-note beats
    // from the score's start to that measure's start.
    virtual int32_t cursorMeasure() const = 0;
    virtual float quarterBeatsToMeasure(int32_t measure) const = 0;
    // Builds and starts a performance from the measure, or stops the one running.
    virtual void playAllVoicesFrom(int32_t measure) = 0;
    // The file a recording goes to and its type (1 CAF, 2 AIFF, 3 WAV, others
    // M4A), asked of the user; nothing when the user cancels.
    struct RecordTarget {
        std::string path;
        int32_t type = 0;
    };
    virtual std::optional<RecordTarget> recordPath() { return std::nullopt; }
    // As playAllVoicesFrom, with the audio output recorded into the file
    // from before the performance starts.
    virtual void recordAllVoicesFromIntoWithType(int32_t /*measure*/, const RecordTarget& /*target*/) {}
    virtual void hideEditMenu() {}
    virtual void sendImmediateMessage(const std::string& /*text*/) {}
    virtual void bringMainWindowFront() {}
    virtual void setPlayMenuTitle(const std::string& /*title*/) {}
    virtual void stopPlayingFromVelocityEditor() {}
    // The score that played shows the view of its tool mode again.
    virtual void showToolView() {}
    // The main score's selected notes alone, as a performance (or the one
    // running stopped); its edit rectangle goes.
    virtual void playSelectedNotes() {}
    // The player: whether a score plays, its pause toggle (answers whether
    // now paused) and state, and the tempo of the running performance.
    virtual bool playerPlaying() const = 0;
    virtual bool pausePlayback() = 0;
    virtual bool playerPaused() const = 0;
    virtual int32_t midiProc() const = 0;
    virtual void changeScoreTempo(float /*tempo*/) {}
    // The playing score's tempo field, slider and second display.
    virtual void updateScoreTempo(float /*tempo*/) {}
    // The transport panel's tempo controls, when the panel exists.
    virtual void passTransportTempo(float /*tempo*/) {}
    virtual void remoteTempoAdjust(float /*tempo*/) {}
    virtual void remoteCentreTempo() {}
    // The transport panel adds the change to its tempo (held to 4-420) and
    // reports back through changeTempoFromTransport.
    virtual void adjustTransportTempo(float /*delta*/) {}
    // The main score: its tempo taken (field, slider, second display, the
    // durations worked out again) and the note value its second display counts in.
    virtual void passScoreTempo(float /*tempo*/) {}
    virtual void updateTempoNoteTag(int32_t /*noteValue*/) {}
    // The note value the playing score's second display counts in.
    virtual int32_t playingScoreTempoNote() const { return 3; }
    // The playing score's tool mode (none when nothing plays) and its texts
    // made editable on their pages again, or taken off them.
    virtual std::optional<int32_t> playingScoreToolMode() const { return std::nullopt; }
    virtual void addTextToView() {}
    virtual void removeTextFromView() {}
};

// The transport commands without the toolkit: start, pause, resume and stop
// the main score's performance from any of the four button sets (the control
// panel, the floating transport panel, the score window's tool bar and its
// playback view), keeping the other sets in step, and the tempo set from
// outside. A button's tag says which set pressed it; each set may be missing
// and is then skipped.
class TransportCommands {
public:
    enum SenderTag : int32_t { ControlPanel = 0, TransportPanel = 2, ToolBar = -1, PlaybackView = -2 };
    // The tempo outside callers may set: at least 4, at most 4096 quarters a minute.
    static constexpr float lowestTempo = 4.0f;
    static constexpr float highestExternalTempo = 4096.0f;

    struct Button {
        bool present = true;
        bool on = false;
    };
    // One set's play, play-from and pause buttons.
    struct ButtonSet {
        Button play;
        Button playFrom;
        Button pause;
    };
    struct Sender {
        int32_t tag = 0;
        bool on = false;
    };

    explicit TransportCommands(TransportHost& host);

    // The control panel's buttons (play, play-from alias stop, pause).
    ButtonSet& controlPanel() { return m_control; }
    // The control panel's play, play-from (its second button) and pause
    // buttons.
    Button& playButtonOutlet() { return m_control.play; }
    Button& stopButtonOutlet() { return m_control.playFrom; }
    Button& pauseButtonOutlet() { return m_control.pause; }
    // The transport panel: present once loaded; visible or not.
    ButtonSet& transportPanel() { return m_transport; }
    bool transportPanelExists() const { return m_transportExists; }
    bool transportPanelVisible() const { return m_transportExists && m_transportVisible; }
    void setTransportPanel(bool exists, bool visible);
    // The score window's tool bar (toolPlay, toolPlayFrom, toolPause) and
    // playback view (tempPlay, tempPlayFrom, tempPause); a window without a
    // tool bar has neither.
    ButtonSet& toolBar() { return m_tool; }
    ButtonSet& playbackView() { return m_temp; }
    const ButtonSet& controlPanel() const { return m_control; }
    const ButtonSet& transportPanel() const { return m_transport; }
    const ButtonSet& toolBar() const { return m_tool; }
    const ButtonSet& playbackView() const { return m_temp; }
    void setScoreWindowHasToolBar(bool has);
    const std::string& playMenuTitle() const { return m_playMenuTitle; }
    // The player started the performance: the play menu item reads "Stop Play".
    void performanceStarted() { m_playMenuTitle = "Stop Play"; }
    // Whether a score's performance is under the transport's control.
    bool hasPlayingScore() const { return m_playingScore; }

    // The Play start measure (0-based) from the play-from field (1-based):
    // held to the score's measures, and the first measure for a field below 1.
    int32_t playStart(int32_t playFromField) const;
    void setPlayFromField(int32_t field) { m_playFromField = field; }
    int32_t playFromField() const { return m_playFromField; }

    // ---- Actions ----
    void hitPlay(Sender sender);
    void hitPlayFrom(Sender sender);
    void hitPause();
    void playScore();
    void playFrom();
    // Play Selection: the tool bar's and the control panel's play buttons
    // toggle; no network message.
    void playSelection();
    void pausePlayback();
    // Play Score and Play From with the audio output recorded into a file
    // the user names: the buttons toggle as Play Score's do, no network
    // message, and a cancelled file choice starts nothing.
    void recordToDisk();
    void recordToDiskFromCursor();

    // Old interface files still send it: the file type is the record
    // dialog's own choice now, so it only leaves a line in the log.
    static void changeAudioFileType();

    // ---- Called by the player and others ----
    // Every control back to idle at the end of a performance.
    void shutOff();
    void forcePlayButtonsOff();
    void turnPlayFromOn();
    void externalPause(bool wanted);
    // A tempo from outside: values that are not finite are refused; the
    // rest held to 4-4096. Answers whether it was taken.
    bool externalChangeTempoTo(float tempo);
    void changeTempoFromTransport(float tempo);
    bool shouldTransportScroll(float delta);
    // The playing score's texts during a performance: put on their pages
    // (enable) or taken off (disable), only in a tool mode from 0 to 20 that
    // is not a text mode (4 page text, 6 measure text, 9 Max text), where the
    // mode itself keeps them.
    void enableTextDuringPlayback();
    void disableTextAfterPlayback();
    void tempoJumpUp();
    void tempoJumpDown();
    void resetTempo();
    float tempoOutlet() const { return m_tempoField; }
    int32_t tempoSlider() const { return m_tempoSlider; }
    void setTempoOutlet(float tempo) { m_tempoField = tempo; }

    // ---- The control panel's tempo and its note-value pop-up ----
    // How many quarters each note value (0 the dotted half .. 7 the
    // sixteenth) holds: the tempo in a value is the quarter tempo over it.
    static constexpr std::array<float, 8> noteValueFactors {3.0f, 2.0f, 1.5f, 1.0f, 0.75f, 0.5f, 0.375f, 0.25f};
    struct PopupItem {
        int32_t tag = 0;
        std::string_view image;
        bool enabled = true;
    };
    // The pop-up's eight items, pictures only; the quarter is chosen.
    std::vector<PopupItem> buildTempoPopup();
    int32_t currentNoteType() const { return m_currentNoteType; }
    float tempoMultiplier() const { return m_tempoMultiplier; }
    // The tempo counted in the pop-up's note value.
    float variableNoteTempo() const { return m_variableNoteTempo; }
    // The user chose another note value: the quarter tempo stays, only the
    // value it is shown in changes (and the main score's second display).
    void miniNoteSelected(int32_t noteValue);
    // A score window's tempo and note value, mirrored.
    void updateTempoFromScore(int32_t noteValue, float tempo);
    // The user moved the tempo slider or typed a tempo: the playing
    // performance, the transport panel and the main score take it.
    void setDocTempoFromSlider(int32_t position);
    void setDocTempoFromField(float tempo);
    // A tempo reached during playback (the display scheduler's tempo event).
    void changeTempoTo(float tempo);
    void updateTempo(float tempo);

private:
    void setNoteType(int32_t noteValue);
    void takeDocTempo(float tempo);
    // The tool bar's, playback view's and control panel's play buttons toggled,
    // the main score taken as the playing one.
    void togglePlayButtons();
    void record(int32_t from);
    void copyPlayButtons(int32_t tag, bool on);
    void copyPlayFromButtons(int32_t tag, bool on);
    void showTempo(float tempo);
    static void turnOff(Button& button);
    static void setIfPresent(Button& button, bool on);

    TransportHost& m_host;
    ButtonSet m_control;
    ButtonSet m_transport;
    ButtonSet m_tool;
    ButtonSet m_temp;
    bool m_transportExists = false;
    bool m_transportVisible = false;
    bool m_playingScore = false;
    std::string m_playMenuTitle = "Play Score";
    int32_t m_playFromField = 1;
    float m_tempoField = 60.0f;
    int32_t m_tempoSlider = 28;
    int32_t m_currentNoteType = 3;
    float m_tempoMultiplier = 1.0f;
    float m_variableNoteTempo = 60.0f;
};

}  // namespace tessarel
