#pragma once

#include <QApplication>
#include <QPointer>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppNotationServices.h"
#include "app/ClipboardTextForms.h"
#include "app/Controller.h"
#include "app/MeasureActions.h"
#include "app/ShellHost.h"
#include "editing/undo/KeptStepLayout.h"
#include "interaction/menus/EditCommands.h"
#include "interaction/window/TransportCommands.h"
#include "interaction/window/WindowRestoration.h"
#include "platform/audio/AudioOutput.h"
#include "settings/MidiPortSlots.h"
#include "views/TaggedMenus.h"
#include "views/panels/InspectorPaneHost.h"

class QAbstractButton;
class QAction;
class QKeyEvent;
class QMainWindow;
class QMenu;
class QMenuBar;
class QPushButton;
#include <QStringList>

namespace tessarel {

class PrintCommands;
class UndoRecord;
class ProgramSound;
class QtTimerService;
class BarlinePane;
class KeySigPane;
class LayoutPane;
class NumbersPane;
class StaffPane;
class TimeSigPane;

class AppShellAdapters;
class AppTransport;
struct AppStructureHosts;
class DefaultsStore;
class QtTimerService;
class MIDIController;
class MidiPortMap;
class MidiRecorderPanel;
class ConductorClock;
class RBConductor;
class QtTimerService;
class NetConnector;
class NetSendQueue;
class ControllerNetScores;
class Editor;
class Chooser;
class NetFollowerSettings;
class QtNetListeners;
class EntryPanelRouter;
class ToolCursors;
class CopyTypesPanel;
class CypherPanel;
class AncientPanel;
class RemoteCommandService;
class NetworkPortPanel;
class FollowerMessageEditor;
class AppAntescofoHost;
class BreakPointEditor;
class BreakPointPanel;
class GFWDEditorPanel;
class GFWDNotePanel;
class AntescofoController;
class AntescofoView;
class Player;
class QtTimerService;
class QtMainThreadPoster;
class Pasteboard;
class DocumentController;
class Drawer;
class TempoView;
class FileDialogs;
class InfoPanel;
class InspectorWindow;
class InspectorPanel;
class BeamView;
class BeamViewHost;
class LumoraPanel;
class LutePanel;
class MusicFontAlert;
class PagePreviewWindow;
class PanelRegistry;
class ScoreView;
class ScoreWindow;
class SetupDialog;
class QuickScorePanel;

// The application object: owns the application controller, the document life
// cycle, the score windows, the panels and the inspectors, and builds each
// window's menus. It is the controller's window side (ShellHost): it shows the
// information panel during the start-up stages, reports the main window and
// shows the scores the controller makes. Every event passes its pre-filter
// first, which reads the modifiers as QtModifiers does. Its sources split by
// role, QVApp.cpp keeping construction and the event loop; app/README.md maps them.
class QVApp : public QApplication, public ShellHost {
    Q_OBJECT
public:
    QVApp(int& argc, char** argv);
    ~QVApp() override;

    Controller& controller() { return *m_controller; }
    DocumentController& documents() { return *m_documents; }
    Drawer& drawer() { return m_controller->drawer(); }
    PanelRegistry& panels() { return *m_panels; }
    // The numbered and early-notation panels, or none before their first showing.
    CypherPanel* cypherPanel() const;
    AncientPanel* ancientChinesePanel() const;

    // The program's version number as other programs ask it.
    static constexpr int tessarelVersion = 21090;

    // Why the program cannot run on this display (no screen to show windows
    // on); nothing when it can.
    static std::optional<std::string> interfaceProblem();

    // ---- Shell ----
    // The information panel, made on first use; the splash during start-up.
    InfoPanel* getInfoPanel();
    // The Help menu's information item: shown or ordered out, its progress
    // field empty.
    void infoPanel();
    // The page preview: every page of the main score side by side in the
    // preview window, made on first use; nothing more with no score open.
    void displayPreview();
    // The object-information panel shown with the main score's first selected
    // object, or ordered out when it is visible.
    void showImageInfoPanel();
    // The main score's window between one page and all pages side by side;
    // nothing without a main score.
    void toggleMultiPageDisplay();
    PagePreviewWindow* previewWindow() const { return m_previewWindow; }
    // The two floating inspectors with their panes, made once the first
    // window has painted (hidden at start, they had been a fifth of it), or
    // now if they have not been yet.
    InspectorWindow* controlPanel();
    InspectorWindow* editPanel();
    // The single-pane inspector, made on first use, and the beam shape editor
    // its beam pane and the beam hot buttons drive.
    InspectorPanel* getInspectorPanel();
    BeamView& beamView();
    // The page tools' cursors, drawn once at start-up.
    const ToolCursors& toolCursors() const { return *m_toolCursors; }
    // The lute entry panel and the Lumora tools panel, made on first use.
    LutePanel* lutePanel();
    // The copy-types panel, made (not shown) on first use.
    CopyTypesPanel* copyTypesPanel();
    LumoraPanel* lumoraPanel();
    // The help document in the data folder, opened by the desktop's viewer;
    // false (after telling the user) when it is missing or cannot be opened.
    bool showHelp();
    // A window became main: the controller's main score follows, and the
    // shared controls show the score. A panel (a tool window) leaves the main
    // score as it was; any other window leaves none.
    void windowBecameMain(QWidget* window);
    // The shared controls of a window in line with its score.
    void updateControls(ScoreWindow& window);
    // File > Open Recent: the listed paths, newest first.
    std::vector<std::filesystem::path> recentDocuments() const;
    void clearRecentDocuments();

    // ShellHost
    void showInfoPanel() override;
    void showLoadingText(std::string_view text) override;
    void orderOutInfoPanel() override;
    void runStartupStage(StartupStage stage) override;
    void showScoreWindow(ScoreView& score) override;
    void enterCommand(ScoreView& score, std::string_view text) override;
    void activateMainWindow() override;
    void closeScoreWindow(ScoreView& score) override;
    void pageSizeChanged(ScoreView& score) override;
    void performClose(ScoreView& score) override;
    void scoreLeaving(ScoreView& score) override;
    void redrawScore(ScoreView& score) override;
    bool adjustTransportTempo(float delta) override;
    void transferText(ScoreView& score, const std::vector<uint8_t>& richText, bool below) override;
    void textLibraryChanged() override;
    void percussionMapChanged() override;
    bool shiftHeld() const override;
    void showErrorIndicator(bool on) override;
    std::vector<ScoreView*> scoreWindowScores() const override;

    // The Window menu's grid item: the grid flipped in every page view, the
    // item retitled.
    void toggleGrid(QAction* item = nullptr);
    // The desktop session ends (power-off, log-out): the quit's steps run,
    // asking about changed scores when the session lets the program ask;
    // false when the user kept a score open (the session is told to wait).
    bool commitSession(bool mayAsk);
    // The information panel ordered out, 2 seconds after launching.
    void timedSplash();

    // Opens the first, empty score window.
    ScoreWindow* openMainWindow();
    ScoreWindow* mainWindow() const { return m_mainWindow; }
    const std::vector<ScoreWindow*>& scoreWindows() const { return m_windows; }
    ScoreWindow* windowOf(const ScoreView* score) const;

    // Who answers file panels and alerts (the windows' own dialogs unless told),
    // and where window restoration keeps its records (the user's settings
    // unless told). Tests hand in their own.
    void setFileDialogs(FileDialogs& dialogs);
    // A new store also reloads the preferences from it.
    void setDefaultsStore(std::unique_ptr<DefaultsStore> store);
    // The committed preferences written to the store; a failed write is told
    // once in the run.
    void savePreferences();

    // The start: the controller's stages run (the music fonts are checked while
    // the preferences load), the windows open at the last quit come back, the
    // autosave copies of scores an earlier run did not close are offered, then
    // each file named on the command line opens; without any, one empty window.
    // False when the user chose to quit at the music-font alert: nothing opened,
    // and the program ends.
    bool start(const QStringList& files);
    // Whether the program may end without taking itself apart (the process's end
    // frees the windows, panels, scores, the sound graph and the libraries far
    // faster than their destructors): the store's settings are written to the
    // disk first. False while the program holds the clipboard, which only the
    // application object's end hands to the desktop's clipboard keeper.
    bool readyToEndWithoutTearDown();
    // Who answers the music-font check's alert (a message box unless told).
    void setMusicFontAlert(MusicFontAlert& alert) { m_musicFontAlert = &alert; }
    // The music-font check, once in the run: the preferences offer only the fonts
    // installed; false when none is and the user chose to quit.
    bool checkFonts() override;
    // Every event passes here first: modifier changes show the cursor of the
    // mode they select over the main score's pages, and a window becoming
    // active is reported as the main window.
    bool notify(QObject* receiver, QEvent* event) override;

    // ---- File commands ----
    ScoreWindow* newScore();
    // The New command: the set-up dialog with the front score's set-up (the
    // built-in one when no score is open); its Done builds the score
    // (newScoreFromSetup).
    void showNewScoreSetup();
    ScoreWindow* newScoreFromSetup();
    // Made the first time it is asked for; it keeps its values between scores.
    SetupDialog& setupDialog();
    // New From Instruments: the assistant's panel, filled from the main score or
    // emptied; its Create builds the score through the controller.
    QuickScorePanel& showQuickScorePanel();
    // Opens a score file (or brings its window to the front); null, after
    // telling the user, when it does not open.
    ScoreWindow* openFile(const std::filesystem::path& path);
    void openDocument();
    // The platform's request to open a file (a file handed to the running
    // program): as a file named on the command line. A template ("qt") opens
    // into the set-up dialog, a text library ("ql") into its panel.
    bool applicationOpenFile(const std::filesystem::path& path);
    bool saveDocument(ScoreWindow& window);
    bool saveAsDocument(ScoreWindow& window);
    bool exportForIPad(ScoreWindow& window);
    // Asks about unsaved changes, then closes the score; false when it stays.
    // After File > Close, the last score's window stays open, empty.
    bool closeScoreWindow(ScoreWindow& window);
    // The close of the window itself: refused for the window kept empty.
    bool windowMayClose(ScoreWindow& window);
    // Asks about every changed score, records the open windows for the next
    // start and quits; false when the user kept a score open.
    bool quitRequested();
    // Records the score windows for the next start.
    void saveWindowState();
    std::vector<ScoreWindow*> restoreWindows();

    // ---- Edit commands ----
    // The program's clipboard, shared by every score window.
    Pasteboard& pasteboard();
    // The Edit menu's commands on a window's score; null while it shows none.
    EditCommands* editCommandsOf(ScoreWindow& window);
    // Runs an Edit menu item on the window's score (when it applies) with the
    // controller's activity set for it, then refreshes the window and the
    // items' enabled states. False when it did not apply or its paste failed.
    bool performEdit(ScoreWindow& window, EditCommands::Item item);
    // A button of the window's pop-up edit menus.
    void performMenuEdit(ScoreWindow& window, int32_t tag);
    // Shift held and the page tools' grid, handed to the window's commands
    // before one runs.
    void syncEditInputs(ScoreWindow& window, EditCommands& commands);
    // Each Edit item of the window enabled only when it applies now.
    void updateEditItems(ScoreWindow& window);
    // The Edit menu's Undo and Redo: one record of the window's score.
    void undoOrRedo(ScoreWindow& window, bool undo);
    // The one road of every menu item that acts on a score: the window's
    // score made the main score, the command run as one undo step that
    // `title` names (an empty title names nothing), the window refreshed and
    // its Edit items brought up to date.
    void runMenuItem(ScoreWindow& window, const QString& title, const std::function<void()>& command);
    MenuItemRoute menuItemRoute();
    // A press of an inspector pane's button, from its press to the end of
    // its action: what it wrote on the main score is one undo step, which
    // gives its systems back the layout they had, and the window's Edit
    // items follow.
    void beginPaneStep();
    void endPaneStep();

protected:
    bool event(QEvent* event) override;
    // Clicks and keys on a window's pages may change its selection: its Edit
    // items are brought up to date once the event has been handled.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The preferences read from the store, and the drawing service set from them.
    void loadPreferences();
    // Once a run: the music-font choices the installed fonts allow go into the
    // preferences; false when no music font is installed and the user quits.
    void buildMenus(ScoreWindow& window);
    // The menu bar's parts (QVAppMenus.cpp): File, Edit (with buildEditMenu's
    // clipboard items), Measures to Play, and the Window menu's panel items and
    // Text submenu.
    void addFileMenu(QMenuBar* bar, ScoreWindow& window);
    void addEditMenu(QMenuBar* bar, ScoreWindow& window);
    void addNotationMenus(QMenuBar* bar, ScoreWindow& window);
    // Every menu's keys from one table, after the menus are built
    // (QVAppShortcuts.cpp).
    static void assignMenuKeys(QMenuBar& bar);
    void addWindowPanelItems(QMenu* windowMenu, ScoreWindow& window);
    void addTextMenu(QMenu* windowMenu, ScoreWindow& window);
    // Builds the window around a score (or takes the empty first window) and
    // brings it to the front.
    ScoreWindow* initializeNewDocument(ScoreView& score);
    void followScrollsForOverview(ScoreWindow& window);
    // The active score window, else the first.
    QWidget* dialogParent() const;
    // A measure command's alert, asked in a box over the main window: the button chosen.
    MeasureAsk measureAlertAsk();

    std::unique_ptr<Controller> m_controller;
    std::unique_ptr<AppStructureHosts> m_structureHosts;
    std::unique_ptr<AppNotationServices> m_notation = std::make_unique<AppNotationServices>(*m_controller);
    std::unique_ptr<ToolCursors> m_toolCursors;
    std::unique_ptr<FileDialogs> m_ownDialogs;
    std::unique_ptr<DocumentController> m_documents;
    std::unique_ptr<AppShellAdapters> m_shellAdapters;
    PanelRegistry* m_panels = nullptr;
    InfoPanel* m_infoPanel = nullptr;
    PagePreviewWindow* m_previewWindow = nullptr;
    InspectorWindow* m_controlPanel = nullptr;
    InspectorWindow* m_editPanel = nullptr;
    InspectorPanel* m_inspectorPanel = nullptr;
    std::unique_ptr<BeamViewHost> m_beamHost;
    // The entry panels as every score window's key handler sees them.
    std::unique_ptr<EntryPanelRouter> m_entryPanelKeys;
    std::unique_ptr<BeamView> m_beamView;
    bool m_closingWithoutAsking = false;
    void registerPanels();
    // The panels registerPanels leaves to their roles: the notation entry
    // panels (QVAppNotationPanels.cpp), the sound and MIDI panels
    // (QVAppSound.cpp) and the transport panel (QVAppTransport.cpp).
    void registerEntryPanels();
    void registerSoundPanels();
    void registerTransportPanel();
    void noteRecent(const ScoreView& score);
    void buildRecentMenu(QMenu& menu);
    std::vector<RestorationRecord> windowRecords() const;
    void preFilterModifiers(Qt::KeyboardModifiers modifiers);
    std::unique_ptr<DefaultsStore> m_defaults;
    std::unique_ptr<SetupDialog> m_setupDialog;
    std::unique_ptr<QuickScorePanel> m_quickScorePanel;
    ScoreWindow* m_mainWindow = nullptr;
    std::vector<ScoreWindow*> m_windows;
    bool m_quitting = false;
    // File > Close is closing a window: the last score's window stays, empty.
    bool m_closingFromMenu = false;
    MusicFontAlert* m_musicFontAlert = nullptr;
    bool m_checkedMusicFonts = false;
    bool m_quitForMusicFonts = false;

    static constexpr std::size_t editItemCount = 8;
    struct WindowEdits {
        ScoreView* score = nullptr;
        std::unique_ptr<EditCommands> commands;
        std::array<QAction*, editItemCount> actions {};
        QAction* undo = nullptr;
        QAction* redo = nullptr;
    };
    std::unique_ptr<Pasteboard> m_pasteboard;
    // The text forms' exporter and performer; outlives every window's commands.
    std::unique_ptr<ClipboardTextForms> m_textForms = std::make_unique<ClipboardTextForms>();
    std::map<ScoreWindow*, WindowEdits> m_edits;
    struct PaneStep {
        ScoreView* score = nullptr;
        const UndoRecord* newestBefore = nullptr;
        int32_t droppedBefore = 0;
        KeptStepLayout layout;
    };
    std::optional<PaneStep> m_paneStep;
    void buildEditMenu(QMenu& edit, ScoreWindow& window);

    // Save To, the selection pictures, Page Setup, Print and Print All.
    std::unique_ptr<PrintCommands> m_printCommands;

public:
    PrintCommands& printCommands() { return *m_printCommands; }

    // ---- Command routing ----
    // The hot key: a space with Ctrl or Meta held (Ctrl+Alt+Space too).
    static bool isHotKey(const QKeyEvent& key);
    // The armed hot button fired on the main score, its window refreshed.
    void fireHotKey();
    // A hot button clicked: its code armed, the button lit (none for a
    // button the window side does not show).
    void armHotButton(int32_t code, QAbstractButton* button);
    // The control panel's Undo and Redo buttons (its edit pane), on the main
    // score; null before the control panel was made.
    QPushButton* controllerUndoOutlet() const;
    QPushButton* controllerRedoOutlet() const;
    // The set-up dialog as the hot buttons' receiver of Revert, Cancel and
    // Done; null until the dialog was first made.
    SetupDialog* setupControl() const { return m_setupDialog.get(); }
    // The spatial-score panel; null before it was first shown.
    QWidget* spatialPanel() const;

private:
    // The controller's hooks into the windows: the toolbar's hot buttons and
    // the display states menu validation reads.
    void installCommandRouting();
    // The measure panes' actions as the commands the tags and hot buttons name.
    void routePaneCommands(TimeSigPane& timeSigs, KeySigPane& keySigs, BarlinePane& barlines, NumbersPane& numbers,
        StaffPane& staves, LayoutPane& layout);

    // The inspectors and their panes, once; their commands routed and their
    // hot buttons held.
    void ensureInspectors();

    // ---- The selection's panes ----
    // The control inspector's notes, accidental, graphics and marks panes and
    // the edit inspector's first action pane, once; their commands routed.
    void fillSelectionPanes();
    // The control panel's undo and redo buttons as the main score's undo list allows.
    void updateControllerUndoButtons();
    // The controller's panels' hot buttons held under their outlet names.
    void holdHotButtonOutlets();
    // What those panes reach of the main window.
    InspectorPaneHost selectionPaneHost();
    // The single-pane inspector's panes beyond the beam, meter, barline, key
    // and selection panes it is made with.
    void fillInspectorPanes(InspectorPanel& panel, const std::function<void()>& redraw);
    // The fermata, symbol, glissando and filter panels on the main score,
    // and the commands they answer (made on first use).
    void registerSelectionPanels();
    // The Window menu's items for those panels and the toolbar's hot buttons.
    void connectSelectionControls(ScoreWindow& window, QMenu& windowMenu);

    // ---- MIDI: the client (started with the program, with or without a MIDI
    // system), the poster its input reaches the main thread through, and the
    // ports panel's map ----
    void startMidi();
    std::unique_ptr<QtMainThreadPoster> m_midiPoster;
    std::unique_ptr<MIDIController> m_midi;
    MidiPortSlots m_midiPortSlots;
    std::unique_ptr<MidiPortMap> m_midiPortMap;
    // ---- Network output: the program's one endpoint (the protocol read from
    // the preferences at every send), the timers of its paced sends and their
    // queue, and the menu commands that send through them; made before the
    // player that sends through them, so that they go after it ----
    void startNetworkOutput();
    std::unique_ptr<NetConnector> m_netConnector;
    std::unique_ptr<QtTimerService> m_netTimers;
    std::unique_ptr<NetSendQueue> m_netSendQueue;

    // ---- Remote control: the listeners on ports 3002-3009 (opened as the
    // preferences say), the executor they hand commands to, the score
    // follower over the player, and the scores OM sends; made after the
    // transport, whose jumps and pauses they drive ----
    void startRemoteControl();
    std::unique_ptr<QtNetListeners> m_netListeners;
    std::unique_ptr<NetFollowerSettings> m_followerSettings;
    std::unique_ptr<ControllerNetScores> m_netScores;
    std::unique_ptr<Chooser> m_remoteChooser;
    std::unique_ptr<Editor> m_remoteEditor;
    std::unique_ptr<QtTimerService> m_remoteTimers;
    std::unique_ptr<RemoteCommandService> m_remote;
    std::unique_ptr<NetworkPortPanel> m_networkPortPanel;
    std::unique_ptr<FollowerMessageEditor> m_followerMessages;
    // The follower player panel's controller and what it asks of the program.
    std::unique_ptr<AppAntescofoHost> m_antescofoHost;
    // The follower action library and per-note action data windows, made on
    // first showing and deleted with the program.
    QPointer<GFWDEditorPanel> m_actionLibrary;
    QPointer<GFWDNotePanel> m_actionData;
    std::unique_ptr<BreakPointEditor> m_breakPointEditor;
    QPointer<BreakPointPanel> m_breakPoints;
    std::unique_ptr<QtTimerService> m_antescofoTimers;
    std::unique_ptr<AntescofoController> m_antescofoController;

public:
    RemoteCommandService* remoteCommands() const { return m_remote.get(); }
    NetConnector* netConnector() const { return m_netConnector.get(); }
    QtNetListeners* netListeners() const { return m_netListeners.get(); }
    NetworkPortPanel* networkPortPanel() const { return m_networkPortPanel.get(); }
    // The follower message editor hidden when shown, else shown, with no
    // object chosen.
    void showAntescofoPanel();
    // The follower monitor's window shown, or hidden when shown.
    void showAntescofoMonitor();
    // The monitor's view, its window made (not shown) when it was not yet.
    AntescofoView& antescofoView();
    // The follower player panel shown with the main score's address, or
    // hidden when shown.
    void showAntescofoTransportPanel();
    // The follower action library and the per-note action data panels,
    // shown, or hidden when shown.
    void showGFWDEditor();
    void showGFWDNoteEditor();
    // The break-point function editor: shown or hidden; its edited function
    // pasted into the main score at the cursor, exactly where it was made.
    void showBreakPointEditor();
    BreakPointPanel* breakPointPanel() const;
    void pasteBPF();
    AntescofoController* antescofoController() const { return m_antescofoController.get(); }

private:
    // Plays the MIDI input and holds the banks' output ports.
    std::unique_ptr<Player> m_midiPlayer;

    // ---- The MIDI recorder, made with its window: it plays takes on the
    // player's conductor (its own on the steady clock while the player has
    // none), its light blinks on the main loop's timers, and it transfers into
    // the main score ----
    MidiRecorderPanel& midiRecorder();
    std::unique_ptr<ConductorClock> m_recorderClock;
    std::unique_ptr<RBConductor> m_recorderConductor;
    std::unique_ptr<QtTimerService> m_recorderTimers;
    std::unique_ptr<MidiRecorderPanel> m_midiRecorder;

public:
    MIDIController* midiController() const { return m_midi.get(); }
    MidiPortMap* midiPortMap() const { return m_midiPortMap.get(); }

    // ---- The transport: play, play-from and pause in every window and the
    // performance followed on the pages ----
    AppTransport& transport() { return *m_transport; }

private:
    void startTransport();
    // After the transport: the follower's windows and its player panel's
    // controller (QVAppFollower.cpp), and the performance, qlist and velocity
    // panels (QVAppTransport.cpp).
    void startFollowerPanels();
    void registerPlaybackPanels();
    // A window's transport buttons and its Play menu.
    // The recording file and its type, asked in a save dialog; the type chosen
    // last is offered again.
    std::optional<TransportHost::RecordTarget> askRecordPath();
    void connectTransport(ScoreWindow& window, QMenu& playMenu);
    std::unique_ptr<QtTimerService> m_transportTimers;
    std::unique_ptr<AppTransport> m_transport;
    std::vector<QAction*> m_playMenuItems;

public:
    // The player of immediate notes and MIDI input.
    Player* midiPlayer() const { return m_midiPlayer.get(); }
    // The MIDI ports panel's system choice (0 automatic, 1 ALSA, 2 JACK):
    // kept in the preferences, and the client opened again on it at once.
    void chooseMidiSystem(int32_t api);
    // The score as OM text to OpenMusic under its title (Send to OM, and the
    // automatic update); nothing reported: the connection is the network's.
    void sendOMFromScore(ScoreView& score);
    // Sends the score when it changed since it was last sent and its
    // automatic update is on, then counts it as sent.
    void doOMUpdate(ScoreView& score);
    // Window > MIDI Ports: hidden when visible, else shown with the ports
    // read from the devices (no routing changes).
    void showMidiPorts();
    // The MIDI set-up panel (with the percussion map, showing the main
    // score's) and the ports panel, made once without being shown.
    void loadMidiSetupPanel();
    // The control inspector shown, or hidden when visible; the main window
    // comes forward as the key window either way.
    void showControlPanel();
    // The control inspector without its pane `tag`.
    void removeControlPane(int tag);

    // ---- Sound: the audio graph, its sampler modules and the device they
    // play on, made once the first window has painted (it had been a fifth
    // of the start), or sooner where the program needs it: a play, a note
    // sounded, a panel or score that reaches the modules ----
    // The device tried when the sound starts (any: JACK, then PulseAudio,
    // then ALSA; none: no device, the graph rendered and dropped).
    void setSoundBackend(AudioOutput::Backend backend) { m_soundBackend = backend; }
    // The program's sound, started now if it has not yet.
    ProgramSound* sound();
    // The sound if it has started; never starts it.
    ProgramSound* startedSound() const { return m_sound.get(); }
    // The sound library's panel (reverb and sound banks) shown, or hidden
    // when visible; answers whether it is shown now (never before the sound
    // has started).
    bool showSoundLibraryPanel();

private:
    void startSound();
    // The inspectors and the sound made in the turn of the event loop after
    // the window's first paint (at once if the window is not shown).
    void finishStartAfterFirstPaint(QWidget& window);
    bool m_soundStarting = false;
    // A score whose staves sound on instrument chains: the chains made and
    // the player reaching them.
    void soundChainsFor(const ScoreView& score);
    // A window's page view takes the grid setting and sounds the notes dragged.
    void setUpPageView(ScoreWindow& window);
    AudioOutput::Backend m_soundBackend = AudioOutput::Backend::any;
    // The timed notes' and the level meters' timers; they outlive the sound.
    std::unique_ptr<QtTimerService> m_soundTimers;
    std::unique_ptr<ProgramSound> m_sound;
    int32_t m_recordingType = 3;

public:
    // The tempo curve of a followed performance, in a scrolling window of its
    // own made on first use (not shown until asked).
    TempoView& tempoView();

private:
    std::unique_ptr<QWidget> m_tempoWindow;
    TempoView* m_tempoView = nullptr;
};

}  // namespace tessarel
