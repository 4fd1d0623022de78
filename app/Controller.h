#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppCommandBuiltIns.h"
#include "app/ControlsState.h"
#include "app/DocumentPageSize.h"
#include "app/MidiPatchDrawer.h"
#include "app/OpenWindowValue.h"
#include "app/RestoredScore.h"
#include "app/ScoreDisplayStates.h"
#include "app/ShellHost.h"
#include "app/WindowFrame.h"
#include "document/ProgramServices.h"
#include "document/files/PercussionMapFile.h"
#include "document/files/TextLibrary.h"
#include "editing/structure/StaffSpacingTable.h"
#include "interaction/menus/CommandRouter.h"
#include "interaction/menus/MenuCommandTable.h"
#include "interaction/panels/MeterMap.h"
#include "interaction/panels/NotePlaybackControls.h"
#include "interaction/panels/ShellPanels.h"
#include "interaction/tools/SelectionWalk.h"
#include "interaction/window/HotButtons.h"
#include "interaction/window/WindowRestoration.h"
#include "interchange/AntescofoOptions.h"
#include "layout/Formatter.h"
#include "layout/PrintedPages.h"
#include "model/core/ArchiveContext.h"
#include "settings/InspectorPanes.h"
#include "settings/PageLayoutController.h"
#include "settings/Preferences.h"

namespace tessarel {

class DefaultsStore;
class AudioSystem;
class AUEditController;
class AUEditorWindows;
class DocumentController;
class EntryStateActions;
class NotationActions;
class Drawer;
class SpatialTimeFields;
struct TimeSigViewModels;
class ExtendedNoteController;
class GFWDController;
class GFWDNoteController;
class Extracter;
class PartActions;
class SpecialNotationActions;
class FileDialogs;
class FontFinder;
class OMConverter;
class PerformanceOptions;
class QListPanelControls;
class QuickScoreController;
class Player;
class ScoreBuilder;
class ScoreView;
class SetupController;
class Undoer;

// The application controller, the program's hub: owns one of each shared
// service, runs the start-up stages once, answers the main score from the main
// window the window side reports, makes every new score, keeps the shared
// controls in line with the main score, remembers the open panels and decides
// what quitting and closing do. Toolkit-free: the window side drives it and
// answers through ShellHost, PanelHost and FileDialogs. Its services are
// grouped by role below, each group naming the Controller*.cpp that defines it;
// the small types they pass live in headers of their own in app/.
class Controller : public ProgramServices {
public:
    // ======== Services, wiring, start-up and the main score: Controller.cpp ========

    // The operation codes archived classes read (Controller::ReadingScore, ...).
    using enum Activity;
    static constexpr int currentFileVersion = tessarel::currentFileVersion;

    Controller();
    ~Controller() override;
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    int activity() const override { return m_activity; }
    void setActivity(int activity) override { m_activity = activity; }

    int readVersion() const { return m_readVersion; }
    void setReadVersion(int version) { m_readVersion = version; }

    bool importFromIPad() const { return m_importFromIPad; }
    void setImportFromIPad(bool keyed) { m_importFromIPad = keyed; }

    // The context archived classes read during an operation the controller runs.
    ArchiveContext archiveContext() const { return {m_activity, m_readVersion, m_importFromIPad}; }

    // Documents created so far; a new score is named after the count.
    int docNumber() const override { return m_docNumber; }
    void setDocNumber(int count) { m_docNumber = count; }

    Preferences& getPreferences() override { return m_preferences; }
    const Preferences& getPreferences() const override { return m_preferences; }

    // The application's layout engine; its choice fields persist between commands.
    Formatter& formatter() override { return m_formatter; }
    // The drawing service every window draws with (made on first use: a window
    // may be opened before the stages run).
    Drawer& drawer();

    // ---- Wiring (the window side, once) ----
    void setShellHost(ShellHost* host) { m_host = host; }
    void setPanelHost(PanelHost* panels) { m_panels = panels; }
    PanelHost* panelHost() const { return m_panels; }
    // The main window made key and brought to the front (the end of every
    // command on the main score); nothing without a window side.
    void activateMainWindow() const
    {
        if (m_host)
            m_host->activateMainWindow();
    }
    void setDocuments(DocumentController* documents) { m_documents = documents; }
    // Where the preferences are read from and kept.
    void setDefaultsStore(DefaultsStore* store) { m_defaults = store; }
    ShellHost* shellHost() const { return m_host; }

    // ---- Start-up ----
    // The progress texts of the stages, in order.
    static constexpr std::array<std::string_view, 11> startupTexts {"loading audio support...",
        "loading preferences...", "loading inspectors...", "creating editors...", "loading control views...",
        "starting playback...", "loading printer settings...", "loading other panels...", "loading libraries...",
        "positioning windows...", "startup complete..."};
    // The start-up stages, the first time only: the information panel comes to
    // the front, each stage shows its text and does its work, and the panel is
    // ordered out after the last. False when the stages had already run.
    bool finalInit();
    bool initialized() const { return m_initialized; }
    // The preferences read from the store and the music fonts checked, once;
    // true when this call read them.
    bool loadPreferences();
    bool preferencesLoaded() const { return m_preferencesLoaded; }

    // Launching finished: the stages (once), then the windows of the last run
    // come back through the window side.
    void applicationDidFinishLaunching() { finalInit(); }

    // ---- Main score ----
    // What the window side reports: the score of the main window (null while a
    // panel or no window is main), and whether the program is in the background
    // with the score that stays main meanwhile.
    void setMainWindowScore(ScoreView* score) { m_mainWindowScore = score; }
    void setRunningInBackground(bool background) { m_runningInBackground = background; }
    void setBackgroundScore(ScoreView* score) { m_backgroundScore = score; }
    // The main score: the background score while in the background, else the
    // main window's score, else none.
    ScoreView* scoreView() const;
    ScoreView* score() const { return scoreView(); }
    // The main score's undo list; null without a main score.
    Undoer* undoer() const;
    // Undo and Redo of the main score; nothing without one.
    void undo();
    void redo();
    // A score leaving: it no longer answers as main or background score.
    void forgetScore(const ScoreView* score);

    // ---- Help and information (Controller.cpp) ----
    static constexpr std::string_view infoVersion = "Version: 3.226";
    static constexpr std::string_view fileVersion = "File version: 353";
    // The help document installed with the program, in the data folder.
    static std::filesystem::path helpDocument(const std::filesystem::path& dataFolder);

    // ======== Making scores: Controller.cpp, ControllerQuickScore.cpp ========

    // ---- New scores, and parts shown (Controller.cpp) ----
    // New: the set-up dialog shows the main score's set-up, or the stored
    // default without a main score; the score is made when it is confirmed.
    void newDocument(SetupController& dialog) const;
    // The main score's page size and margins into the dialog's set-up.
    static void copySetupFrom(const ScoreView& score, SetupController& dialog);
    // The dialog confirmed: a score from its set-up, shown.
    ScoreView& createDocument(const SetupController& setup);
    // The same with pages in the Lumora layout; never spatial.
    ScoreView& createLMDocument(const SetupController& setup);
    // A score built from an import's layout description, shown; null (with the
    // reason in `error`) when the description builds no pages.
    ScoreView* buildScoreUsing(const ScoreBuilder& builder, std::string* error = nullptr);
    // A default score of `staffCount` staves, shown and saved to `path`. A path
    // that cannot be written is told; the score stays open and unsaved.
    ScoreView& createDocumentAndSave(const std::filesystem::path& path, int32_t staffCount);
    // A new score of that many staves (1-80), shown and not saved.
    ScoreView& createDocument(int32_t staffCount);
    // An empty score of one page size (points) for an extracted part; not shown.
    ScoreView& createPartDocument(float width, float height);
    // A part whose pages and music are built: made ready for display and shown.
    ScoreView& presentPart(ScoreView& part);
    // A score's window closes through its normal path (a changed score asks first).
    void closeScore(ScoreView& score)
    {
        if (m_host)
            m_host->performClose(score);
    }

    // ---- New scores from instruments (ControllerQuickScore.cpp) ----
    // The assistant, made with its page preview on first request and kept until a
    // score is made from it. The panel showing it shares it, so an assistant whose
    // Create is running outlives the controller's dropping it.
    std::shared_ptr<QuickScoreController> quickScoreController();
    bool hasQuickScoreController() const { return m_quickScoreController != nullptr; }
    // The assistant about to be shown: filled from the main score's quick-score
    // data, or emptied without a main score.
    std::shared_ptr<QuickScoreController> newQuickDocument();
    // A score built from the assistant's ensemble, shown and made the main score;
    // null for an empty ensemble. Either way the controller drops its assistant.
    ScoreView* createNewScoreUsing(QuickScoreController& assistant);
    // The position of a staff kind in the staff-kind table; 1 (the five-line
    // staff) for a kind not in it.
    static int32_t convertStaff(int32_t staffKind);
    // The written key of a transposing instrument (semitones from written to
    // sounding) in a score in `key`; nothing when it shares the score's key.
    static std::optional<int32_t> transposingKeyFor(int32_t transposition, int32_t key);
    // The score a network peer names: an open score of that title, else the file
    // of that name in the OM folder opened, else a new score of `staffCount`
    // staves (1-80) saved there. A name that is not a plain file name inside the
    // folder, or a file of that name that does not open, gives null (the reason
    // in `error`) and never overwrites anything. `newScore` says what happens
    // when neither exists: the new score saved there, left unsaved (its file is
    // omScorePath), or none made; `made` tells whether this call made it.
    enum class NewNamedScore { saved, unsaved, refused };
    ScoreView* findScoreWithName(std::string_view name, int32_t staffCount, std::string* error = nullptr,
        NewNamedScore newScore = NewNamedScore::saved, bool* made = nullptr);
    // The file of a score of that name in the OM folder.
    std::filesystem::path omScorePath(std::string_view name) const;
    // The score and its window go at once, unasked and unsaved.
    void discardScore(ScoreView& score);
    // Measure m's time signature taken away and built again (after its keys changed).
    static void hideTS(int32_t measure, ScoreView& score);
    static void showTS(int32_t measure, ScoreView& score);
    // The score's pages laid as a printed score's after a command moved its
    // measures or systems: the short last system at its own spacing, every
    // full page spread (run inside the command's undo step); centred pages
    // keep the places the command gave their systems. The first is taken
    // before the command, the second after it.
    PrintedPages printedPagesOf(ScoreView& score);
    void layPrintedPages(const PrintedPages& pages, ScoreView& score, bool centred = false);
    // The score's last system alone, short at its own spacing, long filling
    // its line (after a measure put into it or taken out of it).
    void layLastSystem(ScoreView& score);

    // ---- Document size (Controller.cpp) ----
    // The document-size panel's fields read in a unit of `pointsPerUnit`
    // points: the page in points, or the reason it is refused (a value that is
    // not a number, or a side under an inch).
    using PageSize = DocumentPageSize;
    static std::optional<PageSize> readDocSize(std::string_view widthField, std::string_view heightField,
        double pointsPerUnit, std::string* reason);
    // The window around a new page size, top edge kept: `frame` and the
    // result are in screen coordinates with y down, `available` the screen's
    // free area. The width grows to the page plus 24 (the scroll bar and
    // frame), the height likewise, both held inside the free area.
    using Frame = WindowFrame;
    static Frame fitWindowToPage(const Frame& frame, PageSize page, const Frame& available);
    // The panel's OK: the main score takes the page the fields give, its
    // scale back at 1 first, and the panel is ordered out. Fields that are
    // refused are told and change nothing. The new page in points; nothing
    // when refused or without a main score.
    std::optional<PageSize> changeDocSize(std::string_view widthField, std::string_view heightField,
        double pointsPerUnit);

    // Edit > Select All: every object of the main score, from its first
    // measure on, becomes the selection, its notes greyed on the page shown.
    // Edit > Select Page: everything on the page shown. False without a main
    // score shown in a window.
    bool selectDocument();
    bool selectPage();

    // ======== The actions on the main score, each made on first use: Controller.cpp ========

    // Their classes are in app/: Extracter, PartActions, NotationActions, EntryStateActions and
    // SpecialNotationActions.
    // The part extracter and its panel's values, made on first use (the
    // documents must be set).
    Extracter& extracter();
    // The brace, measure-rest and voice clean-up actions on the main score.
    PartActions& partActions();
    // The notation menus' and inspectors' actions on the main score's
    // selection (with the controller's editor and its transposer), and the
    // step-entry state the controller keeps; made on first use.
    NotationActions& notationActions();
    EntryStateActions& entryState();
    // The error indicator lit (the window side is told); the relinking of
    // beams, slurs and tuplets calls it through the score.
    void flashError() override;
    // The special-notation actions: Tolvek palette, conversions, pitch map,
    // notation switches, and the dulcimer, guitar and lute panels.
    SpecialNotationActions& specialNotationActions();

    // ======== Windows, panels, inspectors: Controller.cpp, ControllerPanels.cpp, ControllerShell.cpp ========

    // ---- Shared controls (Controller.cpp) ----
    // What the shared controls show for a main score.
    using ControlsState = tessarel::ControlsState;
    // The controls in line with a score; nothing for no score.
    std::optional<ControlsState> updateControls(const ScoreView* score) const;
    int hotButton() const { return m_hotButtons.hotButton(); }
    void setHotButton(int code) { m_hotButtons.setHotButton(code); }
    // A ruler shown by the main score: the window side keeps it.
    void setRulerShown(bool shown) { m_rulerShown = shown; }

    // The tool mode whose cursor shows over the pages while the modifiers
    // (event masks: Command 0x100000, Option 0x80000) are held: the score's
    // own mode without them, select (2) with Option, the insertion cursor (1)
    // with Command, and with both the quick scrawl (20), or 1 in select mode.
    // The score's tool mode itself does not change.
    static int cursorModeFor(uint32_t modifierFlags, int toolMode);

    // ---- Display toggles and the window side's small requests (ControllerShell.cpp) ----
    bool gridOn() const { return m_gridOn; }
    // Flips the grid page views and arrow moves snap to; answers the grid menu
    // item's new title: "Grid On" once the grid is off, "Grid Off" once on.
    std::string_view toggleGrid();
    static constexpr std::string_view gridOffTitle = "Grid Off";
    static constexpr std::string_view gridOnTitle = "Grid On";
    // The tool-bar menu item: there is no tool bar to show, so nothing happens.
    void showToolBar() {}
    // The panic panel goes, the main score's drawing is rebuilt and its
    // window comes to the front.
    void refreshPage();
    // A wheel's vertical delta: a tempo change while the transport panel is on
    // screen (true, the scroll goes no further), else false.
    bool shouldTransportScroll(float deltaY);
    // A window became main: the main score follows (null for a window that
    // is no score window) and the controls show it.
    std::optional<ControlsState> windowDidBecomeMain(ScoreView* score);

    // ---- The image-size lock (inline) ----
    // While the lock is on, an insertion cursor moving to another staff
    // leaves the size of new objects as it is. The window side applies the
    // lock to every window's cursor through the handler.
    bool imageSizeIsLocked() const { return m_imageSizeLocked; }
    void lockImageSize(bool locked)
    {
        m_imageSizeLocked = locked;
        if (m_applyImageSizeLock)
            m_applyImageSizeLock(locked);
    }
    void setImageSizeLockHandler(std::function<void(bool)> apply) { m_applyImageSizeLock = std::move(apply); }

    // ---- Toggle cells (Controller.cpp) ----
    // The toolbar panel's cells: 1 while their panel is open. Tags outside
    // 0-20 answer 0 and are ignored.
    static constexpr int toolbarCellCount = 21;
    int toolbarCell(int tag) const;
    void setToolbarCell(int tag, int state);
    // The cell of a panel; -1 for a panel without one.
    static int toolbarTagOf(ShellPanel panel);
    // A panel toggled from its menu item or cell: shown and its cell set, or
    // ordered out and its cell cleared. False when the program has no such panel.
    bool togglePanel(ShellPanel panel);
    // A panel closed by the user: its cell goes off (the font panel resets the
    // font target instead).
    void windowWillClose(ShellPanel panel);
    int newFont() const { return m_newFont; }
    void setNewFont(int target) { m_newFont = target; }
    // The preferences toggle: opening it puts the main score into insert mode.
    bool prefsPanel();

    // ---- Panel toggles (ControllerPanels.cpp) ----
    // A cell of the panel-button row clicked, with the state it now shows:
    // on runs the panel's show operation, which hides a panel already visible
    // and turns its cell off (so a cell out of step with its panel puts them
    // back in step); off orders the panel out and leaves the cell as clicked.
    void toggleKeyboard(bool cellOn);
    void toggleLyrics(bool cellOn);
    // The image library toggles itself: the cell's state is not read.
    void toggleImageLibrary(bool cellOn);
    void toggleMidi(bool cellOn);
    void togglePreferences(bool cellOn);
    void toggleCommandList(bool cellOn);
    void toggleCopyTypes(bool cellOn);
    void toggleTextLibrary(bool cellOn);
    void toggleGuido(bool cellOn);
    void togglePanic(bool cellOn);
    void toggleOverview(bool cellOn);
    void toggleRecorder(bool cellOn);
    void toggleExtractPanel(bool cellOn);
    void toggleDocSizePanel(bool cellOn);
    void toggleSpacingPanel(bool cellOn);
    // The show operations, each a toggle of its panel and cell; false when
    // the program has no such panel (yet).
    bool clavier() { return togglePanel(ShellPanel::Keyboard); }
    bool showCypherPanel() { return togglePanel(ShellPanel::CypherPanel); }
    bool showAncientChinesePanel() { return togglePanel(ShellPanel::AncientPanel); }
    bool lyricPanel() { return togglePanel(ShellPanel::LyricPanel); }
    bool showImageLibrary() { return togglePanel(ShellPanel::ImageLibrary); }
    bool showMidiSetupPanel() { return togglePanel(ShellPanel::MidiSetup); }
    bool showCopyTypesPanel() { return togglePanel(ShellPanel::CopyTypes); }
    bool showGuidoPanel() { return togglePanel(ShellPanel::GmnPanel); }
    bool showPanicPanel() { return togglePanel(ShellPanel::PanicPanel); }
    bool showQListPanel() { return togglePanel(ShellPanel::QListPanel); }
    bool showExtendedNotePanel() { return togglePanel(ShellPanel::ExtendedNotes); }
    // The percussion map is edited in the MIDI set-up panel.
    bool showPercussionMapPanel() { return showMidiSetupPanel(); }
    // The transport panel: shown floating, or hidden when it is on screen.
    bool showTransportPanel() { return togglePanel(ShellPanel::Transport); }
    // The velocity editor's panel, brought to the front.
    bool showVelocityPanel() { return m_panels != nullptr && m_panels->showPanel(ShellPanel::VelocityPanel); }
    // Shown, the overview follows the main score at once.
    bool showOverview()
    {
        const bool toggled = togglePanel(ShellPanel::Overview);
        doOverview();
        return toggled;
    }
    bool recorderPanel() { return togglePanel(ShellPanel::MidiRecorder); }
    bool extractPanel() { return togglePanel(ShellPanel::Extraction); }
    bool showDocSizePanel() { return togglePanel(ShellPanel::DocSize); }
    bool showSpacingPanel()
    {
        loadMaps();
        return togglePanel(ShellPanel::Spacing);
    }
    // The MIDI set-up panel ordered out and its cell (3) turned off.
    void closeMidiSetup();
    // The main score's selection lined up on its first object: vertically
    // (each takes its x, a column) or horizontally (its y, a row), one undo
    // step; nothing without a main score.
    void alignVertical();
    void alignHorizontal();
    // The main score's tool mode: insert (0) becomes select (2), any other
    // mode insert; nothing without a main score.
    void toggleTool();
    // A control menu item's state: 0 becomes 1, 1 becomes 0, a mixed state
    // stays.
    static int processControlMenu(int state) { return state == 0 ? 1 : state == 1 ? 0 : state; }
    // The octave the controller's queries answer, whatever the score.
    static constexpr int octave() { return 3; }
    // Whether the drawing service antialiases graphics: the preferences' box.
    bool antialiasingOn() const { return m_preferences.antialiasingOn(); }
    // Actions kept for their senders that have nothing to do.
    void showMidiPortPanel() {}
    void setMidiPort() {}
    void windowDidMove() {}
    void lockControlTo() {}
    void applyAccRule() {}
    void updateTuplet() {}
    void changeGlissLineType() {}

    // ---- Command list (Controller.cpp) ----
    static constexpr int commandCount = 96;
    // The typed command of a command-list cell; empty outside 0-95.
    static std::string_view commandText(int tag);
    bool showCommandList() { return togglePanel(ShellPanel::CommandList); }
    bool showErrorPanel() { return togglePanel(ShellPanel::ErrorCheck); }
    // The spatial-score panel: made on first use, hidden when visible, else brought forward.
    bool showSpatialPanel() { return togglePanel(ShellPanel::SpatialScore); }
    // A cell chosen: a tag in 0-95 switches the main score to insert mode and
    // enters its command; with `hideAfterChoice` the list is ordered out; the
    // main window becomes key. True when a command was entered.
    bool passCommand(int tag, bool hideAfterChoice);

    // ---- Panels across runs (Controller.cpp) ----
    // The values of the open-panels mask, largest first (the MIDI recorder's is
    // 4092), with the panel each stands for at quit and the one it reopens.
    using OpenWindowValue = tessarel::OpenWindowValue;
    static const std::vector<OpenWindowValue>& openWindowValues();
    // The mask of the panels open now, stored in the preferences.
    int32_t calcOpenWindows();
    // The panels of the stored mask reopened, largest value first; answers the
    // panels asked for, in order.
    std::vector<ShellPanel> loadOpenWindows();

    // ---- Inspectors (Controller.cpp) ----
    static constexpr int controlPaneCount = 9;
    static constexpr int editPaneCount = 10;
    // The panes of each inspector in index order; panes past the mask bits
    // (the edit pane of the control inspector, the second action and toolbar
    // panes of the edit inspector) are always added hidden.
    static constexpr std::array<std::string_view, controlPaneCount> controlPaneNames {"playbackSubview",
        "imageSizeSubview", "notesSubview", "accSubview", "graphicsSubview", "fermataSubview", "lyricSubview",
        "performanceSubview", "editSubview"};
    static constexpr std::array<std::string_view, editPaneCount> editPaneNames {"timeSigSubview", "clefKeySubview",
        "barlineSubview", "numbersSubview", "staffSubview", "staffAttributesSubview", "measuresSubview",
        "action1Subview", "action2Subview", "toolbarSubview"};
    static constexpr int maskedPaneCount = 8;
    InspectorPanes& controlInspectorView() { return m_controlPanes; }
    InspectorPanes& editInspectorView() { return m_editPanes; }
    // Both inspectors laid out from the preferences' four pane masks.
    void setupControlView();
    // The shown and folded panes back into the four masks.
    void calcControlViews();

    // ======== Closing, quitting, files and recovery: Controller.cpp, ControllerFiles.cpp ========

    // ---- Quitting and closing (Controller.cpp) ----
    enum class TerminateReply { Cancel, Now };
    // The quit: the open panels and the inspector panes recorded (even when
    // the quit is cancelled), then the changed scores asked about.
    // `windowList` holds the score windows' scores in the window list's order.
    TerminateReply applicationShouldTerminate(const std::vector<ScoreView*>& windowList);
    // No changed score: every window closes. Otherwise the user chooses: Quit
    // Anyway closes all, Cancel nothing, and Review asks for each changed
    // score in window-list order (closing the unchanged first); a save that
    // fails or a Cancel stops the quit with the rest left open.
    TerminateReply shouldTerminate(const std::vector<ScoreView*>& windowList);
    // A score window about to close: a changed score asks to be saved first.
    bool windowShouldClose(ScoreView& score);

    // ---- Revert, templates and closing (ControllerFiles.cpp) ----
    static constexpr std::string_view couldNotLoadFile = "Could not load file";
    // Revert to Saved on the main score: when the user agrees, its file is
    // read into a new score shown in its place and the old one closes without
    // asking. A score without a file says "Could not load file"; a file that
    // no longer reads is told with its reason, and the old score stays.
    // The new score; null when nothing was reverted.
    ScoreView* revertToSaved();
    // The set-up dialog's template buttons: a save panel or an open panel for
    // "qt" files. A failed write is told with its reason.
    bool saveTheTemplate(const SetupController& setup);
    bool openTheTemplate(SetupController& setup);
    // A template file into the set-up (the dialog's Open and a "qt" file the
    // desktop hands over): "Could not open file." and the reason when it does
    // not read, the set-up unchanged.
    bool readTemplatePath(const std::filesystem::path& path, SetupController& setup);
    // Close: the main score's window closes through its normal path.
    void close();
    // A score window closing: its selection goes, the window side forgets
    // what it kept for it, and the score removes its layout buttons.
    void doClose(ScoreView& score);
    // At quit, for each score: its layout buttons go.
    void doFinalClose(ScoreView& score);
    // At quit: the window records of this run's start are forgotten.
    void cleanUp();
    // The desktop session ends (power-off, log-out): the quit's steps, as for
    // Quit. True when the program may end.
    bool workspaceWillPowerOff(const std::vector<ScoreView*>& windowList);

    // ---- Window restoration (ControllerFiles.cpp) ----
    // The windows the last run left open, handed over while the program
    // launches and reopened once the stages have run.
    void addRestorePath(RestorationRecord record) { m_restoreList.push_back(std::move(record)); }
    const std::vector<RestorationRecord>& restoreList() const { return m_restoreList; }
    // The list's scores opened once, after the stages (later calls open
    // nothing): each with the place its record gives, two records of one
    // score opening one window. A file that does not open is skipped.
    using RestoredScore = tessarel::RestoredScore;
    std::vector<RestoredScore> reopenRestoreList();
    bool restoreListRead() const { return m_restoreListRead; }

    // ---- Autosave (ControllerFiles.cpp) ----
    bool isAutoSaveEnabled() const { return m_preferences.autoSaveEnabled(); }
    // The copy of a score due: nothing with autosave off; a copy that cannot
    // be written is told once with its reason (the next failures of the same
    // reason are not), and the score stays unsaved either way.
    bool performAutoSaveWith(ScoreView& score);
    // Recovery: copies chosen in an open panel on the autosave folder open as
    // unsaved scores named in the default score folder; Save asks where.
    std::vector<ScoreView*> restoreAutoSavedFiles();
    // The default score folder of the preferences, a leading ~ expanded and
    // "." and ".." resolved; the home folder when none is set.
    std::filesystem::path defaultScoreFolder() const;

    // ---- Percussion map (ControllerFiles.cpp) ----
    // The percussion part of the MIDI set-up panel shows the main score's map.
    std::optional<PercussionPanelValues> percussionValues() const;
    // The panel edited: the main score's map takes the panel's values.
    bool setPercussionValues(const PercussionPanelValues& values);
    // The panel's Save: a save panel for "qpm" files; a failed write is told
    // with its reason.
    bool savePercussion(const PercussionPanelValues& values);
    // The panel's Load: a "qpm" file into the main score's map and the panel.
    bool loadPercussion();
    bool loadPercussionPath(const std::filesystem::path& path);
    // The panel's Use: the map the panel shows, in use, given to the main
    // score. The panel's Clear: the main score's map back to channel 10,
    // bank 0, set 1, not in use, every key sounding itself, and the panel
    // shows it. Without a main score nothing changes (false).
    bool setPercussion(const PercussionPanelValues& values);
    bool clearPercussionMap();

    // ======== Texts: ControllerText.cpp ========

    // ---- Text library (ControllerText.cpp) ----
    TextLibrary& textLibrary() { return m_textLibrary; }
    const TextLibrary& textLibrary() const { return m_textLibrary; }
    // The entry enterText enters (0-49; others enter nothing).
    int whichTextLibrary() const { return m_whichTextLibrary; }
    void setWhichTextLibrary(int index) { m_whichTextLibrary = index; }
    // The path of the last library read or saved, as the panel shows it.
    const std::string& textLibraryPathDisplay() const { return m_textLibraryPath; }
    // The library installed with the program.
    void setLibraryPath(std::filesystem::path path) { m_libraryPath = std::move(path); }
    const std::filesystem::path& libraryPath() const { return m_libraryPath; }
    bool showTextLibrary() { return togglePanel(ShellPanel::TextLibrary); }
    // A library file over the panel's: false, with nothing changed, for a
    // file that is missing, empty, truncated or of another kind.
    bool readLibrary(const std::filesystem::path& path, std::string* error = nullptr);
    // At start: the preferred library, else the installed one.
    bool autoLoadLibrary();
    // Save and Load of the panel; a failed write is told with its reason.
    bool saveLibrary();
    bool loadLibrary();
    // The preferences' choosers of the library and the speech dictionary.
    std::optional<std::filesystem::path> chooseLibrary();
    std::optional<std::filesystem::path> chooseDictionary();
    // The chosen entry entered at the main score's insertion cursor (through
    // the window side's hand-over); an empty entry enters nothing. The main
    // window comes to the front in any case. True when an entry was handed over.
    bool enterText();

    // ---- Text commands (ControllerText.cpp) ----
    // Toggles of the selected texts of the main score (and, for the global
    // switch, imported pictures), one undo record each; the number toggled.
    int makeTextGlobal();
    int addTextFrame();
    int addTextOval();
    // The main score's last text moved by `steps` line distances of its staff
    // (twice that with Shift held), across or up; no undo.
    bool shiftTextH(int steps, bool shiftHeld);
    bool shiftTextV(int steps, bool shiftHeld);
    // The selected notes and rests back at their beat (x offset 0).
    int resetPositions();

    // ======== Settings queries, the overview, spacing and maps: ControllerQueries.cpp ========

    // ---- Overview and small settings queries (ControllerQueries.cpp) ----
    // The overview panel made without showing it; false when the program
    // has none.
    bool loadOverview();
    // The window side's overview view, refreshed from a score (a null score
    // leaves its background alone); set once when the panel registers.
    void setOverviewUpdater(std::function<void(ScoreView*)> updater) { m_overviewUpdater = std::move(updater); }
    // The overview made when it was not yet (its visibility unchanged) and
    // refreshed from the score; a score view calls it as it prepares its display.
    void setOverviewScaleFrom(ScoreView* score);
    // After a scroll or change of the main score: the overview, when it
    // exists, follows it; otherwise nothing.
    void doOverview();

    // The part-extraction panel's check boxes and density, kept here so that
    // the extracter and the editor's tie commands ask the controller.
    void setExtractMultiple(bool on) { m_extractMultiple = on; }
    bool shouldExtractMultiple() const { return m_extractMultiple; }
    void setTieAnything(bool on) { m_tieAnything = on; }
    bool forceTie() const { return m_tieAnything; }
    // The density choice's tag puts 5 x (5 - tag) + 10 into both density
    // controls (the tag is not bounded); answers the value.
    int32_t setDensity(int32_t tag);
    int32_t exDensity() const { return m_density; }

    // What the preferences answer for the subsystems that ask the controller.
    bool autoFormat() const { return m_preferences.autoFormat(); }
    int32_t breveType() const { return m_preferences.breveType(); }
    bool jumpToVABar() const { return m_preferences.jumpToVABar(); }
    bool lyricButtonsOn() const { return m_preferences.lyricButtonsOn(); }

    // The page-setup accessory: page position, print scale, margins and the
    // offsets of odd and even pages, in the preferences' measurement unit.
    using PageLayoutFields = PageLayoutController;
    PageLayoutFields& pageLayoutController() { return m_pLayout; }
    const PageLayoutFields& pageLayout() const { return m_pLayout; }
    // The offsets in points, through the unit's points (a unit without an
    // entry counts as points).
    float oddMarginOffset() const;
    float evenMarginOffset() const;

    // The score-data file of the main score (tempo tables and track
    // settings); false, with the reason, without a main score or when the
    // file does not read or write.
    bool loadScoreData(const std::filesystem::path& path, std::string* error = nullptr);
    bool saveScoreData(const std::filesystem::path& path, std::string* error = nullptr) const;

    // The tuplet view changed a nested tuplet: the selection's old and new
    // bounds are redrawn and the main window comes to the front; nothing
    // with an empty selection. Answers whether anything was redrawn.
    bool updateNestedTuplet();

    // The custom staff set-up: customizeScore brings its panel to the front
    // (through the window side's `show`); setCustomSystem hides it, has the
    // set-up read the panel's per-staff values and the miniature page drawn again.
    void setCustomPanelHandlers(std::function<void(bool)> show, std::function<void()> redrawPreview)
    {
        m_showCustomPanel = std::move(show);
        m_redrawSetupPreview = std::move(redrawPreview);
    }
    void customizeScore();
    void setCustomSystem(SetupController& setup);
    // The set-up's miniature page drawn again (a meter or key preview changed).
    void redrawSetupPreview() const
    {
        if (m_redrawSetupPreview)
            m_redrawSetupPreview();
    }

    // ---- Staff spacing panel (ControllerQueries.cpp) ----
    // The gaps the panel shows and applies, kept for the whole run: the last
    // measurement or the last applied values stay until the next.
    const StaffSpacingTable& staffSpacing() const { return m_staffSpacing; }
    // The main score's cursor system measured into the table (every cell 0
    // without a main score).
    void loadSpacing();
    // The typed cells (staff spaces) applied to the cursor's system (how 0)
    // or to it and every later system, then the main window comes to the
    // front; false without a main score. Spacing makes no undo record.
    bool setSpacing(const StaffSpacingTable::Cells& cells, int32_t how);

    // ---- Maps: the meter map and the staff spacing panels (ControllerQueries.cpp) ----
    // Both panels made without showing them (they come together); false
    // when the program has them not.
    bool loadMaps();
    // The meter map panel shown, or hidden when visible; it has no cell.
    bool showMeterMap();
    // The table the meter map panel shows, kept for the whole run.
    MeterMap& meterMap() { return m_meterMap; }
    // The playback pane's note controls and options, kept for the whole run:
    // the velocity, playback duration and crescendo the commands apply to the
    // main score's selection, and the downbeat accent the performance reads.
    NotePlaybackControls& notePlayback() { return m_notePlayback; }
    // The walk through the main score's multiple selection (Control with an
    // arrow key), held here for every window.
    SelectionWalk& selectionWalk() { return m_selectionWalk; }
    int32_t currentVel() const { return m_notePlayback.currentVel(); }
    bool accentDownbeat() const { return m_notePlayback.accentDownbeat(); }
    void clearMeterForm() { m_meterMap.clearMeterForm(); }
    // The map applied to the main score and the panel hidden; answers the
    // rows applied (0, and the panel left, without a main score).
    int32_t createMeters();
    // The spatial-time settings the spatial paste places its free-standing
    // time signatures by; made on first use with the fields' defaults.
    SpatialTimeFields& spatialTimeView();
    // The meters the time-signature views show, one set per kind of view,
    // kept for the whole run; made on first use at 4/4.
    TimeSigViewModels& timeSigViews();

    // ======== Activation and the background score: ControllerActivation.cpp ========

    // ---- Background score, activation and small queries (ControllerActivation.cpp) ----
    // The program left the front: unless a score is playing, with the
    // preference for MIDI in the background the last score of the window list
    // becomes the background score and stays main until the program is active
    // again (or its window closes: forgetScore drops it).
    void applicationDidResignActive();
    // Back in front: unless a score is playing, the background score goes,
    // and in MIDI input mode 0 the keyboard player starts.
    void applicationDidBecomeActive();
    bool runMidiInBackground() const { return m_preferences.receiveMidiInBackground(); }
    bool isMidiInputOn() const { return m_preferences.isMidiInputOn(); }
    ScoreView* getBackgroundScore() const { return m_backgroundScore; }
    bool runningInBackground() const { return m_runningInBackground; }
    // The score playback is playing; set and cleared by the player.
    ScoreView* playingScore() const { return m_playingScore; }
    void setPlayingScore(ScoreView* score) { m_playingScore = score; }
    // The MIDI input mode: 0 until the start-up stages set 1 (live keyboard playing).
    int32_t midiProc() const { return m_midiProc; }
    void setMidiProc(int32_t mode)
    {
        m_midiProc = mode;
        if (m_midiProcChanged)
            m_midiProcChanged(mode);
    }
    // Told of every MIDI mode set (score following starts and ends with a
    // performance).
    void setMidiProcListener(std::function<void(int32_t)> listener) { m_midiProcChanged = std::move(listener); }
    // What starts the keyboard player (the player sets it once it exists).
    void setKeyboardPlayerStarter(std::function<void()> start) { m_startKeyboardPlayer = std::move(start); }
    // The first score of the window list; null without a score window.
    ScoreView* lastScore() const;
    // The score outside commands address: the background score while it is in
    // force, else lastScore.
    ScoreView* scoreOrBackgroundScore() const;
    // The accidental command of the quarter-tone buttons: tag 1 the quarter
    // sharp (code 8) and -1 the quarter-tone natural (code 9) on the main
    // score's selection; other tags and no main score do nothing. Answers
    // whether the command ran.
    bool doQuarterSharpNatural(int32_t tag);
    // The preferences the entry, page view and editor ask the controller for.
    bool shouldAlignDynamics() const { return m_preferences.shouldAlignDynamics(); }
    int32_t dynamicSteps() const { return m_preferences.dynamicSteps(); }
    bool shouldMoveToGraphicNotes() const { return m_preferences.shouldMoveToGraphicNotes(); }
    // The extended-note panel's matrix and shown note, one for the program.
    ExtendedNoteController& extendedNoteController();

    // ======== Command routing: ControllerRouting.cpp ========

    // ---- Command routing: menu tags, validation, hot buttons, forwarders (ControllerRouting.cpp) ----
    // The commands the tags and codes name, and the window side's handlers.
    CommandRouter& commandRouter() { return m_commandRouter; }
    // Whether the documents are set (the part actions and the extracter need them).
    bool hasDocuments() const { return m_documents != nullptr; }
    // The selection rectangles a score's page display shows, in page points
    // (none without a display): the commands that act a rectangle at a time.
    std::vector<Rect> selectionRectsOf(const ScoreView& score) const;
    // A menu item of the generic menu action chosen: its tag's command once
    // on the main score (an item tag for the commands that read it).
    CommandRouter::Outcome doMenuWith(int32_t tag);
    // What the window side knows of a score's display: a vertical ruler
    // shown, several pages side by side.
    using DisplayStates = ScoreDisplayStates;
    void setDisplayStatesReader(std::function<DisplayStates(const ScoreView&)> reader)
    {
        m_displayStates = std::move(reader);
    }
    // What validation reads of the main score (only its flags and undo list).
    MenuCommandTable::State menuState() const;
    // Whether the item of a tag is enabled now; validating 3001, 3003 and
    // 3015 retitles those items through `titles`.
    // An item whose command finds nothing in the main score's selection to
    // act on is not enabled either.
    bool validateMenuItem(int32_t tag, MenuCommandTable::Titles* titles = nullptr) const;
    // The hot buttons: arming a click's code and firing the armed one with
    // the hot key (whose sender is the application object).
    HotButtons& hotButtons() { return m_hotButtons; }
    void doHotButton(const HotButtonClick& click);
    std::optional<HotButtons::Command> hotAction();
    // How the main score's toolbar lights its hot button (codes 0-3, -1 none).
    void setToolbarHotButtonHandler(std::function<void(int32_t)> light) { m_lightToolbarHotButton = std::move(light); }
    // The message the selected notes' keys make: "/noteData " and each key
    // followed by a space, in selection order; nothing without a main score.
    // The network send it is for is not in this program yet.
    std::optional<std::string> sendSelectedNotes() const;
    // The cipher and early-notation entry views show a cursor position from
    // 1 once they exist; before either panel was opened nothing happens.
    // Answers whether a view took it.
    void setCypherView(std::function<void(int32_t, float)> show) { m_cypherView = std::move(show); }
    void setAncientView(std::function<void(int32_t, float)> show) { m_ancientView = std::move(show); }
    bool passToCypherView(int32_t measure, float beat) const;
    bool passToAncientView(int32_t measure, float beat) const;

    // ======== Sound, MIDI and instrument chains: ControllerChains.cpp ========

    // ---- Sound: the program's sound output and the meters' timers, given by the application
    // (none in tools and tests); the tracks' instruments (ControllerChains.cpp) ----
    void setSoundServices(DLSController* sound, TimerService* timers)
    {
        m_dlsController = sound;
        m_meterTimers = timers;
    }
    // The application makes the sound once its first window has painted; from
    // the end of the start a caller asking for it before has it made at once.
    void setSoundStarter(std::function<void()> start) { m_soundStarter = std::move(start); }
    DLSController* dlsController() override
    {
        if (m_dlsController == nullptr && m_soundStarter)
            m_soundStarter();
        return m_dlsController;
    }
    // The sound output if it has started; never starts it.
    DLSController* startedDlsController() const { return m_dlsController; }
    // The sound has just started: the scores opened before it have their
    // tracks' programs and sound banks set on their devices, as an opening
    // after it does.
    void soundStarted();
    // Every open score's instrument table reloaded (after a bank went into
    // a module), or every enabled track's program selected again on its
    // module or chain.
    void reloadAllInstrumentTables();
    void updateDLSAndAUTracks();
    // The main score's sampler tracks take their module's instrument for
    // the program (the preferences' default instrument); nothing without a
    // main score.
    void setAllDLSPatches(int32_t program);
    // What the program and every score's tracks can play on:
    // the MIDI output, the sampler modules and the instrument chains; no DSP,
    // no system synthesizer, no outside sample player; new tracks' device code 4.
    static constexpr bool midiOn() { return true; }
    static constexpr bool dlsOn() { return true; }
    static constexpr bool auOn() { return true; }
    static constexpr bool dspOn() { return false; }
    static constexpr bool quicktimeOn() { return false; }
    static constexpr bool shouldPlayConTimbre() { return false; }
    static constexpr int32_t soundWhat() { return 4; }
    // The MIDI patch drawer: a program, a bank (its chooser's tag) and a
    // channel handed to the player, whose MIDI output sends programs with the
    // performance's channel messages instead.
    using MidiPatchDrawer = tessarel::MidiPatchDrawer;
    MidiPatchDrawer& patchDrawer() { return m_patchDrawer; }
    void showMidiPatchDrawer() { m_patchDrawer.open = true; }
    void closePatch() { m_patchDrawer.open = false; }
    void sendPatch(Player& player) const;

    // ---- Instrument chains (ControllerChains.cpp): the first chain (made with the sound's
    // chains on first use; null without sound), and its instrument's editor, which the
    // toolbar's audio item opens through the window layer's editor windows ----
    AudioSystem* audioSystem();
    void setChainEditorWindows(AUEditorWindows* windows) { m_chainEditorWindows = windows; }
    AUEditController* editSynthClicked();
    TimerService* meterTimers() override { return m_meterTimers; }

    // ======== The score follower: ControllerActivation.cpp, ControllerFiles.cpp ========

    // ---- The follower's action library editor (the main score's library) and the per-note
    // action data editor, made on first use (ControllerActivation.cpp) ----
    GFWDController* gfwdController() override;
    GFWDNoteController& gfwdNoteController();

    // ---- The follower-score export options (followerExportOptions: ControllerFiles.cpp) ----
    // Whether a follower score's export carries the break-point functions, and
    // at which beat resolution; the export that reads them is not in this
    // program yet.
    bool asShouldIncludeBPF() const { return m_includeBPF; }
    void setAsShouldIncludeBPF(bool include) { m_includeBPF = include; }
    float asBPFBeatResolution() const { return m_bpfBeatResolution; }
    void setAsBPFBeatResolution(float beats) { m_bpfBeatResolution = beats; }
    // The follower export's choices: the saved ones with the break-point
    // switches above.
    AntescofoOptions followerExportOptions();
    // The follower text's date line in the locale's long form; the window
    // side gives it (none in tools and tests: the platform's long form).
    const std::function<std::string()>& followerDateLine() const { return m_followerDateLine; }
    void setFollowerDateLine(std::function<std::string()> line) { m_followerDateLine = std::move(line); }

    // ======== The qlist panel, the OM reader and performance options: ControllerQList.cpp ========

    // ---- The qlist panel and the OM text reader (ControllerQList.cpp) ----
    // The qlist panel's choices, made on first use; Save To's Max texts and
    // the qlist form of a copy read them.
    QListPanelControls& qlistPanel();
    bool qlistWhatOutlet(std::size_t row);
    int32_t qlistTimeOutlet();
    bool useScoreTempo();
    bool includeQListDelta();
    bool shouldGenerateExplode();
    // The program's OM text reader, made on first use.
    OMConverter& omConverter();
    // The solo switches, tracks and performance preferences a performance is
    // built with, made on first use.
    PerformanceOptions& performanceOptions();

private:
    std::unique_ptr<PerformanceOptions> m_performanceOptions;
    std::unique_ptr<QListPanelControls> m_qlistPanel;
    std::unique_ptr<OMConverter> m_omConverter;
    int toggleTexts(int32_t undoKind, int variant);
    bool shiftText(int steps, bool shiftHeld, bool vertical);
    void reportOnce(const std::string& reason);
    void runStage(StartupStage stage);
    FileDialogs& dialogs() const;
    ScoreView& present(ScoreView& score);

    Preferences m_preferences;
    Formatter m_formatter {this};
    std::unique_ptr<FontFinder> m_fonts;
    std::unique_ptr<Drawer> m_drawer;
    InspectorPanes m_controlPanes {controlPaneCount};
    InspectorPanes m_editPanes {editPaneCount};
    ShellHost* m_host = nullptr;
    PanelHost* m_panels = nullptr;
    DocumentController* m_documents = nullptr;
    DefaultsStore* m_defaults = nullptr;
    ScoreView* m_mainWindowScore = nullptr;
    ScoreView* m_backgroundScore = nullptr;
    std::array<int, toolbarCellCount> m_tbpAll {};
    int m_activity = Idle;
    int m_readVersion = currentFileVersion;
    int m_docNumber = 0;
    int m_newFont = 0;
    bool m_importFromIPad = false;
    bool m_initialized = false;
    bool m_preferencesLoaded = false;
    bool m_runningInBackground = false;
    bool m_rulerShown = false;
    bool m_gridOn = false;
    bool m_restoreListRead = false;
    std::vector<RestorationRecord> m_restoreList;
    TextLibrary m_textLibrary;
    int m_whichTextLibrary = 0;
    std::string m_textLibraryPath;
    std::filesystem::path m_libraryPath;
    // The reasons already told this run, so a failing write repeated at each
    // autosave tick is told once.
    std::vector<std::string> m_toldReasons;
    std::shared_ptr<QuickScoreController> m_quickScoreController;
    std::function<void(ScoreView*)> m_overviewUpdater;
    std::function<void(bool)> m_showCustomPanel;
    std::function<void()> m_redrawSetupPreview;
    bool m_extractMultiple = false;
    bool m_tieAnything = false;
    int32_t m_density = 25;
    PageLayoutFields m_pLayout;
    StaffSpacingTable m_staffSpacing;
    MeterMap m_meterMap;
    NotePlaybackControls m_notePlayback;
    SelectionWalk m_selectionWalk;
    std::shared_ptr<SpatialTimeFields> m_spatialTime;
    std::shared_ptr<TimeSigViewModels> m_timeSigViews;
    std::unique_ptr<Extracter> m_extracter;
    std::unique_ptr<GFWDController> m_gfwdController;
    std::unique_ptr<GFWDNoteController> m_gfwdNoteController;
    std::unique_ptr<PartActions> m_partActions;
    std::unique_ptr<NotationActions> m_notationActions;
    std::unique_ptr<EntryStateActions> m_entryState;
    std::unique_ptr<SpecialNotationActions> m_specialNotationActions;
    ScoreView* m_playingScore = nullptr;
    int32_t m_midiProc = 0;
    std::function<void(int32_t)> m_midiProcChanged;
    std::function<void()> m_startKeyboardPlayer;
    std::unique_ptr<ExtendedNoteController> m_extendedNotes;
    // Command routing.
    AppCommandBuiltIns m_commandBuiltIns {*this};
    CommandRouter m_commandRouter {m_commandBuiltIns};
    HotButtons m_hotButtons;
    std::function<DisplayStates(const ScoreView&)> m_displayStates;
    std::function<void(int32_t)> m_lightToolbarHotButton;
    std::function<void(int32_t, float)> m_cypherView;
    std::function<void(int32_t, float)> m_ancientView;
    // Sound services (not owned).
    DLSController* m_dlsController = nullptr;
    std::function<void()> m_soundStarter;
    MidiPatchDrawer m_patchDrawer;
    AUEditorWindows* m_chainEditorWindows = nullptr;
    TimerService* m_meterTimers = nullptr;
    bool m_imageSizeLocked = false;
    std::function<void(bool)> m_applyImageSizeLock;
    bool m_includeBPF = false;
    std::function<std::string()> m_followerDateLine;
    float m_bpfBeatResolution = 0.25f;
};

}  // namespace tessarel
