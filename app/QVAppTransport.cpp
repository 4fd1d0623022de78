// The transport: play, record and pause in every window, its panels, and the tempo curve.
#include "app/QVApp.h"

#include "app/AppTransport.h"
#include "app/DocumentController.h"
#include "app/ProgramSound.h"
#include "interaction/window/FileDialogs.h"
#include "document/score/ScoreView.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/display/SelectionDisplay.h"
#include "interaction/panels/QListPanelControls.h"
#include "platform/audio/AudioFileWriter.h"
#include "platform/qt/QtMainThreadPoster.h"
#include "platform/qt/QtTimerService.h"
#include "views/PanelRegistry.h"
#include "views/ScoreWindow.h"
#include "views/ScoreWindowTransport.h"
#include "views/panels/CounterSmView.h"
#include "views/panels/MeasureBeatSmView.h"
#include "views/panels/PedalControlPanel.h"
#include "views/panels/QListPanel.h"
#include "views/panels/TempoView.h"
#include "views/panels/TransportController.h"
#include "views/panels/VelocityPanel.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <algorithm>

namespace tessarel {

// Links the score windows, menus and panels to one AppTransport and builds the tempo window.
// Commands go in through connectTransport's menu items and buttons and through the transport
// panel; the transport answers through the Windows hooks set here, which look up the window or
// panel when called. startMidi has to come first, since m_midiPlayer and m_midiPoster are
// dereferenced here, and connectTransport has to come after, since it reads m_transport.
// m_playMenuItems, shared by setPlayMenuTitle and connectTransport, holds the play item of each
// connected window until that item is destroyed.
void QVApp::startTransport()
{
    m_transportTimers = std::make_unique<QtTimerService>();
    m_transport = std::make_unique<AppTransport>(*m_controller, *m_midiPlayer, *m_transportTimers, *m_midiPoster);
    AppTransport::Windows windows;
    // Null when the score has no window or its window has no transport buttons.
    windows.displayOf = [this](ScoreView* score) -> ScoreTransportDisplay* {
        ScoreWindow* window = windowOf(score);
        return window != nullptr ? window->transport() : nullptr;
    };
    windows.bringMainWindowFront = [this] { activateMainWindow(); };
    windows.prepareSound = [this](ScoreView& score) {
        // The order matters: soundChainsFor returns at once while m_sound is null, so the sound
        // has to be started before the chains are attached. Once the sound exists, startSound does
        // nothing.
        startSound();
        soundChainsFor(score);
        // Told once a run, where the player looks: the log alone is not seen.
        if (m_sound && !m_sound->hasDevice() && !property("toldSilentPlayback").toBool()) {
            // The flag is a dynamic property of this object. Until it is set, property() gives an
            // invalid QVariant, whose toBool() is false, so the first silent play passes the test
            // above and later ones do not.
            setProperty("toldSilentPlayback", true);
            if (ScoreWindow* window = windowOf(&score))
                window->statusBar()->showMessage(
                    QStringLiteral("No sound device: the score plays silently (%1).")
                        .arg(QString::fromStdString(m_sound->outputProblem())));
        }
    };
    windows.recordPath = [this] { return askRecordPath(); };
    windows.recordingFailed = [this](const std::string& reason) {
        // The reason is set into the middle of a sentence that gets its full stop here, so it
        // should come as a phrase without one.
        m_documents->dialogs().showAlert("The recording could not start: " + reason + ".");
    };
    // Whether a score plays is read from the title alone: any text but exactly "Play Score" counts
    // as playing and enables Pause. If the idle title is ever reworded, this comparison has to
    // change with it.
    windows.setPlayMenuTitle = [this](const std::string& title) {
        // Pause has something to pause only while a score plays.
        const bool playing = title != "Play Score";
        for (QAction* item : m_playMenuItems) {
            item->setText(QString::fromStdString(title));
            // addAction made the menu the item's parent, so the parent leads back to the menu of
            // the same window. Its Pause item is found by the object name that connectTransport
            // gives it.
            if (auto* menu = qobject_cast<QMenu*>(item->parent()))
                for (QAction* each : menu->actions())
                    if (each->objectName() == QStringLiteral("pauseMenu"))
                        each->setEnabled(playing);
        }
    };
    // The panel is looked up again on every call, so no hook keeps a pointer to it, and while
    // there is none the hooks do nothing. The hooks capture this lambda by value because they
    // outlive startTransport, where it is a local.
    const auto transportPanel = [this]() -> TransportController* {
        return m_panels != nullptr ? qobject_cast<TransportController*>(m_panels->panel(ShellPanel::Transport)) : nullptr;
    };
    windows.passTransportTempo = [transportPanel](float tempo) {
        if (TransportController* panel = transportPanel())
            panel->passTempo(tempo);
    };
    windows.remoteTempoAdjust = [transportPanel](float tempo) {
        if (TransportController* panel = transportPanel())
            panel->remoteTempoAdjust(tempo);
    };
    windows.remoteCentreTempo = [transportPanel] {
        if (TransportController* panel = transportPanel())
            panel->remoteCentreTempo();
    };
    windows.adjustTransportTempo = [transportPanel](float delta) {
        if (TransportController* panel = transportPanel())
            panel->adjustTempo(delta);
    };
    // The pair is whether the panel exists, then whether it is visible: a panel that was made and
    // then hidden gives {true, false}.
    windows.transportPanelState = [this]() -> std::pair<bool, bool> {
        if (m_panels == nullptr || !m_panels->panelExists(ShellPanel::Transport))
            return {false, false};
        return {true, m_panels->isPanelVisible(ShellPanel::Transport)};
    };
    windows.removeEditRect = [this](ScoreView& score) {
        if (ScoreWindow* window = windowOf(&score); window != nullptr && window->display() != nullptr) {
            window->display()->selectionDisplay().removeEditRect();
            window->refresh();
        }
    };
    windows.showTransportPanelButtons = [transportPanel](const TransportCommands::ButtonSet& set) {
        if (TransportController* panel = transportPanel())
            panel->showButtons(set.play.on, set.playFrom.on, set.pause.on);
    };
    windows.setTransportTime = [transportPanel](int32_t hours, int32_t minutes, float seconds) {
        if (TransportController* panel = transportPanel())
            panel->counterDisplay()->setTime(hours, minutes, seconds);
    };
    windows.setTransportPerfMap = [transportPanel](std::shared_ptr<const std::vector<int32_t>> map) {
        if (TransportController* panel = transportPanel())
            panel->measureBeatDisplay()->setPerfMap(std::move(map));
    };
    windows.calcTransportMeasureBeat = [transportPanel](const ScoreView& score, double position) {
        if (TransportController* panel = transportPanel())
            panel->measureBeatDisplay()->calcMeasureBeatFromInScore(score, position);
    };
    // The hooks are moved out here, so one assigned to windows below this line would never reach
    // the transport.
    m_transport->setWindows(std::move(windows));

    // The qlist panel's choices reach Save To through the controller and the
    // copy's qlist form through its converter.
    m_textForms->converter().qlistSettings() = m_controller->qlistPanel().settings();
    startFollowerPanels();
    registerPlaybackPanels();
}

// Traffic with this panel runs both ways: its buttons and tempo call into m_transport from here,
// and the transport comes back to it through the transportPanel hooks of startTransport.
void QVApp::registerTransportPanel()
{
    // Play, pause and the tempo hand-over wait for the player; the panel shows the tempo.
    m_panels->registerPanel(ShellPanel::Transport, [this] {
        // The transport is looked up when a tempo arrives, not when the panel is made; a tempo
        // that comes while there is none is dropped.
        auto* panel = new TransportController([this](float tempo) {
            if (m_transport != nullptr)
                m_transport->commands().changeTempoFromTransport(tempo);
        });
        // The panel's buttons are the transport's set of tag 2.
        panel->setButtonsEnabled(true);
        // clicked carries the button's checked state, which is passed on as the wanted state;
        // Pause has no such state to pass.
        connect(panel->playButton(), &QPushButton::clicked, this,
            [this](bool on) { m_transport->hitPlay(TransportCommands::TransportPanel, on); });
        connect(panel->playFromButton(), &QPushButton::clicked, this,
            [this](bool on) { m_transport->hitPlayFrom(TransportCommands::TransportPanel, on); });
        connect(panel->pauseButton(), &QPushButton::clicked, this,
            [this] { m_transport->hitPause(TransportCommands::TransportPanel); });
        return static_cast<QWidget*>(panel);
    });
}

// The handlers ask for the main score each time they run instead of keeping it, so a panel left
// open follows a change of main score. Those that touch a window first check that the score has
// one.
void QVApp::registerPlaybackPanels()
{
    m_panels->registerPanel(ShellPanel::PedalControlPanel, [this] {
        PedalControlPanel::Handlers handlers;
        handlers.mainScore = [this] { return m_controller->scoreView(); };
        handlers.changed = [this](ScoreView& score) {
            if (ScoreWindow* window = windowOf(&score)) {
                // The edit rectangle goes before the refresh, so that the repaint no longer shows
                // it; the edit items are brought up to date last.
                if (window->display() != nullptr)
                    window->display()->selectionDisplay().removeEditRect();
                window->refresh();
                updateEditItems(*window);
            }
        };
        // Lends a raw pointer; m_defaults keeps the ownership.
        handlers.store = [this] { return m_defaults.get(); };
        handlers.saveFailed = [this](const std::string& failure) { m_documents->dialogs().showAlert(failure); };
        return static_cast<QWidget*>(new PedalControlPanel(m_controller->getPreferences(), std::move(handlers)));
    });
    m_panels->registerPanel(ShellPanel::QListPanel, [this] {
        auto* panel = new QListPanel(m_controller->qlistPanel());
        // The converter's settings are assigned from the panel's, so they have to be written again
        // after each change. startTransport makes the first assignment, which covers the time
        // before this panel is opened.
        connect(panel, &QListPanel::choicesChanged, this,
            [this] { m_textForms->converter().qlistSettings() = m_controller->qlistPanel().settings(); });
        return static_cast<QWidget*>(panel);
    });
    m_panels->registerPanel(ShellPanel::VelocityPanel, [this] {
        VelocityPanel::Handlers handlers;
        // Without a main score the selection is an empty list, not an error.
        handlers.selection = [this] {
            ScoreView* score = m_controller->scoreView();
            return score != nullptr ? score->editList() : VelocityEditor::ImageList {};
        };
        handlers.play = [this](const VelocityEditor::ImageList& notes) {
            ScoreView* score = m_controller->scoreView();
            // False without a main score, in which case the transport is not asked at all;
            // otherwise the transport's own answer.
            return score != nullptr && m_transport->playSelectionFromVelocityEditor(*score, notes);
        };
        handlers.loaded = [this] {
            if (ScoreWindow* window = windowOf(m_controller->scoreView()); window != nullptr && window->display() != nullptr)
                window->display()->selectionDisplay().removeEditRect();
        };
        handlers.saved = [this] {
            if (ScoreWindow* window = windowOf(m_controller->scoreView())) {
                if (window->display() != nullptr)
                    window->display()->selectionDisplay().removeEditRect();
                window->refresh();
                updateEditItems(*window);
            }
            activateMainWindow();
        };
        auto* panel = new VelocityPanel(std::move(handlers));
        // The transport keeps this callback and may call it after the panel is gone. The QPointer
        // turns null when the panel is destroyed, and the stop then does nothing; a plain pointer
        // would dangle.
        m_transport->setVelocityEditorStop([panel = QPointer<VelocityPanel>(panel)] {
            if (panel)
                panel->stopPlaying();
        });
        return static_cast<QWidget*>(panel);
    });
}

// Gives the chosen path with its type, or nothing if the dialog is cancelled.
std::optional<TransportHost::RecordTarget> QVApp::askRecordPath()
{
    // The type's pop-up is the panel's filter list; its tag is the recorder's
    // type (0 M4A, 1 CAF, 2 AIFF, 3 WAV).
    const std::vector<FileDialogs::SaveType> types {{0, "MPEG-4 Audio (*.m4a)", "m4a"},
        {1, "Core Audio Format (*.caf)", "caf"}, {2, "AIFF (*.aif *.aiff *.AIF *.AIFF)", "aiff"},
        {3, "WAV (*.wav *.WAV)", "wav"}};
    // A working copy that starts at the type last recorded, so a cancelled dialog leaves
    // m_recordingType as it was.
    int32_t tag = m_recordingType;
    const std::optional<std::filesystem::path> path = m_documents->dialogs().askSaveToPath(
        "Record Score As Audio File", types, tag, "Untitled", m_controller->getPreferences().currentDirectory());
    if (!path)
        return std::nullopt;
    // A name that ends in a type's extension is a file of that type, whatever
    // the pop-up was left on.
    AudioFileType named = AudioFileType::wav;
    // For example, with the pop-up on M4A (0) and the name take.wav, named becomes wav and tag 3.
    // When the extension belongs to no type the call returns false, named is not read and the
    // pop-up's tag stands.
    if (AudioFileWriter::typeForPath(*path, named)) {
        switch (named) {
        case AudioFileType::m4a: tag = 0; break;
        case AudioFileType::caf: tag = 1; break;
        case AudioFileType::aiff: tag = 2; break;
        case AudioFileType::wav: tag = 3; break;
        }
    }
    // Kept for the next dialog, which opens on it. The clamp holds it to the four types listed
    // above: a tag of 5 would become 3, and -1 would become 0.
    m_recordingType = std::clamp<int32_t>(tag, 0, 3);
    return TransportHost::RecordTarget {path->string(), m_recordingType};
}

// Called for one window and its Play menu. The menu items call the transport's commands directly
// and then showButtons, so that the buttons follow what the menu did; the window's own buttons go
// through the hit methods with their tag.
void QVApp::connectTransport(ScoreWindow& window, QMenu& playMenu)
{
    // The title is asked for, not fixed, so that a window opened while a score plays starts with
    // the current one.
    QAction* play = playMenu.addAction(QString::fromStdString(m_transport->commands().playMenuTitle()));
    play->setObjectName(QStringLiteral("playMenu"));
    m_playMenuItems.push_back(play);
    // Without this, setPlayMenuTitle would write to the items of closed windows. By the time
    // destroyed is emitted the QAction part is already gone, so the pointer is compared and never
    // dereferenced.
    connect(play, &QAction::destroyed, this, [this, play] { std::erase(m_playMenuItems, play); });
    connect(play, &QAction::triggered, this, [this] {
        m_transport->commands().playScore();
        m_transport->showButtons();
    });
    // assignMenuKeys finds items by their exact titles: renaming this one or Pause without
    // changing its row in that table would silently lose its key.
    QAction* playFrom = playMenu.addAction(QStringLiteral("Play From Cursor"));
    connect(playFrom, &QAction::triggered, this, [this] {
        m_transport->commands().playFrom();
        m_transport->showButtons();
    });
    QAction* selection = playMenu.addAction(QStringLiteral("Play Selection"));
    connect(selection, &QAction::triggered, this, [this] {
        m_transport->commands().playSelection();
        m_transport->showButtons();
    });
    QAction* record = playMenu.addAction(QStringLiteral("Record to Disk..."));
    record->setObjectName(QStringLiteral("recordToDisk"));
    connect(record, &QAction::triggered, this, [this] {
        m_transport->commands().recordToDisk();
        m_transport->showButtons();
    });
    QAction* recordFrom = playMenu.addAction(QStringLiteral("Record to Disk from Cursor..."));
    recordFrom->setObjectName(QStringLiteral("recordToDiskFromCursor"));
    connect(recordFrom, &QAction::triggered, this, [this] {
        m_transport->commands().recordToDiskFromCursor();
        m_transport->showButtons();
    });
    QAction* pause = playMenu.addAction(QStringLiteral("Pause"));
    pause->setObjectName(QStringLiteral("pauseMenu"));
    // Set here because setPlayMenuTitle reaches this item only when it is next called, and a
    // window opened in mid-play has to offer Pause at once.
    pause->setEnabled(m_transport->playingScore() != nullptr);
    connect(pause, &QAction::triggered, this, [this] {
        m_transport->commands().pausePlayback();
        m_transport->showButtons();
    });
    playMenu.addSeparator();
    QAction* panel = playMenu.addAction(QStringLiteral("Transport"));
    connect(panel, &QAction::triggered, this, [this] { m_controller->showTransportPanel(); });
    QAction* velocities = playMenu.addAction(QStringLiteral("Velocity Editor"));
    connect(velocities, &QAction::triggered, this, [this] { m_controller->showVelocityPanel(); });
    QAction* performance = playMenu.addAction(QStringLiteral("Performance Options..."));
    performance->setObjectName(QStringLiteral("pedalControlPanel"));
    connect(performance, &QAction::triggered, this, [this] { m_controller->togglePanel(ShellPanel::PedalControlPanel); });
    QAction* qlist = playMenu.addAction(QStringLiteral("Max QList Settings..."));
    connect(qlist, &QAction::triggered, this, [this] { m_controller->togglePanel(ShellPanel::QListPanel); });
    ScoreWindowTransport* buttons = window.transport();
    // A window without transport buttons still has its whole Play menu, which is complete by now.
    if (buttons == nullptr)
        return;
    buttons->setTransportEnabled(true);
    connect(buttons, &ScoreWindowTransport::hitPlay, this, [this](int tag, bool on) { m_transport->hitPlay(tag, on); });
    connect(buttons, &ScoreWindowTransport::hitPlayFrom, this,
        [this](int tag, bool on) { m_transport->hitPlayFrom(tag, on); });
    connect(buttons, &ScoreWindowTransport::hitPause, this, [this](int tag, bool) { m_transport->hitPause(tag); });
    // Brings a new window's buttons to the present state, which may be that of a score already
    // playing.
    buttons->showTransportButtons(m_transport->commands().toolBar(), m_transport->commands().playbackView());
}

// Makes the tempo window on the first call and returns the same view from then on. The window is
// not shown here; that is left to the caller.
TempoView& QVApp::tempoView()
{
    if (m_tempoView == nullptr) {
        auto* window = new QScrollArea;
        window->setObjectName(QStringLiteral("TempoWindow"));
        window->setWindowTitle(QStringLiteral("Tempo"));
        window->setWindowFlag(Qt::Tool);
        m_tempoView = new TempoView(m_controller->drawer());
        // The scroll area takes ownership of the view, and m_tempoWindow owns the scroll area.
        // m_tempoView is thus a borrowed pointer, good only as long as that window lives: code
        // that resets m_tempoWindow has to clear it too, or the null test above would pass a dead
        // view.
        window->setWidget(m_tempoView);
        window->resize(640, static_cast<int>(TempoCurve::height) + 24);
        m_tempoWindow.reset(window);
    }
    return *m_tempoView;
}

}  // namespace tessarel
