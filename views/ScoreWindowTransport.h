#pragma once

#include <QObject>

#include "interaction/window/ScoreTransportDisplay.h"

class QLabel;
class QToolBar;
class QToolButton;

namespace tessarel {

class CounterView;
class MeasureBeatView;
class ScoreWindow;

// A score window's transport: the tool bar's play, play-from and pause
// buttons (tag -1), the playback view that stands in for the tool view while
// the score plays (its own three buttons, tag -2, the time and measure-beat
// counters and the two metronome lights), and what a performance shows in
// the window. A click only reports the button with its set's tag and new
// state; the application's transport commands decide what the buttons show.
class ScoreWindowTransport final : public QObject, public ScoreTransportDisplay {
    Q_OBJECT
public:
    explicit ScoreWindowTransport(ScoreWindow& window);

    QToolBar* toolBar() const { return m_toolBar; }
    QToolBar* playbackView() const { return m_playbackView; }
    QToolButton* toolPlay() const { return m_tool[0]; }
    QToolButton* toolPlayFrom() const { return m_tool[1]; }
    QToolButton* toolPause() const { return m_tool[2]; }
    QToolButton* tempPlay() const { return m_temp[0]; }
    QToolButton* tempPlayFrom() const { return m_temp[1]; }
    QToolButton* tempPause() const { return m_temp[2]; }
    CounterView* counterView() const { return m_counterView; }
    MeasureBeatView* measureBeatOutlet() const { return m_measureBeatOutlet; }
    // The score follower's tempo, blank until a follower sets one.
    QLabel* scoreFollowingTempoOutlet() const { return m_scoreFollowingTempo; }
    QToolButton* metroStrongButton() const { return m_metroStrong; }
    QToolButton* metroWeakButton() const { return m_metroWeak; }
    // The buttons answer clicks only once the program's transport is there.
    void setTransportEnabled(bool enabled);

    // ---- ScoreTransportDisplay ----
    void showTransportButtons(
        const TransportCommands::ButtonSet& toolBar, const TransportCommands::ButtonSet& playbackView) override;
    void showPlaybackView(bool playing) override;
    bool playbackViewShown() const override { return m_playbackShown; }
    void jumpPage(int32_t page) override;
    PlaybackFollowing* playbackFollowing() override;
    void setTime(int32_t hours, int32_t minutes, float seconds) override;
    void setPerfMap(std::shared_ptr<const std::vector<int32_t>> map) override;
    void calcMeasureBeatFromInScore(const ScoreView& score, double position) override;
    void metronomeLight(bool strong, bool on) override;
    void updateTempo(float tempo) override;
    void showFollowingTempo(float tempo) override;
    void autoChangeTempoNote(int32_t noteValue) override;
    int32_t currentTempoNoteButton() const override;

signals:
    void hitPlay(int tag, bool on);
    void hitPlayFrom(int tag, bool on);
    void hitPause(int tag, bool on);

private:
    QToolButton* makeButton(QToolBar& bar, const char* name, const QString& text);

    ScoreWindow& m_window;
    QToolBar* m_toolBar = nullptr;
    QToolBar* m_playbackView = nullptr;
    QToolButton* m_tool[3] {};
    QToolButton* m_temp[3] {};
    CounterView* m_counterView = nullptr;
    MeasureBeatView* m_measureBeatOutlet = nullptr;
    QLabel* m_scoreFollowingTempo = nullptr;
    QToolButton* m_metroStrong = nullptr;
    QToolButton* m_metroWeak = nullptr;
    bool m_playbackShown = false;
};

}  // namespace tessarel
