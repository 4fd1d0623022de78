// Sound and MIDI: the MIDI client and the player of its input, the audio graph, their panels and the
// MIDI recorder.
#include "app/QVApp.h"
#include "app/AppShellAdapters.h"

#include "app/DocumentController.h"
#include "interaction/window/FileDialogs.h"
#include "app/ProgramSound.h"
#include "devices/AudioSystem.h"
#include "devices/DLSController.h"
#include "devices/MIDIController.h"
#include "document/score/ScoreView.h"
#include "document/playback/Player.h"
#include "document/playback/StaffRouting.h"
#include "editing/entry/Chooser.h"
#include "editing/entry/RecorderTransfer.h"
#include "interaction/keys/DeviceEntry.h"
#include "interaction/keys/KeyboardEntry.h"
#include "interaction/panels/MidiPortMap.h"
#include "network/NetConnector.h"
#include "platform/midi/MidiSystem.h"
#include "platform/qt/QtMainThreadPoster.h"
#include "platform/qt/QtTimerService.h"
#include "playback/ConductorClock.h"
#include "playback/MidiRecorderPanel.h"
#include "playback/RBConductor.h"
#include "settings/MidiSystemChoice.h"
#include "views/PanelRegistry.h"
#include "views/PluginEditorWindows.h"
#include "views/ScoreWindow.h"
#include "views/panels/AudioUnitPanel.h"
#include "views/panels/MidiPortsPanel.h"
#include "views/panels/MidiRecorderWindow.h"
#include "views/panels/MidiSetupPanel.h"
#include "views/panels/SoundLibraryPanel.h"

#include <QFileDialog>
#include <QTimer>

#include <functional>

namespace tessarel {

void QVApp::startMidi()
{
    // Without any MIDI system the program runs all the same: the client says
    // why in the log and in the MIDI ports panel.
    m_midiPoster = std::make_unique<QtMainThreadPoster>(this);
    m_midi = std::make_unique<MIDIController>(
        openMidiSystem(static_cast<MidiApi>(MidiSystemChoice::read(*m_defaults)), MIDIController::clientName),
        *m_midiPoster);
    m_midi->setupMidi();
    m_midiPortSlots.loadFrom(m_controller->getPreferences());
    m_midiPortMap = std::make_unique<MidiPortMap>(m_midiPortSlots, m_controller->getPreferences());
    m_midiPortMap->setMidiController(m_midi.get());
    m_midiPortMap->mapMidiPorts();
    // The MIDI input's notes sound on the main score's current staff and its
    // chords go to step entry in the main score's window.
    m_midiPlayer = std::make_unique<Player>(
        Player::Services {{}, [this] { return static_cast<const ScoreView*>(m_controller->scoreView()); }, [this] {
                              DLSController* sound = m_controller->dlsController();
                              return sound == nullptr || sound->dlsAllowsPatchChanges();
                          }});
    Player::ImmediateServices services;
    services.midiProc = [this] { return m_controller->midiProc(); };
    services.enterChord = [this](std::vector<int32_t> keys) {
        ScoreWindow* window = windowOf(m_controller->scoreView());
        if (window == nullptr || window->keyboardEntry() == nullptr)
            return;
        window->keyboardEntry()->deviceEntry().midiNotes(keys);
        window->refresh();
    };
    services.enabledPortAt = [this](int32_t port) { return m_midiPortSlots.getEnabledPortsAt(port); };
    services.setPortsAt = [this](int32_t port, int32_t column) {
        m_midiPortSlots.setPortsAtWith(port, column);
        m_midiPortSlots.storeIn(m_controller->getPreferences());
    };
    services.midiMatrixSetting = [this] { return m_controller->getPreferences().midiMatrixSetting(); };
    // In MIDI mode 2 the input's notes go to the recorder, once it exists.
    services.passNoteOn = [this](int32_t key, int32_t velocity) {
        if (m_midiRecorder != nullptr)
            m_midiRecorder->passNoteOn(key, velocity);
    };
    services.passNoteOff = [this](int32_t key) {
        if (m_midiRecorder != nullptr)
            m_midiRecorder->passNoteOff(key);
    };
    services.conTimbreStartNote = [this](const LMImage& note, int32_t id, int32_t staff) {
        m_netConnector->conTimbreStartNote(note, id, staff);
    };
    services.conTimbreStopNote = [this](int32_t id, int32_t staff) { m_netConnector->conTimbreStopNote(id, staff); };
    m_midiPlayer->setImmediateServices(std::move(services));
    m_midiPlayer->setNetConnector(m_netConnector.get());
    m_midiPlayer->setMidiController(m_midi.get());
    m_midiPlayer->readMidiOutPreferences();
    m_midiPortMap->setPlayer(m_midiPlayer.get());
    if (m_controller->isMidiInputOn())
        m_midiPlayer->setMidiPortWith(m_midiPortMap->inputChoice());
}

void QVApp::soundChainsFor(const ScoreView& score)
{
    if (!m_sound || !m_midiPlayer || !StaffRouting::usesInstrumentChains(score))
        return;
    // The chains load their plugins now, with their editor windows.
    m_controller->audioSystem();
    m_sound->attachChains(*m_midiPlayer);
}

ProgramSound* QVApp::sound()
{
    startSound();
    return m_sound.get();
}

void QVApp::startSound()
{
    // Asked again while the graph is being made (a module's first bank
    // reaching back for the controller), it goes on being made once.
    if (m_sound || m_soundStarting)
        return;
    m_soundStarting = true;
    // Without a sound device the program runs all the same: the graph plays
    // to no device, and the log says why.
    m_soundTimers = std::make_unique<QtTimerService>();
    m_sound = std::make_unique<ProgramSound>(*m_soundTimers, m_soundBackend);
    m_soundStarting = false;
    m_controller->setSoundServices(&m_sound->dlsController(), m_soundTimers.get());
    // The preferences were read before: their reverb applies now.
    m_sound->applyPreferences(m_controller->getPreferences());
    // A bank that changes under the scores' tracks reaches every open score.
    m_sound->dlsController().setApplicationCalls({[this] { m_controller->reloadAllInstrumentTables(); },
        [this] { m_controller->updateDLSAndAUTracks(); }});
    if (m_midiPlayer)
        m_sound->attach(*m_midiPlayer);
    m_controller->soundStarted();
}

namespace {

// Calls its function once, in the turn of the event loop after the first
// paint of the window it watches (the window's own paint, every child's
// paint of the same pass comes before the call).
class AfterFirstPaint final : public QObject {
public:
    AfterFirstPaint(QWidget& window, std::function<void()> then)
        : QObject(&window)
        , m_then(std::move(then))
    {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_then) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, std::move(m_then));
            m_then = {};
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

}  // namespace

void QVApp::finishStartAfterFirstPaint(QWidget& window)
{
    // Until now no caller made the sound: the stages and the first window go
    // without, and the scores opened meanwhile have their tracks set once it
    // has started. From now on a caller that needs it has it at once, as a
    // command that reads an inspector's pane has the inspectors.
    m_controller->setSoundStarter([this] { startSound(); });
    m_controller->commandRouter().setWindowInputsMaker([this] { ensureInspectors(); });
    const auto finish = [this] {
        ensureInspectors();
        startSound();
    };
    if (!window.isVisible()) {
        finish();
        return;
    }
    new AfterFirstPaint(window, finish);
}

bool QVApp::showSoundLibraryPanel()
{
    return m_controller->togglePanel(ShellPanel::SoundLibrary);
}

void QVApp::showMidiPorts()
{
    if (!m_controller->togglePanel(ShellPanel::MidiPorts))
        return;
    if (auto* panel = qobject_cast<MidiPortsPanel*>(m_panels->panel(ShellPanel::MidiPorts)))
        panel->mapMidiPorts();
}

void QVApp::loadMidiSetupPanel()
{
    if (!m_panels->panelExists(ShellPanel::MidiSetup) && m_panels->loadPanel(ShellPanel::MidiSetup))
        percussionMapChanged();
    if (!m_panels->panelExists(ShellPanel::MidiPorts))
        m_panels->loadPanel(ShellPanel::MidiPorts);
}

void QVApp::chooseMidiSystem(int32_t api)
{
    MidiSystemChoice::write(*m_defaults, api);
    // The old client goes first (a JACK client keeps its name only while no
    // other holds it); the player and the port map let it go before.
    m_midiPortMap->setMidiController(nullptr);
    m_midiPlayer->setMidiController(nullptr);
    m_midi.reset();
    m_midi = std::make_unique<MIDIController>(
        openMidiSystem(static_cast<MidiApi>(MidiSystemChoice::read(*m_defaults)), MIDIController::clientName),
        *m_midiPoster);
    m_midi->setupMidi();
    m_midiPortMap->setMidiController(m_midi.get());
    m_midiPlayer->setMidiController(m_midi.get());
    m_midiPlayer->readMidiOutPreferences();
    m_midiPortMap->mapMidiPorts();
    if (m_controller->isMidiInputOn())
        m_midiPlayer->setMidiPortWith(m_midiPortMap->inputChoice());
    if (auto* panel = qobject_cast<MidiPortsPanel*>(m_panels->panel(ShellPanel::MidiPorts))) {
        panel->mapMidiPorts();
        panel->showMidiSystem(MidiSystemChoice::read(*m_defaults));
    }
}

void QVApp::registerSoundPanels()
{
    m_panels->registerPanel(ShellPanel::MidiSetup, [this] {
        auto* panel = new MidiSetupPanel(m_shellAdapters->percussion, m_controller->drawer());
        // A key chosen for the map sounds at once on the map's output.
        connect(panel, &MidiSetupPanel::percussionSounded, this, [this](int key, int, int channel, int device) {
            if (m_midiPlayer)
                m_midiPlayer->playPercussionAtOnDevice(key, 80, channel, device);
        });
        return static_cast<QWidget*>(panel);
    });
    // ---- The sound library (the sound started with it) ----
    m_panels->registerPanel(ShellPanel::SoundLibrary, [this]() -> QWidget* {
        startSound();
        SoundLibraryPanel::Hooks hooks;
        hooks.scorePlaying = [this] { return m_controller->playingScore() != nullptr; };
        const auto folder = [this] { return m_documents->currentDirectory(m_controller->scoreView()); };
        hooks.askSaveOrchestra = [this, folder]() -> std::optional<std::filesystem::path> {
            std::optional<std::filesystem::path> path =
                m_documents->dialogs().askSaveFile("Tessarel Save DLS Orchestra", "qorc", "", folder());
            if (path && path->extension() != ".qorc")
                *path += ".qorc";
            return path;
        };
        hooks.askLoadOrchestra = [this, folder]() -> std::optional<std::filesystem::path> {
            const std::vector<std::filesystem::path> chosen =
                m_documents->dialogs().askOpenFiles("Load DLS Orchestra", {"qorc"}, folder(), "", false);
            return chosen.empty() ? std::nullopt : std::optional<std::filesystem::path>(chosen.front());
        };
        hooks.alert = [this](const std::string& text) { m_documents->dialogs().showAlert(text); };
        hooks.banksChanged = [this] { m_controller->updateDLSAndAUTracks(); };
        return new SoundLibraryPanel(m_sound->dlsController(), std::move(hooks));
    });
    // ---- MIDI ports ----
    m_panels->registerPanel(ShellPanel::MidiPorts, [this] {
        auto* panel = new MidiPortsPanel(*m_midiPortMap, m_midiPortSlots);
        panel->showMidiSystem(MidiSystemChoice::read(*m_defaults));
        connect(panel, &MidiPortsPanel::midiSystemChosen, this, [this](int api) { chooseMidiSystem(api); });
        return static_cast<QWidget*>(panel);
    });
    // ---- Instrument chains: the panel of the six chains and their editors ----
    static PluginEditorWindows chainEditorWindows;
    m_controller->setChainEditorWindows(&chainEditorWindows);
    m_panels->registerPanel(ShellPanel::AudioUnits, [this] {
        std::array<AudioSystem*, AudioUnitPanel::chains> chains {};
        if (m_controller->audioSystem() != nullptr)
            for (int chain = 0; chain < AudioUnitPanel::chains; ++chain) {
                chains[static_cast<std::size_t>(chain)] = m_controller->dlsController()->audioSystemAt(chain);
                chains[static_cast<std::size_t>(chain)]->setEditorWindows(&chainEditorWindows);
            }
        // What the panel plays is heard on the staves routed there too.
        if (m_sound && m_midiPlayer)
            m_sound->attachChains(*m_midiPlayer);
        auto* panel = new AudioUnitPanel(chains);
        if (m_controller->audioSystem() != nullptr)
            panel->setResetAudioUnits([this] { m_controller->dlsController()->resetAudioUnits(); });
        return static_cast<QWidget*>(panel);
    });
    // ---- MIDI recorder ----
    m_panels->registerPanel(ShellPanel::MidiRecorder, [this] {
        return static_cast<QWidget*>(
            new MidiRecorderWindow(midiRecorder(), m_controller->drawer(), m_controller->timeSigViews()));
    });
}

MidiRecorderPanel& QVApp::midiRecorder()
{
    if (m_midiRecorder != nullptr)
        return *m_midiRecorder;
    RBConductor* conductor = m_midiPlayer != nullptr ? m_midiPlayer->defaultConductor() : nullptr;
    if (conductor == nullptr) {
        m_recorderClock = std::make_unique<SteadyConductorClock>();
        m_recorderConductor = std::make_unique<RBConductor>(*m_midiPoster, *m_recorderClock);
        conductor = m_recorderConductor.get();
    }
    m_recorderTimers = std::make_unique<QtTimerService>();
    MidiRecorderPanel::Services services;
    services.midiProc = [this] { return m_controller->midiProc(); };
    services.setMidiProc = [this](int32_t mode) { m_controller->setMidiProc(mode); };
    services.stopScore = [this] {
        if (m_midiPlayer != nullptr)
            m_midiPlayer->stopScore();
    };
    services.midi = m_midiPlayer != nullptr ? &m_midiPlayer->midiBanks() : nullptr;
    services.modules = m_controller->dlsController();
    services.chooseMidiFile = [this]() -> std::string {
        const QString path = QFileDialog::getOpenFileName(m_panels->panel(ShellPanel::MidiRecorder),
            tr("Open Midi File"), QString(), tr("MIDI files (*.mid *.midi *.MID *.MIDI)"));
        return path.toStdString();
    };
    services.transferToScore = [this](MidiRecorderPanel& recorder) {
        ScoreView* main = m_controller->scoreView();
        if (main == nullptr)
            return false;
        Chooser chooser;
        RecorderTransfer(recorder, *main, chooser, m_controller->formatter()).transferToScore();
        if (ScoreWindow* window = windowOf(main))
            window->refresh();
        return true;
    };
    services.midiRecorderTuplets = [this] { return m_controller->getPreferences().getMidiRecorderTuplets(); };
    m_midiRecorder = std::make_unique<MidiRecorderPanel>(conductor, m_recorderTimers.get(), std::move(services));
    return *m_midiRecorder;
}

}  // namespace tessarel
