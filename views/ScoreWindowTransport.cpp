/*
 * Provides the play, play from and pause buttons twice, in a tool bar and in the palette shown
 * during playback, together with the playback read-outs. Clicks go out as signals carrying a tag
 * for the button set they came from; nothing is started here. The state comes back through
 * showTransportButtons, which sets both button sets without raising signals. The remaining methods
 * pass time, position, tempo and page turns to the widgets or to the window's other parts, several
 * of which may be absent.
 */
#include "views/ScoreWindowTransport.h"


#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include "document/score/ScoreView.h"
#include "interaction/keys/KeyboardEntry.h"
#include "interaction/window/ScoreTempViews.h"
#include "views/ScoreWindow.h"
#include "views/ScoreWindowControlsBar.h"
#include "views/ScoreWindowFollowing.h"
#include "views/panels/CounterView.h"
#include "views/panels/MeasureBeatView.h"

namespace tessarel {

namespace {

// A button whose state is not present is shown unchecked even if its on flag is set. Signals are
// blocked, so showing a state is not taken for a change made by the user.
void showButton(QToolButton* button, const TransportCommands::Button& state)
{
    if (button == nullptr)
        return;
    const QSignalBlocker quiet(button);
    button->setChecked(state.present && state.on);
}

}  // namespace

ScoreWindowTransport::ScoreWindowTransport(ScoreWindow& window)
    : QObject(&window)
    , m_window(window)
{
    m_toolBar = window.addToolBar(QStringLiteral("Transport"));
    m_toolBar->setObjectName(QStringLiteral("Transport Item Identifier"));
    // The index has one meaning in both arrays: 0 play, 1 play from, 2 pause. The click handler
    // and showTransportButtons rely on it.
    m_tool[0] = makeButton(*m_toolBar, "toolPlay", QStringLiteral("Play"));
    m_tool[1] = makeButton(*m_toolBar, "toolPlayFrom", QStringLiteral("Play From"));
    m_tool[2] = makeButton(*m_toolBar, "toolPause", QStringLiteral("Pause"));

    // The playback view: the palette the window's alternating view shows
    // while the score plays, in place of the entry or selection palette.
    m_playbackView = new QToolBar(QStringLiteral("Playback"), &window);
    m_playbackView->setObjectName(QStringLiteral("tempSubview2"));
    m_temp[0] = makeButton(*m_playbackView, "tempPlay", QStringLiteral("Play"));
    m_temp[1] = makeButton(*m_playbackView, "tempPlayFrom", QStringLiteral("Play From"));
    m_temp[2] = makeButton(*m_playbackView, "tempPause", QStringLiteral("Pause"));
    m_playbackView->addSeparator();
    m_counterView = new CounterView(m_playbackView);
    m_counterView->setObjectName(QStringLiteral("counterView"));
    m_playbackView->addWidget(m_counterView);
    m_playbackView->addSeparator();
    m_measureBeatOutlet = new MeasureBeatView(m_playbackView);
    m_measureBeatOutlet->setObjectName(QStringLiteral("measureBeatOutlet"));
    // Shows measure 1, beat 1 until playback reports a position.
    m_measureBeatOutlet->setMeasureBeat(1, 1.0f);
    m_playbackView->addWidget(m_measureBeatOutlet);
    m_scoreFollowingTempo = new QLabel(m_playbackView);
    m_scoreFollowingTempo->setObjectName(QStringLiteral("scoreFollowingTempoOutlet"));
    m_scoreFollowingTempo->setToolTip(QStringLiteral("Score-following tempo"));
    m_scoreFollowingTempo->setMinimumWidth(48);
    m_playbackView->addWidget(m_scoreFollowingTempo);
    // The lights are checkable buttons used as lamps. Being disabled they ignore the mouse, while
    // setChecked from metronomeLight still works.
    for (QToolButton** light : {&m_metroStrong, &m_metroWeak}) {
        *light = new QToolButton(m_playbackView);
        (*light)->setCheckable(true);
        (*light)->setEnabled(false);
        (*light)->setText(light == &m_metroStrong ? QStringLiteral("●") : QStringLiteral("•"));
        m_playbackView->addWidget(*light);
    }
    m_metroStrong->setObjectName(QStringLiteral("metroStrongButton"));
    m_metroWeak->setObjectName(QStringLiteral("metroWeakButton"));

    for (int i = 0; i < 3; ++i) {
        for (const int tag : {int(TransportCommands::ToolBar), int(TransportCommands::PlaybackView)}) {
            QToolButton* button = tag == TransportCommands::ToolBar ? m_tool[i] : m_temp[i];
            // i and tag are captured by value, since the loop variables are gone when a click
            // arrives. The button has already flipped itself by then, so on is the new state:
            // clicking an unchecked pause sends hitPause with true.
            connect(button, &QToolButton::clicked, this, [this, i, tag](bool on) {
                if (i == 0)
                    emit hitPlay(tag, on);
                else if (i == 1)
                    emit hitPlayFrom(tag, on);
                else
                    emit hitPause(tag, on);
            });
        }
    }
    // The buttons start disabled and stay so until setTransportEnabled(true) is called.
    setTransportEnabled(false);
}

// The button takes no focus, so a click leaves the keyboard with whatever had it, such as the
// score. The bar becomes its parent and deletes it.
QToolButton* ScoreWindowTransport::makeButton(QToolBar& bar, const char* name, const QString& text)
{
    auto* button = new QToolButton(&bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    bar.addWidget(button);
    return button;
}

void ScoreWindowTransport::setTransportEnabled(bool enabled)
{
    for (QToolButton* button : m_tool)
        button->setEnabled(enabled);
    for (QToolButton* button : m_temp)
        button->setEnabled(enabled);
}

void ScoreWindowTransport::showTransportButtons(
    const TransportCommands::ButtonSet& toolBar, const TransportCommands::ButtonSet& playbackView)
{
    showButton(m_tool[0], toolBar.play);
    showButton(m_tool[1], toolBar.playFrom);
    showButton(m_tool[2], toolBar.pause);
    showButton(m_temp[0], playbackView.play);
    showButton(m_temp[1], playbackView.playFrom);
    showButton(m_temp[2], playbackView.pause);
}

// The flag is recorded even when the window has no alternating views. On stopping, the palette is
// chosen again from the score's current mode; without a score, the palette is left as it is.
void ScoreWindowTransport::showPlaybackView(bool playing)
{
    m_playbackShown = playing;
    if (ScoreTempViews* views = m_window.tempViews()) {
        if (playing)
            views->showPlaybackPalette();
        else if (m_window.score() != nullptr)
            views->jumpTempViewInMode(m_window.score()->whatFlag());
    }
    // Playback may stop while a light is on, and no later beat would turn it off, so both are put
    // out here.
    if (!playing) {
        metronomeLight(true, false);
        metronomeLight(false, false);
    }
}

void ScoreWindowTransport::jumpPage(int32_t page)
{
    m_window.showPage(page);
}

// Null when the window has no following object, so callers must test the result.
PlaybackFollowing* ScoreWindowTransport::playbackFollowing()
{
    ScoreWindowFollowing* following = m_window.following();
    return following != nullptr ? &following->playback() : nullptr;
}

void ScoreWindowTransport::setTime(int32_t hours, int32_t minutes, float seconds)
{
    m_counterView->setTime(hours, minutes, seconds);
}

void ScoreWindowTransport::setPerfMap(std::shared_ptr<const std::vector<int32_t>> map)
{
    m_measureBeatOutlet->setPerfMap(std::move(map));
}

void ScoreWindowTransport::calcMeasureBeatFromInScore(const ScoreView& score, double position)
{
    m_measureBeatOutlet->calcMeasureBeatFromInScore(score, position);
}

// Changes one light and leaves the other as it is: lighting the strong one does not put out the
// weak one.
void ScoreWindowTransport::metronomeLight(bool strong, bool on)
{
    QToolButton* light = strong ? m_metroStrong : m_metroWeak;
    light->setChecked(on);
}

// One decimal is shown, so 92.46 reads as ♩ = 92.5.
void ScoreWindowTransport::showFollowingTempo(float tempo)
{
    m_scoreFollowingTempo->setText(QStringLiteral("\u2669 = %1").arg(static_cast<double>(tempo), 0, 'f', 1));
}

// The tempo goes into the entry's controls first, and the controls bar is then set afresh to show
// it. Without keyboard entry the tempo is dropped.
void ScoreWindowTransport::updateTempo(float tempo)
{
    KeyboardEntry* entry = m_window.keyboardEntry();
    if (entry == nullptr)
        return;
    entry->controls().updateTempo(tempo);
    m_window.controlsBar()->setAllControls();
}

// Works as updateTempo does, for the note value the tempo counts in: store first, then refresh the
// bar.
void ScoreWindowTransport::autoChangeTempoNote(int32_t noteValue)
{
    KeyboardEntry* entry = m_window.keyboardEntry();
    if (entry == nullptr)
        return;
    entry->controls().autoChangeTempoNote(noteValue);
    m_window.controlsBar()->setAllControls();
}

// Without keyboard entry there is no button state to ask for, and 3 is the answer.
int32_t ScoreWindowTransport::currentTempoNoteButton() const
{
    KeyboardEntry* entry = m_window.keyboardEntry();
    return entry != nullptr ? entry->controls().currentTempoNoteButton() : 3;
}

}  // namespace tessarel
