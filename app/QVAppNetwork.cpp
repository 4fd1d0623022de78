// The network: the output endpoint and its paced sends, the remote-control listeners and the OM sends.
#include "app/QVApp.h"

#include "app/AppTransport.h"
#include "app/ControllerNetScores.h"
#include "document/score/ScoreView.h"
#include "document/playback/Player.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/panels/FollowerMessageEditor.h"
#include "interaction/panels/NetworkPortPanel.h"
#include "interaction/remote/RemoteCommandService.h"
#include "interchange/Converter.h"
#include "network/NetConnector.h"
#include "network/NetFollowerSettings.h"
#include "platform/qt/QtNetListeners.h"
#include "platform/qt/QtTimerService.h"
#include "playback/NetSendQueue.h"
#include "views/AntescofoWindow.h"
#include "views/PanelRegistry.h"
#include "views/ScoreWindow.h"
#include "views/ScoreWindowControlsBar.h"
#include "views/ScoreWindowFollowing.h"
#include "views/panels/TempoView.h"

#include <QTimer>

namespace tessarel {

void QVApp::startNetworkOutput()
{
    m_netConnector = std::make_unique<NetConnector>();
    m_netConnector->setMessageProtocolSource([this] { return m_controller->getPreferences().networkOutputProtocol(); });
    m_netTimers = std::make_unique<QtTimerService>();
    m_netSendQueue = std::make_unique<NetSendQueue>(*m_netTimers, *m_netConnector);
    CommandRouter& router = m_controller->commandRouter();
    // The main score's break-point functions to Max, paced on the main loop.
    router.setWindowCommand("sendBPFsToMax:", [this](const CommandRouter::Call&) {
        if (const ScoreView* score = m_controller->scoreView()) {
            Editor editor;
            Converter(editor).convertAndSendBPFs(*score, *m_netSendQueue);
        }
    });
    // The main score as OM text in one bundle on channel 1.
    router.setWindowCommand("sendToOM:", [this](const CommandRouter::Call&) {
        if (ScoreView* score = m_controller->scoreView())
            sendOMFromScore(*score);
    });
    // Scores whose automatic update is on go to OM after their edits, from
    // this timer rather than from a drawing pass, so a burst of edits sends once.
    auto* omUpdates = new QTimer(this);
    omUpdates->setInterval(1000);
    connect(omUpdates, &QTimer::timeout, this, [this] {
        for (ScoreWindow* window : m_windows)
            if (window->score() != nullptr)
                doOMUpdate(*window->score());
    });
    omUpdates->start();
    // The selected notes' keys on channel 1, connecting first when needed.
    router.setWindowCommand("sendSelectedNotes:", [this](const CommandRouter::Call&) {
        const ScoreView* score = m_controller->scoreView();
        if (const std::optional<std::string> text = m_controller->sendSelectedNotes(); text && score != nullptr) {
            if (!m_netConnector->outputConnected())
                m_netConnector->makeConnections(*score);
            m_netConnector->setNetMessageOnChannel(*text, 1);
        }
    });
}

void QVApp::startRemoteControl()
{
    m_netListeners = std::make_unique<QtNetListeners>();
    m_followerSettings = std::make_unique<NetFollowerSettings>(*m_netConnector);
    m_netScores = std::make_unique<ControllerNetScores>(*m_controller, *m_documents);
    m_remoteChooser = std::make_unique<Chooser>();
    m_remoteEditor = std::make_unique<Editor>();
    m_remoteTimers = std::make_unique<QtTimerService>();
    PlayerFollowerHost::Hooks follower;
    follower.midiProc = [this] { return m_controller->midiProc(); };
    follower.playingScore = [this] { return m_transport->playingScore(); };
    follower.showFollowingTempo = [this](float tempo) { m_transport->showFollowingTempo(tempo); };
    // The network panel is made just after the follower, before any report.
    follower.showTrackingMode = [this](int32_t method) { m_networkPortPanel->showTrackingMode(method); };
    follower.showLatency = [this](int32_t latency) { m_networkPortPanel->showLatency(latency); };
    follower.showEventJumps = [this](int32_t jumps) { m_networkPortPanel->showEventJumps(jumps); };
    follower.showEventErrors = [this](int32_t errors) { m_networkPortPanel->showEventErrors(errors); };
    follower.showMinTrackingTime = [this](float seconds) { m_networkPortPanel->showMinTrackingTime(seconds); };
    // The tempo curve follows the samples as they come, if it was ever shown.
    follower.showTempoSamples = [this](const std::vector<TempoData>& samples) {
        if (m_tempoView != nullptr)
            m_tempoView->setTempoData(&samples);
    };
    follower.tempoSampleAdded = [this] {
        if (m_tempoView != nullptr)
            m_tempoView->samplesArrived();
    };
    RemoteCommandTarget::Hooks target;
    target.targetScore = [this] { return m_controller->scoreView(); };
    target.pageDisplay = [this](ScoreView& score) -> PageDisplay* {
        ScoreWindow* window = windowOf(&score);
        return window != nullptr ? window->display() : nullptr;
    };
    target.remoteDisplay = [this](ScoreView& score) -> RemoteDisplay* {
        ScoreWindow* window = windowOf(&score);
        return window != nullptr && window->following() != nullptr ? &window->following()->remote() : nullptr;
    };
    target.sendNetMessage = [this](const std::string& text, int32_t channel, ScoreView& score) {
        m_netConnector->setNetMessageOnChannelInScore(text, channel, &score);
    };
    target.playerPaused = [this] { return m_midiPlayer->isPaused(); };
    target.externalPause = [this](bool pause) { m_transport->commands().externalPause(pause); };
    target.jumpToMeasure = [this](int32_t measure) { m_transport->jumpToMeasure(measure); };
    target.stopPlay = [this] {
        if (m_midiPlayer->scorePlaying())
            m_midiPlayer->stopScore();
    };
    target.setAlignment = [this](bool on, ScoreView& score) {
        // The window's own toggle, so that its bar and the page agree.
        if (ScoreWindow* window = windowOf(&score); window != nullptr && window->controlsBar() != nullptr)
            window->controlsBar()->updateVABar(on);
    };
    // The follower's reports reach the monitor, made (not shown) on the first.
    target.followerMonitor = [this]() -> FollowerMonitor* {
        auto* window = qobject_cast<AntescofoWindow*>(m_panels->ensure(ShellPanel::FollowerMonitor));
        return window != nullptr ? &window->panel() : nullptr;
    };
    m_remote = std::make_unique<RemoteCommandService>(*m_midiPlayer, *m_followerSettings, *m_remoteTimers,
        *m_remoteChooser, *m_remoteEditor, std::move(follower), std::move(target));
    m_controller->setMidiProcListener([this](int32_t mode) { m_remote->midiProcChanged(mode); });
    NetworkPortPanel::Services panel;
    panel.connector = m_netConnector.get();
    panel.preferences = &m_controller->getPreferences();
    panel.follower = &m_remote->follower();
    // Asked at quit: a run that ends before the sound has started keeps the reverb of its preferences.
    panel.sound = [this] { return m_controller->startedDlsController(); };
    panel.setupListenerOnOff = [this](int32_t index, bool on) { m_netConnector->setupListenerOnOff(index, on); };
    panel.setupUDPListenerOnOff = [this](int32_t index, bool on) { m_netConnector->setupUDPListenerOnOff(index, on); };
    panel.getSocketsOpen = [this] { return m_netConnector->getSocketsOpen(); };
    panel.allNotesOff = [this] { m_midiPlayer->sendAllNotesOff(); };
    m_networkPortPanel = std::make_unique<NetworkPortPanel>(std::move(panel));
    m_netConnector->setPortPanel(m_networkPortPanel.get());
    m_followerMessages = std::make_unique<FollowerMessageEditor>();
    m_netConnector->setCommandSink(&m_remote->sink());
    m_netConnector->setScoreHost(m_netScores.get());
    m_netConnector->setListeners(m_netListeners.get());
    // Only the ports the preferences left open are opened again.
    m_netConnector->createListener(m_controller->getPreferences());
}

void QVApp::sendOMFromScore(ScoreView& score)
{
    // Exporting: archives written meanwhile take the export's forms.
    m_controller->setActivity(Activity::SavingScore);
    std::string text;
    Converter::convertToOMWithScore(text, score);
    m_netConnector->sendOMScore(score.scoreTitle(), text, score);
    m_controller->setActivity(Activity::Idle);
}

void QVApp::doOMUpdate(ScoreView& score)
{
    if (!score.omDirty())
        return;
    sendOMFromScore(score);
    score.setOMDirty(false);
}

}  // namespace tessarel
