// The menu bar of every score window: File, Edit, the notation menus, Play, Window with its panels and
// texts, and Help.
#include "app/QVApp.h"
#include "app/AppShellAdapters.h"
#include "app/AppStructureHosts.h"

#include "app/DocumentController.h"
#include "app/EntryStateActions.h"
#include "interaction/window/FileDialogs.h"
#include "app/NotationActions.h"
#include "app/QVAppZoom.h"
#include "document/score/ScoreView.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/keys/KeyboardEntry.h"
#include "model/text/LMFwdText.h"
#include "platform/DataPaths.h"
#include "views/InspectorPanel.h"
#include "views/InspectorWindow.h"
#include "views/MeasuresMenu.h"
#include "views/NotesMenu.h"
#include "views/PanelRegistry.h"
#include "views/PrintCommands.h"
#include "views/RhythmMenu.h"
#include "views/ScoreWindow.h"
#include "views/ScoreWindowControlsBar.h"
#include "views/ScoreWindowDrawers.h"
#include "views/ScoreWindowFollowing.h"
#include "views/TaggedMenus.h"
#include "views/panels/AudioUnitPanel.h"

#include <memory>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QTextBrowser>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QMenuBar>
#include <QUrl>

namespace tessarel {

// Fills one score window's menu bar and shows the help document in a window of its own. File and
// Edit come first, then the notation menus, the long Window menu with its panels and Text submenu,
// and Help. Choosing an item runs a small handler that passes the work to the controller, the
// document controller or the window itself. Handlers on a menu's aboutToShow bring check marks,
// titles and greyed items up to date just before it opens. The order of building matters: the Edit
// menu records its undo and redo actions in m_edits, and the Window menu's selection controls
// later look them up there to name them.
void QVApp::buildMenus(ScoreWindow& window)
{
    QMenuBar* bar = window.menuBar();
    // The handlers below outlive this call, so they capture this pointer by value. Where it is
    // also the connection's context object, Qt drops the connection when the window is destroyed.
    ScoreWindow* target = &window;


    // Menus appear in the bar in the order they are added. The Edit menu must also come before the
    // panel items further down, because connectSelectionControls() names the undo and redo actions
    // that addEditMenu() stores.
    addFileMenu(bar, window);
    addEditMenu(bar, window);
    addNotationMenus(bar, window);

    QMenu* windowMenu = bar->addMenu(QStringLiteral("Window"));
    QAction* minimize = windowMenu->addAction(QStringLiteral("Minimize"));
    connect(minimize, &QAction::triggered, &window, &QWidget::showMinimized);
    windowMenu->addSeparator();
    QAction* multiPage = windowMenu->addAction(QStringLiteral("Multi-Page Display"));
    multiPage->setCheckable(true);
    // The signal is triggered, not toggled: setChecked() in the aboutToShow handler below then
    // only corrects the check mark and does not call setMultiPage() again.
    connect(multiPage, &QAction::triggered, target, [target](bool on) { target->setMultiPage(on); });
    // The buttons, ruler and page-display items are retitled to the state they switch to.
    setMenuTag(*multiPage, MenuCommandTable::multiPageTag);
    QAction* hideButtons = windowMenu->addAction(QStringLiteral("Hide All Buttons"));
    setMenuTag(*hideButtons, MenuCommandTable::hideButtonsTag);
    connect(hideButtons, &QAction::triggered, target, [this, target] {
        if (target->score() == nullptr)
            return;
        // The command takes no window or score, so this window's score is made the main one before
        // it runs. The display's cache is flushed ahead of the refresh so that the redraw does not
        // reuse what was cached before the switch.
        m_controller->setMainWindowScore(target->score());
        m_controller->notationActions().showHideButtons();
        if (target->display() != nullptr)
            target->display()->flushCache();
        target->refresh();
    });
    // The ruler item shows and hides the window's rulers, in the preferences' unit.
    QAction* ruler = windowMenu->addAction(QStringLiteral("Show Ruler"));
    ruler->setObjectName(QStringLiteral("rulerMenu"));
    ruler->setCheckable(true);
    setMenuTag(*ruler, MenuCommandTable::rulerTag);
    // This one listens to toggled, which is also emitted when code changes the check mark, so the
    // rulers follow the item however its state is changed. The unit is read from the preferences
    // at each switch, not kept from when the menu was built.
    connect(ruler, &QAction::toggled, &window, [this, &window](bool shown) {
        if (window.following() != nullptr)
            window.following()->setRulersShown(shown, m_controller->getPreferences().measurementUnit());
    });
    // The three items carry their tags by now and exist to be handed over by pointer; the zoom,
    // page and panel items added later are not part of this list.
    validateTaggedItemsOnShow(*windowMenu, window, m_shellAdapters->commandMenus, {hideButtons, ruler, multiPage});
    QAction* zoomIn = windowMenu->addAction(QStringLiteral("Zoom In"));
    zoomIn->setShortcut(QKeySequence::ZoomIn);
    // The last argument is the direction of the step: 1 asks for the next larger scale, -1 in Zoom
    // Out for the next smaller. Both start from the display's present scale, so a window without a
    // display is left alone.
    connect(zoomIn, &QAction::triggered, target, [target] {
        if (target->display() != nullptr)
            target->setScale(qvAppNextScale(target->display()->pageScale(), 1));
    });
    QAction* zoomOut = windowMenu->addAction(QStringLiteral("Zoom Out"));
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    connect(zoomOut, &QAction::triggered, target, [target] {
        if (target->display() != nullptr)
            target->setScale(qvAppNextScale(target->display()->pageScale(), -1));
    });
    QAction* actualSize = windowMenu->addAction(QStringLiteral("Actual Size"));
    connect(actualSize, &QAction::triggered, target, [target] { target->setScale(1.0f); });
    QAction* next = windowMenu->addAction(QStringLiteral("Next Page"));
    next->setShortcut(QKeySequence::MoveToNextPage);
    connect(next, &QAction::triggered, target, &ScoreWindow::nextPage);
    QAction* previous = windowMenu->addAction(QStringLiteral("Previous Page"));
    previous->setShortcut(QKeySequence::MoveToPreviousPage);
    connect(previous, &QAction::triggered, target, &ScoreWindow::previousPage);
    windowMenu->addSeparator();
    // The title names what a click will do, so a grid that is on gives the "off" title. A
    // string_view need not end in a null character, which is why its length is passed to
    // fromUtf8() along with its data.
    const std::string_view gridTitle = m_controller->gridOn() ? Controller::gridOffTitle : Controller::gridOnTitle;
    QAction* grid = windowMenu->addAction(QString::fromUtf8(gridTitle.data(), static_cast<qsizetype>(gridTitle.size())));
    grid->setObjectName(QStringLiteral("gridMenu"));
    connect(grid, &QAction::triggered, this, [this, grid] { toggleGrid(grid); });
    // The grid state belongs to the controller, not to this window, so it may have changed since
    // the menu last opened; the title is worked out afresh each time.
    connect(windowMenu, &QMenu::aboutToShow, grid, [this, grid] {
        const std::string_view title = m_controller->gridOn() ? Controller::gridOffTitle : Controller::gridOnTitle;
        grid->setText(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    });
    QAction* refresh = windowMenu->addAction(QStringLiteral("Refresh"));
    connect(refresh, &QAction::triggered, this, [this] { m_controller->refreshPage(); });
    // Show Toolbar is a switch: off, the window's tool bars go away (more
    // room for the page); on, those come back.
    QAction* toolBar = windowMenu->addAction(QStringLiteral("Show Toolbar"));
    toolBar->setCheckable(true);
    toolBar->setChecked(true);
    // The list of bars hidden by the switch has to survive from one toggle to the next, so the
    // handler holds it through a shared pointer, which also lets a non-mutable lambda change the
    // vector. Each QPointer turns null if its tool bar is deleted while hidden, and such entries
    // are skipped when the bars come back.
    auto hiddenBars = std::make_shared<std::vector<QPointer<QToolBar>>>();
    connect(toolBar, &QAction::toggled, target, [target, hiddenBars](bool on) {
        if (on) {
            for (const QPointer<QToolBar>& bar : *hiddenBars)
                if (bar != nullptr)
                    bar->show();
            // Emptied so that the next switch-off starts a new list; otherwise bars from an
            // earlier round would be shown again too.
            hiddenBars->clear();
            return;
        }
        // Only bars not yet hidden are recorded. With three bars of which one is hidden
        // beforehand, two are stored and hidden, and switching on again brings back just those
        // two. isHidden() asks whether the bar itself was hidden, whereas isVisible() would also
        // be false for a bar whose window is not on screen.
        for (QToolBar* bar : target->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
            if (!bar->isHidden()) {
                hiddenBars->push_back(bar);
                bar->hide();
            }
    });
    windowMenu->addSeparator();
    addWindowPanelItems(windowMenu, window);

    addTextMenu(windowMenu, window);

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    QAction* helpItem = help->addAction(QStringLiteral("TessarelPro Help"));
    helpItem->setShortcut(QKeySequence::HelpContents);
    connect(helpItem, &QAction::triggered, this, [this] { showHelp(); });
    QAction* about = help->addAction(QStringLiteral("About TessarelPro"));
    // Runs after the About item, the last one added here, so the whole bar is in place when the
    // keys are given out.
    assignMenuKeys(*bar);
    // On macOS, Qt moves an item with this role into the application menu; on other platforms it
    // stays under Help.
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, [this] { infoPanel(); });
    // The handler first switches the view items on or off together by whether there is a display,
    // then narrows three of them by scale and page. Multi-Page Display is unchecked when there is
    // no display to ask.
    connect(windowMenu, &QMenu::aboutToShow, target, [target, multiPage, zoomIn, zoomOut, actualSize, next, previous] {
        const bool shown = target->display() != nullptr;
        multiPage->setChecked(shown && target->display()->multiPageDisplay());
        for (QAction* action : {multiPage, zoomIn, zoomOut, actualSize, next, previous})
            action->setEnabled(shown);
        // What would leave the view as it is stays greyed: the actual size
        // shown already, no page after or before the one shown.
        if (shown && target->score() != nullptr) {
            actualSize->setEnabled(target->display()->pageScale() != 1.0f);
            // Pages count from 0 here and lastPage() acts as one past the highest. With lastPage()
            // at 5, Next Page is enabled for cPage() 0 to 3 and greyed at 4, where 4 < 4 fails;
            // Previous Page is greyed only at 0.
            next->setEnabled(target->display()->cPage() < target->score()->lastPage() - 1);
            previous->setEnabled(target->display()->cPage() > 0);
        }
    });
}

// Adds the File menu. Items that concern one score work on the window the menu belongs to, through
// the captured pointer; New, Open, the imports, the recovery of autosaved files and Quit go to the
// program as a whole. The last handler greys the items that need a score, or a saved one, as the
// menu opens.
void QVApp::addFileMenu(QMenuBar* bar, ScoreWindow& window)
{
    ScoreWindow* target = &window;
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    QAction* newScore = file->addAction(QStringLiteral("New"));
    newScore->setShortcut(QKeySequence::New);
    connect(newScore, &QAction::triggered, this, [this] { showNewScoreSetup(); });
    QAction* newFromInstruments = file->addAction(QStringLiteral("New From Instruments..."));
    connect(newFromInstruments, &QAction::triggered, this, [this] { showQuickScorePanel(); });
    QAction* open = file->addAction(QStringLiteral("Open..."));
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, [this] { openDocument(); });
    QMenu* recent = file->addMenu(QStringLiteral("Open Recent"));
    // The submenu is filled once now, so it has its entries from the start, and rebuilt whenever
    // it opens, so documents opened since then are listed.
    connect(recent, &QMenu::aboutToShow, this, [this, recent] { buildRecentMenu(*recent); });
    buildRecentMenu(*recent);
    QMenu* import = file->addMenu(QStringLiteral("Import"));
    using Importer = DocumentController::Document* (DocumentController::*)(const ScoreView*);
    // One handler serves the three importers, which share a signature and are passed as pointers
    // to member functions. The importer receives the score of the active score window, or null
    // when dialogParent() is no ScoreWindow. A null result means there is no new document, and
    // nothing is set up. The get() is needed because a smart pointer such as unique_ptr has no ->*
    // operator.
    const auto addImport = [this, import](const QString& title, Importer importer) {
        connect(import->addAction(title), &QAction::triggered, this, [this, importer] {
            auto* active = qobject_cast<ScoreWindow*>(dialogParent());
            if (DocumentController::Document* document =
                    (m_documents.get()->*importer)(active != nullptr ? active->score() : nullptr))
                initializeNewDocument(*document->score);
        });
    };
    addImport(QStringLiteral("GMN..."), &DocumentController::importGuido);
    addImport(QStringLiteral("MusicXML..."), &DocumentController::importXML);
    addImport(QStringLiteral("Lumora..."), &DocumentController::importLumora);
    QAction* close = file->addAction(QStringLiteral("Close"));
    close->setShortcut(QKeySequence::Close);
    connect(close, &QAction::triggered, this, [this, target] {
        // File > Close closes the score; the window's own close button closes the window.
        m_closingFromMenu = true;
        // QWidget::close() delivers the close event before it returns, so the flag is up for
        // exactly this close. It must come down right after, or a later click on the window's
        // close button would count as a menu close.
        target->close();
        m_closingFromMenu = false;
    });
    QAction* revert = file->addAction(QStringLiteral("Revert to Saved"));
    connect(revert, &QAction::triggered, this, [this, target] {
        // The window whose menu was used is the score reverted.
        if (target->score() != nullptr)
            m_controller->setMainWindowScore(target->score());
        m_controller->revertToSaved();
    });
    QAction* save = file->addAction(QStringLiteral("Save"));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, [this, target] { saveDocument(*target); });
    QAction* saveAs = file->addAction(QStringLiteral("Save As..."));
    saveAs->setShortcut(QKeySequence::SaveAs);
    connect(saveAs, &QAction::triggered, this, [this, target] { saveAsDocument(*target); });
    QAction* forTablet = file->addAction(QStringLiteral("Save For IPad..."));
    connect(forTablet, &QAction::triggered, this, [this, target] { exportForIPad(*target); });
    QAction* musicXml = file->addAction(QStringLiteral("MusicXML Export..."));
    // buildXML() takes the score by reference, so a window without one must be turned away before
    // the pointer is dereferenced.
    connect(musicXml, &QAction::triggered, this, [this, target] {
        if (target->score() != nullptr)
            m_documents->buildXML(*target->score());
    });
    QAction* errorCheck = file->addAction(QStringLiteral("Error Check..."));
    connect(errorCheck, &QAction::triggered, this, [this] { m_controller->showErrorPanel(); });
    // Adds the print items at this point, so they stand between Error Check and the separator.
    m_printCommands->addFileItems(*file, window);
    file->addSeparator();
    QAction* recover = file->addAction(QStringLiteral("Recover Autosaved Files..."));
    connect(recover, &QAction::triggered, this, [this] { m_controller->restoreAutoSavedFiles(); });
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("Quit TessarelPro"));
    // Qt's standard Quit key is empty outside the desktops that define one
    // (a bare X server has none): Ctrl+Q everywhere.
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    // Queued, so quitRequested() runs from the event loop after the menu has finished delivering
    // the click. Called directly, it could close windows while a signal from one of their own
    // menus is still being handled.
    connect(quit, &QAction::triggered, this, [this] { quitRequested(); }, Qt::QueuedConnection);
    // Only a window with a score can save it.
    connect(file, &QMenu::aboutToShow, target, [target, save, saveAs, forTablet, musicXml, revert] {
        for (QAction* action : {save, saveAs, forTablet, musicXml})
            action->setEnabled(target->score() != nullptr);
        // Reverting needs a file to go back to, so a score without a path keeps the item greyed
        // although Save is enabled. The null test comes first and guards the call to hasPath().
        revert->setEnabled(target->score() != nullptr && target->score()->hasPath());
    });
}

// Adds the Edit menu: undo and redo on top, the items of buildEditMenu() between two separators,
// and Preferences last. Undo and redo share undoOrRedo(), whose second argument is true for undo
// and false for redo, and both act on the window the menu belongs to.
void QVApp::addEditMenu(QMenuBar* bar, ScoreWindow& window)
{
    ScoreWindow* target = &window;
    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    QAction* undo = edit->addAction(QStringLiteral("Undo"));
    // Ctrl+Z, and Ctrl+Y as well as Ctrl+Shift+Z for redo; not the
    // platform's Alt+Backspace, which takes back a typed command's last
    // character on the page.
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(undo, &QAction::triggered, this, [this, target] { undoOrRedo(*target, true); });
    QAction* redo = edit->addAction(QStringLiteral("Redo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(redo, &QAction::triggered, this, [this, target] { undoOrRedo(*target, false); });
    // The index operator creates the window's entry on first use. connectSelectionControls() reads
    // it later, so this must run before the Window menu's panel items are added.
    m_edits[&window].undo = undo;
    m_edits[&window].redo = redo;
    edit->addSeparator();
    buildEditMenu(*edit, window);
    edit->addSeparator();
    // Where Linux programs keep it; Qt has no standard key for it on X11.
    QAction* preferences = edit->addAction(QStringLiteral("Preferences..."));
    preferences->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    preferences->setMenuRole(QAction::PreferencesRole);
    connect(preferences, &QAction::triggered, this, [this] {
        // The menu item only opens: an open panel comes to the front, never closes.
        if (m_panels->panelExists(ShellPanel::Preferences) && m_panels->isPanelVisible(ShellPanel::Preferences)) {
            m_panels->showPanel(ShellPanel::Preferences);
            return;
        }
        m_controller->prefsPanel();
    });
}

// Adds Measures, Notes, Rhythm and Play, each filled by its own builder. The builders receive the
// objects they act on and, but for Play, a route from menuItemRoute() through which their commands
// are sent. Along the way the window's controls bar, if it has one, is tied to the program's error
// indicator.
void QVApp::addNotationMenus(QMenuBar* bar, ScoreWindow& window)
{
    buildMeasuresMenu(*bar->addMenu(QStringLiteral("Measures")), window, m_structureHosts->measures, menuItemRoute());
    QMenu* notesMenu = bar->addMenu(QStringLiteral("Notes"));
    buildNotesMenu(*notesMenu, window, {m_notation->commands, m_notation->mainScore, m_notation->transposition, m_shellAdapters->commandMenus}, menuItemRoute());
    // The tagged notation items, validated by the controller as the menu opens.
    notesMenu->addSeparator();
    buildTaggedNotationMenus(*notesMenu, window, m_shellAdapters->commandMenus, menuItemRoute());
    // Comes after the tagged items are added, so they are in the menu when validation is set up.
    // The empty list means no further items are named, unlike the Window menu, which names three.
    validateTaggedItemsOnShow(*notesMenu, window, m_shellAdapters->commandMenus, {});
    // Every window shows the program's one error indicator; putting it out
    // in one puts it out in all.
    if (ScoreWindowControlsBar* controls = window.controlsBar()) {
        // A window opened while the error is lit starts with it lit, because the state is read
        // from the controller's entry state and not from the new bar.
        controls->setErrorShown(m_controller->entryState().errorButton());
        connect(controls, &ScoreWindowControlsBar::errorCleared, this, [this] {
            // The shared state is cleared before the indicators are put out, so a window built
            // afterwards does not read the old error again.
            m_controller->entryState().clearError();
            showErrorIndicator(false);
        });
    }
    buildRhythmMenu(*bar->addMenu(QStringLiteral("Rhythm")), window, {m_notation->rhythm, m_notation->beams, menuItemRoute()});
    connectTransport(window, *bar->addMenu(QStringLiteral("Play")));
}

// Adds the items that open panels and editors. Most of them pass straight to the controller or to
// a method of the application; the ones that do more fetch their panel or window when chosen, not
// while the menu is built. The window itself is used only for connectSelectionControls(), which
// adds its own group of items near the end.
void QVApp::addWindowPanelItems(QMenu* windowMenu, ScoreWindow& window)
{
    // The on-screen keyboard: note entry for a computer without a numeric keypad.
    QAction* keyboard = windowMenu->addAction(QStringLiteral("Keyboard"));
    connect(keyboard, &QAction::triggered, this, [this] { m_controller->togglePanel(ShellPanel::Keyboard); });
    QAction* library = windowMenu->addAction(QStringLiteral("Text Library"));
    connect(library, &QAction::triggered, this, [this] { m_controller->showTextLibrary(); });
    QAction* midiSetup = windowMenu->addAction(QStringLiteral("MIDI Setup"));
    // percussionMapChanged() runs after the toggle whichever way it went, since the result of
    // togglePanel() is not looked at here.
    connect(midiSetup, &QAction::triggered, this, [this] {
        m_controller->togglePanel(ShellPanel::MidiSetup);
        percussionMapChanged();
    });
    // ---- MIDI ports ----
    QAction* midiPorts = windowMenu->addAction(QStringLiteral("MIDI Ports"));
    connect(midiPorts, &QAction::triggered, this, [this] { showMidiPorts(); });
    // ---- Instrument chains ----
    QAction* audioUnits = windowMenu->addAction(QStringLiteral("Audio Units"));
    connect(audioUnits, &QAction::triggered, this, [this] {
        // The panel is refreshed only when togglePanel() returns true. The cast gives null if the
        // registry holds no panel, or one of another class, and the refresh is then skipped.
        if (m_controller->togglePanel(ShellPanel::AudioUnits)) {
            if (auto* panel = qobject_cast<AudioUnitPanel*>(m_panels->panel(ShellPanel::AudioUnits)))
                panel->refresh();
        }
    });
    // ---- The network: input ports, protocols and the score follower ----
    QAction* network = windowMenu->addAction(QStringLiteral("Network"));
    network->setObjectName(QStringLiteral("showNetworkPortPanel"));
    connect(network, &QAction::triggered, this, [this] { m_controller->togglePanel(ShellPanel::NetworkPorts); });
    QAction* followerMonitor = windowMenu->addAction(QStringLiteral("Follower Monitor"));
    followerMonitor->setObjectName(QStringLiteral("showAntescofoMonitor"));
    connect(followerMonitor, &QAction::triggered, this, [this] { showAntescofoMonitor(); });
    QAction* followerTransport = windowMenu->addAction(QStringLiteral("Follower Transport"));
    followerTransport->setObjectName(QStringLiteral("showAntescofoTransportPanel"));
    connect(followerTransport, &QAction::triggered, this, [this] { showAntescofoTransportPanel(); });
    // ---- The single-pane inspector ----
    QAction* inspector = windowMenu->addAction(QStringLiteral("Inspector"));
    inspector->setObjectName(QStringLiteral("showInspectorPanel"));
    // This item works as a switch on its own: a visible panel is hidden, a hidden one is shown and
    // raised above the other windows. The Inspectors item at the end of the menu only shows.
    connect(inspector, &QAction::triggered, this, [this] {
        InspectorPanel* panel = getInspectorPanel();
        if (panel->isVisible()) {
            panel->hide();
            return;
        }
        panel->show();
        panel->raise();
    });
    QAction* actionLibrary = windowMenu->addAction(QStringLiteral("Action Library"));
    actionLibrary->setObjectName(QStringLiteral("showGFWDEditor"));
    connect(actionLibrary, &QAction::triggered, this, [this] { showGFWDEditor(); });
    QAction* actionData = windowMenu->addAction(QStringLiteral("Action Data"));
    actionData->setObjectName(QStringLiteral("showGFWDNoteEditor"));
    connect(actionData, &QAction::triggered, this, [this] { showGFWDNoteEditor(); });
    QAction* breakPoints = windowMenu->addAction(QStringLiteral("Break-Point Functions"));
    breakPoints->setObjectName(QStringLiteral("showBreakPointEditor"));
    connect(breakPoints, &QAction::triggered, this, [this] { showBreakPointEditor(); });
    QAction* lockBeats = windowMenu->addAction(QStringLiteral("Lock Action Beats"));
    lockBeats->setObjectName(QStringLiteral("lockGFWDBeats"));
    lockBeats->setCheckable(true);
    // The check mark takes the present setting before the signal is connected, so building a menu
    // does not write the setting back. The setting is reached through static functions, which is
    // why the handler captures nothing.
    lockBeats->setChecked(LMFwdText::lockGFWDBeats());
    connect(lockBeats, &QAction::toggled, this, [](bool on) { LMFwdText::setLockGFWDBeats(on); });
    QAction* followerMessages = windowMenu->addAction(QStringLiteral("Follower Messages"));
    followerMessages->setObjectName(QStringLiteral("showAntescofoPanel"));
    connect(followerMessages, &QAction::triggered, this, [this] { showAntescofoPanel(); });
    // ---- The sound library: reverb and sound banks ----
    QAction* soundLibrary = windowMenu->addAction(QStringLiteral("Sound Library"));
    soundLibrary->setObjectName(QStringLiteral("showSoundLibrary"));
    connect(soundLibrary, &QAction::triggered, this, [this] { showSoundLibraryPanel(); });
    QAction* objectInfo = windowMenu->addAction(QStringLiteral("Object Information"));
    connect(objectInfo, &QAction::triggered, this, [this] { showImageInfoPanel(); });
    QAction* preview = windowMenu->addAction(QStringLiteral("Page Preview"));
    connect(preview, &QAction::triggered, this, [this] { displayPreview(); });
    QAction* overview = windowMenu->addAction(QStringLiteral("Overview"));
    connect(overview, &QAction::triggered, this, [this] { m_controller->showOverview(); });
    QAction* docSize = windowMenu->addAction(QStringLiteral("Document Size"));
    docSize->setObjectName(QStringLiteral("showDocSizePanel"));
    connect(docSize, &QAction::triggered, this, [this] { m_controller->showDocSizePanel(); });
    QAction* spacing = windowMenu->addAction(QStringLiteral("Staff Spacing"));
    connect(spacing, &QAction::triggered, this, [this] { m_controller->showSpacingPanel(); });
    QAction* meterMap = windowMenu->addAction(QStringLiteral("Meter Map"));
    connect(meterMap, &QAction::triggered, this, [this] { m_controller->showMeterMap(); });
    // showTempoPanel: and showPerfMapPanel: open the main score's drawers.
    QAction* tempoMap = windowMenu->addAction(QStringLiteral("Tempo Map"));
    // The window is looked up when the item is chosen, so it follows whichever score the
    // controller holds at that moment and may differ from the window whose menu was used. The
    // inner name hides the parameter. Nothing happens if no window holds that score or the window
    // has no drawers.
    connect(tempoMap, &QAction::triggered, this, [this] {
        if (ScoreWindow* window = windowOf(m_controller->scoreView()); window != nullptr && window->drawers() != nullptr)
            window->drawers()->showTempoMap();
    });
    QAction* performanceMap = windowMenu->addAction(QStringLiteral("Performance Map"));
    connect(performanceMap, &QAction::triggered, this, [this] {
        if (ScoreWindow* window = windowOf(m_controller->scoreView()); window != nullptr && window->drawers() != nullptr)
            window->drawers()->showPerformanceMap();
    });
    QAction* repair = windowMenu->addAction(QStringLiteral("Repair"));
    connect(repair, &QAction::triggered, this, [this] { m_controller->showPanicPanel(); });
    QAction* commandList = windowMenu->addAction(QStringLiteral("Command List"));
    connect(commandList, &QAction::triggered, this, [this] { m_controller->showCommandList(); });
    QAction* lumoraTools = windowMenu->addAction(QStringLiteral("Lumora Tools"));
    connect(lumoraTools, &QAction::triggered, this, [this] { m_controller->notationActions().showLumoraPanel(); });
    // Called here, its items land between Lumora Tools and Inspectors. It also searches this menu
    // for tagged items, which buildMenus() added before calling this method.
    connectSelectionControls(window, *windowMenu);
    QAction* inspectors = windowMenu->addAction(QStringLiteral("Inspectors"));
    connect(inspectors, &QAction::triggered, this, [this] {
        // The inspector windows are made on demand, so this must come before the two pointers are
        // read. The pointers are listed afresh on each click, and one that is still null is passed
        // over.
        ensureInspectors();
        for (InspectorWindow* panel : {m_controlPanel, m_editPanel}) {
            if (panel != nullptr) {
                panel->show();
                panel->raise();
            }
        }
    });
}

// Adds the Text submenu at the end of the Window menu. Each entry goes through addRoutedItem()
// with the window and one shared route, and its command calls the controller.
void QVApp::addTextMenu(QMenu* windowMenu, ScoreWindow& window)
{
    windowMenu->addSeparator();
    QMenu* text = windowMenu->addMenu(QStringLiteral("Text"));
    const MenuItemRoute route = menuItemRoute();
    // Captures the local menu, window and route by reference, which holds because it is only
    // called while this method runs. The commands handed to it live on with the menu items and so
    // capture by value.
    const auto item = [&](const char* title, std::function<void()> command) {
        addRoutedItem(*text, QString::fromLatin1(title), window, route, std::move(command));
    };
    item("Enter Library Text", [this] { m_controller->enterText(); });
    text->addSeparator();
    item("Global Text", [this] { m_controller->makeTextGlobal(); });
    item("Frame Text", [this] { m_controller->addTextFrame(); });
    item("Oval Around Text", [this] { m_controller->addTextOval(); });
    text->addSeparator();
    // Each moves the last text a line distance (two with Shift held); page
    // coordinates grow downward, so a negative step moves up.
    struct Shift {
        const char* title;
        int steps;
        bool vertical;
    };
    // The sign gives the direction and the flag the axis. "Move Text Up" is {-1, true} and ends in
    // shiftTextV(-1, shiftHeld()); "Move Text Right" is {1, false} and ends in shiftTextH(1,
    // shiftHeld()).
    for (const Shift& shift : {Shift {"Move Text Left", -1, false}, Shift {"Move Text Right", 1, false},
             Shift {"Move Text Up", -1, true}, Shift {"Move Text Down", 1, true}}) {
        // The entry is copied into the command because the braced list is gone once the loop ends.
        // shiftHeld() is asked when the command runs, so it reflects the keys at that moment.
        item(shift.title, [this, shift] {
            if (shift.vertical)
                m_controller->shiftTextV(shift.steps, shiftHeld());
            else
                m_controller->shiftTextH(shift.steps, shiftHeld());
        });
    }
    text->addSeparator();
    item("Reset Note Positions", [this] { m_controller->resetPositions(); });
}

// Names the items other code looks up, adds the control point item, four panel items and Spatial
// Score, and connects the image-size lock and the hot buttons. It relies on m_edits and on the
// tags set by buildMenus(), so both must be in place first.
void QVApp::connectSelectionControls(ScoreWindow& window, QMenu& windowMenu)
{
    // The items validation retitles and the undo list enables, under the
    // names the rest of the program looks them up by.
    if (const auto found = m_edits.find(&window); found != m_edits.end()) {
        if (found->second.undo != nullptr)
            found->second.undo->setObjectName(QStringLiteral("undoMenu"));
        if (found->second.redo != nullptr)
            found->second.redo->setObjectName(QStringLiteral("redoMenu"));
    }
    // Recognises the two items by tag, not by title, because their titles change with the state.
    // An item without a tag gives an empty optional, which equals neither constant and is left
    // unnamed.
    for (QAction* item : windowMenu.actions()) {
        const std::optional<int32_t> tag = menuTagOf(*item);
        if (tag == MenuCommandTable::multiPageTag)
            item->setObjectName(QStringLiteral("multiPageMenu"));
        else if (tag == MenuCommandTable::hideButtonsTag)
            item->setObjectName(QStringLiteral("hideButtonsMenu"));
    }
    // Control points are drawn or not in every window: the item names what it will do.
    windowMenu.addSeparator();
    const std::string_view pointsTitle =
        m_controller->notationActions().controlPointsOn() ? "Hide Control Points" : "Show Control Points";
    QAction* points = windowMenu.addAction(QString::fromUtf8(pointsTitle.data(), static_cast<qsizetype>(pointsTitle.size())));
    points->setObjectName(QStringLiteral("hideCPMenu"));
    connect(points, &QAction::triggered, this, [this, points] {
        // showHideCP() makes the switch and returns the title for the next one, so the item needs
        // no second question about the state. The refresh then goes through m_windows, since the
        // points are drawn or hidden in each of them.
        const std::string_view title = m_controller->notationActions().showHideCP();
        points->setText(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
        for (ScoreWindow* each : m_windows)
            each->refresh();
    });
    // The image-size lock holds for every window's insertion cursor (a new
    // window's cursor takes it when its score arrives).
    m_controller->setImageSizeLockHandler([this](bool locked) {
        for (ScoreWindow* each : m_windows)
            if (each->keyboardEntry() != nullptr)
                each->keyboardEntry()->insertionCursor().setImageSizeIsLocked(locked);
    });
    // The bar passes on the code of the button pressed and the button itself, and armHotButton()
    // takes both. A window without a controls bar simply has no such connection.
    if (ScoreWindowControlsBar* bar = window.controlsBar())
        connect(bar, &ScoreWindowControlsBar::passHotButton, this,
            [this](int code, QAbstractButton* button) { armHotButton(code, button); });
    for (const auto& [title, which] : {std::pair {"Fermatas", ShellPanel::FermataPanel},
             std::pair {"Symbols", ShellPanel::SymbolPanel}, std::pair {"Glissandi", ShellPanel::GlissandoPanel},
             std::pair {"Selection Filter", ShellPanel::FilterPanel}}) {
        QAction* item = windowMenu.addAction(QString::fromUtf8(title));
        // The panel value is copied under a name of its own because before C++20 a lambda cannot
        // capture a structured binding, and the pair it refers to is gone after the loop.
        connect(item, &QAction::triggered, this, [this, panel = which] { m_controller->togglePanel(panel); });
    }
    QAction* spatial = windowMenu.addAction(QStringLiteral("Spatial Score"));
    spatial->setObjectName(QStringLiteral("showSpatialPanel"));
    connect(spatial, &QAction::triggered, this, [this] { m_controller->showSpatialPanel(); });
}

// Shows the help document and returns true, or shows an alert and returns false if the file is not
// there. The help window is looked up under its owner and made only if that owner has none, so
// asking again reuses it and loads the document anew.
bool QVApp::showHelp()
{
    const std::filesystem::path help = Controller::helpDocument(dataDirectory());
    std::error_code error;
    // With an error_code argument the test does not throw; a path that cannot be examined gives
    // false and ends in the same alert as a missing file.
    if (!std::filesystem::is_regular_file(help, error)) {
        m_documents->dialogs().showAlert("The help document " + help.string() + " is missing.");
        return false;
    }
    // The program's own window: a desktop without a web browser still shows
    // it (a browser handed the file by xdg-open may never come). One window,
    // brought forward again; it closes with the window it belongs to.
    QWidget* owner = dialogParent() != nullptr ? dialogParent()->window() : static_cast<QWidget*>(m_mainWindow);
    if (owner == nullptr)
        owner = openMainWindow();
    auto* browser = owner->findChild<QTextBrowser*>(QStringLiteral("helpBrowser"), Qt::FindDirectChildrenOnly);
    if (browser == nullptr) {
        browser = new QTextBrowser(owner);
        browser->setObjectName(QStringLiteral("helpBrowser"));
        // A widget with a parent would normally be drawn inside it. This flag makes it a separate
        // window while the owner still keeps it as a child and deletes it along with itself.
        browser->setWindowFlag(Qt::Window);
        browser->setWindowTitle(QStringLiteral("TessarelPro Help"));
        // Links to web addresses go to the desktop's browser; links to local pages are followed
        // inside this window.
        browser->setOpenExternalLinks(true);
        browser->resize(720, 640);
    }
    // Relative names in the document, such as images, are looked for in the folder the document
    // lies in. The paths are set before the source so that they already apply while it loads.
    browser->setSearchPaths({QString::fromStdString(help.parent_path().string())});
    browser->setSource(QUrl::fromLocalFile(QString::fromStdString(help.string())));
    browser->show();
    // show() does nothing for a window that is already visible, so raising and activating are what
    // bring an open help window forward.
    browser->raise();
    browser->activateWindow();
    return true;
}

}  // namespace tessarel
