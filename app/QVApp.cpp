#include "app/QVApp.h"
#include "app/AppAntescofoHost.h"
#include "interaction/panels/AntescofoController.h"
#include "views/panels/AntescofoPanel.h"
#include "editing/BreakPointEditor.h"
#include "model/lines/LMImportBPF.h"
#include "model/text/LMFwdText.h"
#include "views/panels/BreakPointPanel.h"
#include "views/panels/GFWDEditorPanel.h"
#include "views/panels/GFWDNotePanel.h"
#include "app/AppTransport.h"
#include "views/ScoreWindowTransport.h"
#include "views/panels/CounterSmView.h"
#include "views/panels/MeasureBeatSmView.h"
#include "views/panels/TempoView.h"
#include "views/panels/TransportController.h"
#include "views/panels/QListPanel.h"
#include "views/panels/VelocityPanel.h"
#include "views/panels/PedalControlPanel.h"
#include "interaction/panels/QListPanelControls.h"
#include "platform/qt/QtTimerService.h"

#include "views/PrintCommands.h"

#include <algorithm>
#include <QGuiApplication>
#include <QDateTime>
#include <QLocale>
#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QUrl>
#include <QTimer>
#include <QFileDialog>
#include <QFileOpenEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QSpinBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSessionManager>
#include <QStringList>
#include <QWheelEvent>
#include <QCheckBox>
#include <QFont>
#include <QFontMetricsF>

#include "app/EntryStateActions.h"
#include "app/ProgramSound.h"
#include "devices/MIDIController.h"
#include "platform/qt/QtTimerService.h"
#include "settings/MidiSystemChoice.h"
#include "document/playback/Player.h"
#include "editing/commands/Editor.h"
#include "interchange/Converter.h"
#include "network/NetConnector.h"
#include "network/NetFollowerSettings.h"
#include "document/playback/StaffRouting.h"
#include "app/ControllerNetScores.h"
#include "interaction/remote/RemoteCommandService.h"
#include "platform/qt/QtNetListeners.h"
#include "interaction/panels/NetworkPortPanel.h"
#include "views/panels/NetworkPortWindow.h"
#include "interaction/panels/FollowerMessageEditor.h"
#include "views/panels/FollowerMessageWindow.h"
#include "views/AntescofoWindow.h"
#include "network/MonitorPanel.h"
#include <chrono>
#include "platform/qt/QtTimerService.h"
#include "playback/NetSendQueue.h"
#include "interaction/panels/MidiPortMap.h"
#include "platform/audio/AudioFileWriter.h"
#include "platform/midi/MidiSystem.h"
#include "platform/qt/QtMainThreadPoster.h"
#include "app/NotationActions.h"
#include "app/DocumentController.h"
#include "app/Extracter.h"
#include "app/PartActions.h"
#include "app/SpecialNotationActions.h"
#include "document/files/Autosave.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/display/SelectionDisplay.h"
#include "interaction/window/WindowToolbar.h"
#include "devices/AudioSystem.h"
#include "devices/DLSController.h"
#include "views/PluginEditorWindows.h"
#include "views/panels/AudioUnitPanel.h"
#include "views/panels/SoundLibraryPanel.h"
#include "interaction/cursor/Navigation.h"
#include "interaction/keys/DeviceEntry.h"
#include "interaction/keys/KeyboardEntry.h"
#include "interaction/window/HotButtonOutlets.h"
#include "interaction/window/HotButtons.h"
#include "model/notes/LMLute.h"
#include "document/ScoreView.h"
#include "editing/undo/Undoer.h"
#include "interaction/window/WindowRestoration.h"
#include "interchange/gmn/GmnPasteReader.h"
#include "interchange/OMConverter.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFontCheck.h"
#include "model/core/ModelClasses.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtPictureReader.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/qt/QtDefaultsStore.h"
#include "platform/qt/QtPasteboard.h"
#include "platform/DataPaths.h"
#include "settings/RecentDocuments.h"
#include "settings/SetupController.h"
#include "views/CommandListPanel.h"
#include "views/InfoPanel.h"
#include "views/InspectorWindow.h"
#include "views/InspectorPanel.h"
#include "views/panels/BeamShapePane.h"
#include "interaction/panels/BeamView.h"
#include "app/EntryStateActions.h"
#include "app/BeamActions.h"
#include "app/LayoutActions.h"
#include "views/panels/BeatGroupView.h"
#include "views/panels/AccidentalPane.h"
#include "views/panels/FermataPanel.h"
#include "views/panels/GlissandoPanel.h"
#include "views/panels/SelectionFilterPanel.h"
#include "views/panels/SymbolPanel.h"
#include "views/panels/ActionPane.h"
#include "views/panels/ArticulationPane.h"
#include "views/panels/GraphicsPane.h"
#include "views/panels/NotesPane.h"
#include "views/panels/PlaybackPane.h"
#include "views/PanelRegistry.h"
#include "editing/commands/Editor.h"
#include "model/text/LMText.h"
#include "views/panels/ObjectInfoPanel.h"
#include "views/panels/ImageView2.h"
#include "views/panels/MidiRecorderWindow.h"
#include "devices/DLSController.h"
#include "editing/entry/Chooser.h"
#include "editing/entry/RecorderTransfer.h"
#include "playback/ConductorClock.h"
#include "playback/MidiRecorderPanel.h"
#include "playback/RBConductor.h"
#include "platform/qt/QtTimerService.h"
#include "views/panels/BarlinePane.h"
#include "views/panels/KeySigPane.h"
#include "views/panels/LayoutPane.h"
#include "views/panels/DeletePagesPane.h"
#include "views/panels/NumbersPane.h"
#include "views/panels/MeterMapPanel.h"
#include "views/panels/OverviewPanel.h"
#include "views/panels/PanicPanel.h"
#include "views/panels/ExtendedNotesPanel.h"
#include "views/panels/TimeSigPane.h"
#include "views/panels/SpacingPanel.h"
#include "views/panels/StaffPane.h"
#include "views/panels/PagePreviewWindow.h"
#include "views/PanelPlacer.h"
#include "views/QtKeyMapping.h"
#include "views/QtModifiers.h"
#include "views/ClipboardPictures.h"
#include "views/PageView.h"
#include "interaction/tools/PageTools.h"
#include "views/QtFileDialogs.h"
#include "settings/TextFontChoices.h"
#include "views/QtMusicFontAlert.h"
#include "platform/text/RichText.h"
#include "views/panels/ErrorCheckPanel.h"
#include "views/panels/EditPane.h"
#include "views/panels/SpatialScorePanel.h"
#include "views/panels/ExtractPanel.h"
#include "views/panels/PartCleanupPanel.h"
#include "views/panels/LumoraPanel.h"
#include "views/panels/LutePanel.h"
#include "views/panels/TablaturePanel.h"
#include "views/panels/GmnOptionsPanel.h"
#include "views/panels/LyricPanel.h"
#include "views/panels/MidiSetupPanel.h"
#include "views/panels/MidiPortsPanel.h"
#include "views/panels/TextLibraryPanel.h"
#include "views/panels/ImageLibraryPanel.h"
#include "views/panels/PreferencesPanel.h"
#include "views/panels/TransportController.h"
#include "views/MeasuresMenu.h"
#include "views/NotesMenu.h"
#include "views/TaggedMenus.h"
#include "interaction/panels/SpatialTimeFields.h"
#include "views/ScoreWindowControlsBar.h"
#include "views/RhythmMenu.h"
#include "app/RhythmActions.h"
#include "app/SignatureActions.h"
#include "interaction/panels/TupletCalculator.h"
#include "views/panels/TupletController.h"
#include "views/panels/TupletEditorPanel.h"
#include "editing/GFWDNoteController.h"
#include "views/panels/ClavierPanel.h"
#include "views/panels/CypherPanel.h"
#include "views/panels/AncientPanel.h"
#include "views/panels/EntryPanelRouter.h"
#include "views/ScoreWindow.h"
#include "views/ScoreWindowDrawers.h"
#include "views/ScoreWindowFollowing.h"
#include "views/SetupDialog.h"
#include "views/ToolCursors.h"
#include "views/panels/CopyTypesPanel.h"
#include "views/panels/QuickScorePanel.h"

namespace tessarel {

namespace {

// The zoom steps of the window menu, through the scale menu's fixed scales.
float qvAppNextScale(float scale, int direction)
{
    if (direction > 0) {
        for (int32_t item = 0; item < PageDisplay::scaleMenuCount; ++item) {
            if (PageDisplay::scaleConvert(item) > scale)
                return PageDisplay::scaleConvert(item);
        }
        return scale;
    }
    for (int32_t item = PageDisplay::scaleMenuCount - 1; item >= 0; --item) {
        if (PageDisplay::scaleConvert(item) < scale)
            return PageDisplay::scaleConvert(item);
    }
    return scale;
}

}  // namespace

QVApp::QVApp(int& argc, char** argv)
    : QApplication(argc, argv)
    , m_controller(std::make_unique<Controller>())
    , m_toolCursors(std::make_unique<ToolCursors>())
{
    setApplicationName(QStringLiteral("TessarelPro"));
    setOrganizationName(QStringLiteral("Tessarel"));
    // Floating panels open each at a place of its own, window manager or not.
    installEventFilter(new PanelPlacer(this));
    // Score files name their classes; every archived model class must be known
    // before the first file is read.
    registerModelClasses(ClassRegistry::shared());
    // Pictures on pages are read and drawn through Qt's image readers.
    PictureReader::install(&QtPictureReader::shared());
    m_ownDialogs = std::make_unique<QtFileDialogs>([this] { return dialogParent(); });
    m_documents = std::make_unique<DocumentController>(*m_controller, *m_ownDialogs);
    m_defaults = std::make_unique<QtDefaultsStore>();
    m_panels = new PanelRegistry(this);
    m_panels->setClosedHandler([this](ShellPanel panel) { m_controller->windowWillClose(panel); });
    registerPanels();
    m_controller->setShellHost(this);
    m_controller->setPanelHost(m_panels);
    // The follower text's date in the locale's long form.
    m_controller->setFollowerDateLine([] {
        return QLocale::system().toString(QDateTime::currentDateTime(), QLocale::LongFormat).toStdString();
    });
    installCommandRouting();
    // The end of a selection walk empties the editors loaded from its objects.
    m_controller->selectionWalk().setWalkEnded([this] {
        if (auto* tuplets = qobject_cast<TupletEditorPanel*>(m_panels->panel(ShellPanel::TupletEditor)))
            tuplets->clearTuplet();
        m_controller->gfwdNoteController().clearData();
    });
    m_controller->setDocuments(m_documents.get());
    m_controller->setDefaultsStore(m_defaults.get());
    m_controller->setLibraryPath(dataDirectory() / "libraries" / "default.ql");
    loadPreferences();
    startNetworkOutput();
    startMidi();
    startTransport();
    startRemoteControl();
    // The desktop session ending (a power-off, a log-out) quits as Quit does.
    connect(this, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!commitSession(manager.allowsInteraction()))
            manager.cancel();
        else
            manager.release();
    });
    m_pasteboard = std::make_unique<QtPasteboard>(clipboard());
    m_printCommands = std::make_unique<PrintCommands>(*m_controller, *m_documents,
        PrintCommands::Hooks {[this] { return m_windows; },
            [](ScoreWindow& window) {
                window.show();
                window.raise();
                window.activateWindow();
            },
            [this] { return dialogParent(); },
            [this](ScoreWindow& window) {
                noteRecent(*window.score());
                window.setTitle();
            }});
    // Another program's copy changes what the paste items can do.
    connect(clipboard(), &QClipboard::dataChanged, this, [this] {
        for (ScoreWindow* window : m_windows)
            updateEditItems(*window);
    });
}

QVApp::~QVApp()
{
    // Nothing from outside reaches the commands' executor as it goes.
    m_controller->setMidiProcListener({});
    if (m_netConnector) {
        m_netConnector->setCommandSink(nullptr);
        m_netConnector->setScoreHost(nullptr);
        m_netConnector->setListeners(nullptr);
        m_netConnector->setPortPanel(nullptr);
    }
    m_controller->setShellHost(nullptr);
    m_controller->setPanelHost(nullptr);
    m_controller->setCustomPanelHandlers({}, {});
    m_controller->entryState().setImageSizeView({});
    m_controller->setOverviewUpdater({});
    // The entry panels go with the registry: no cursor reaches them after.
    m_controller->setCypherView({});
    m_controller->setAncientView({});
    delete m_controlPanel;
    delete m_editPanel;
    // Its beam pane lets go of the editor first.
    delete m_inspectorPanel;
    m_inspectorPanel = nullptr;
    delete m_previewWindow;
    // The action windows refer to the controller's library and note table.
    delete m_actionLibrary;
    delete m_actionData;
    // The registry owns the panels it made, the information panel among them.
    delete m_panels;
    m_infoPanel = nullptr;
    m_panels = nullptr;
    m_edits.clear();
    for (ScoreWindow* window : m_windows) {
        window->setCloseHandler({});
        window->setScoreDocument(nullptr, nullptr, nullptr);
        delete window;
    }
    m_windows.clear();
    // Windows closed earlier wait for the event loop to delete them.
    sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The sound goes before the scores and the player: nothing reaches it after.
    if (m_sound) {
        if (m_midiPlayer)
            m_sound->detach(*m_midiPlayer);
        m_controller->setSoundServices(nullptr, nullptr);
        m_sound.reset();
    }
}

void QVApp::setFileDialogs(FileDialogs& dialogs)
{
    m_documents->setDialogs(dialogs);
}

void QVApp::setDefaultsStore(std::unique_ptr<DefaultsStore> store)
{
    if (!store)
        return;
    m_defaults = std::move(store);
    m_controller->setDefaultsStore(m_defaults.get());
    loadPreferences();
}

void QVApp::loadPreferences()
{
    Preferences& preferences = m_controller->getPreferences();
    preferences.loadFrom(*m_defaults);
    DrawingPreferences drawing = DrawingPreferences::from(preferences);
    // The windows draw in the music font the PDF and picture exports use.
    drawing.defaultFont = MusicFontIndex::Bravura;
    m_controller->drawer().setPreferences(drawing);
    m_controller->drawer().newLoadFontGlyphs(MusicFontIndex::Bravura);
    // The graph was built before the preferences: their reverb applies now.
    if (m_sound)
        m_sound->applyPreferences(preferences);
}

void QVApp::savePreferences()
{
    if (const std::optional<std::string> failure = m_controller->getPreferences().saveDefaults(*m_defaults))
        m_documents->dialogs().showAlert(*failure);
}

QWidget* QVApp::dialogParent() const
{
    if (auto* active = qobject_cast<ScoreWindow*>(activeWindow()))
        return active;
    return m_windows.empty() ? nullptr : m_windows.front();
}

ScoreWindow* QVApp::windowOf(const ScoreView* score) const
{
    for (ScoreWindow* window : m_windows) {
        if (score != nullptr && window->score() == score)
            return window;
    }
    return nullptr;
}

ScoreWindow* QVApp::openMainWindow()
{
    if (!m_mainWindow) {
        m_mainWindow = new ScoreWindow();
        m_mainWindow->setCloseHandler([this](ScoreWindow& window) { return windowMayClose(window); });
        buildMenus(*m_mainWindow);
        followScrollsForOverview(*m_mainWindow);
        m_windows.push_back(m_mainWindow);
    }
    m_mainWindow->show();
    return m_mainWindow;
}

void QVApp::followScrollsForOverview(ScoreWindow& window)
{
    // Once per window, whichever scores it shows in turn: the overview follows
    // every scroll of the main score.
    QPointer<ScoreWindow> shown(&window);
    const auto scrolled = [this, shown] {
        if (shown && shown->score() != nullptr && shown->score() == m_controller->scoreView())
            m_controller->doOverview();
    };
    connect(window.scrollArea()->horizontalScrollBar(), &QScrollBar::valueChanged, &window, scrolled);
    connect(window.scrollArea()->verticalScrollBar(), &QScrollBar::valueChanged, &window, scrolled);
}

ScoreWindow* QVApp::initializeNewDocument(ScoreView& score)
{
    PageDisplay* display = m_documents->displayOf(&score);
    ScoreWindow* window = windowOf(&score);
    if (window == nullptr) {
        // The empty first window takes the first score.
        if (m_mainWindow != nullptr && m_mainWindow->score() == nullptr) {
            window = m_mainWindow;
        } else {
            window = new ScoreWindow();
            window->setCloseHandler([this](ScoreWindow& closing) { return windowMayClose(closing); });
            buildMenus(*window);
            followScrollsForOverview(*window);
            m_windows.push_back(window);
        }
        window->setScoreDocument(&score, display, &m_controller->drawer());
        soundChainsFor(score);
        window->setAutoSaveWriter([this](ScoreView& due) { return m_controller->performAutoSaveWith(due); });
        setUpPageView(*window);
        if (window->keyboardEntry() != nullptr) {
            // Keys typed in the score reach the entry panels while they show.
            if (!m_entryPanelKeys)
                m_entryPanelKeys = std::make_unique<EntryPanelRouter>(
                    [this] { return cypherPanel(); }, [this] { return ancientChinesePanel(); });
            window->keyboardEntry()->keyHandler().setEntryPanels(m_entryPanelKeys.get());
            // The entry panels' measure and beat fields follow the main score's cursor.
            ScoreView* reporting = &score;
            window->keyboardEntry()->insertionCursor().setCursorReport([this, reporting](int32_t measure, float beat) {
                if (m_controller->scoreView() != reporting)
                    return;
                m_controller->passToCypherView(measure, beat);
                m_controller->passToAncientView(measure, beat);
            });
            window->keyboardEntry()->insertionCursor().setImageSizeIsLocked(m_controller->imageSizeIsLocked());
            // The control panel's tempo follows the window's second tempo display.
            window->keyboardEntry()->controls().setTempoReport(
                [this](int32_t noteValue, float tempo) { m_transport->commands().updateTempoFromScore(noteValue, tempo); });
            // The controller's note, natural-notation and tablature-panel
            // buttons follow what is typed into the main score, and the
            // inspector's tuplet buttons the window's.
            ScoreWindowControls* controls = &window->keyboardEntry()->controls();
            controls->setTypedCommandReport([this, reporting, controls](std::string_view command) {
                if (m_controller->scoreView() == reporting)
                    m_controller->entryState().followTypedCommand(command, controls);
            });
            controls->setTupletReport([this, reporting](int32_t kind, bool state) {
                if (m_controller->scoreView() == reporting)
                    m_controller->entryState().changeTupletTo(kind, state);
            });
        }
        QPointer<ScoreWindow> shown(window);
        score.setCursorObserver([shown, cursors = m_toolCursors.get()](ScoreView::PageCursor cursor) {
            if (!shown || shown->pageView() == nullptr)
                return;
            shown->pageView()->setCursor(cursors->cursorFor(cursor));
        });
        updateEditItems(*window);
    }
    window->refresh();
    window->show();
    window->raise();
    window->activateWindow();
    m_controller->setOverviewScaleFrom(&score);
    return window;
}

bool QVApp::checkFonts()
{
    if (m_checkedMusicFonts)
        return !m_quitForMusicFonts;
    m_checkedMusicFonts = true;
    QtMusicFontAlert ownAlert;
    MusicFontAlert& alert = m_musicFontAlert != nullptr ? *m_musicFontAlert : ownAlert;
    const MusicFontCheck::Result found = MusicFontCheck::checkFonts(FontManager::shared(), alert);
    m_controller->getPreferences().setChoosableMusicFonts(found.fontOutlet);
    m_quitForMusicFonts = found.quit;
    return !found.quit;
}

bool QVApp::start(const QStringList& files)
{
    // The windows the last run left open are handed over while launching,
    // read once: a score that fails to open is not tried at every start.
    for (RestorationRecord& record : WindowRestoration::read(*m_defaults))
        m_controller->addRestorePath(std::move(record));
    WindowRestoration::clear(*m_defaults);
    m_defaults->sync();
    // The stages come first: a file named on the command line opens into a
    // fully started program.
    m_controller->applicationDidFinishLaunching();
    if (m_quitForMusicFonts)
        return false;
    restoreWindows();
    QTimer::singleShot(2000, this, [this] { timedSplash(); });
    // Work of scores an earlier run did not close (a crash, a kill) is offered back.
    for (DocumentController::Document* document : m_documents->offerLeftCopies())
        initializeNewDocument(*document->score);
    for (const QString& file : files) {
        std::error_code ignored;
        // Kept whole: the window's title and its restoration name the file.
        const std::filesystem::path path = std::filesystem::absolute(file.toStdString(), ignored);
        openFile(path.empty() ? std::filesystem::path(file.toStdString()) : path);
    }
    if (m_windows.empty())
        openMainWindow();
    // The system bank is read once the window has shown, off the main thread.
    QTimer::singleShot(250, this, [this] {
        if (m_sound)
            m_sound->prefetchBanks();
    });
    return true;
}

// ---- File commands -------------------------------------------------------------------------

ScoreWindow* QVApp::newScore()
{
    // The set-up the dialog would show: the main score's, else the default.
    SetupController setup;
    m_controller->newDocument(setup);
    return windowOf(&m_controller->createDocument(setup));
}

SetupDialog& QVApp::setupDialog()
{
    if (!m_setupDialog) {
        m_setupDialog = std::make_unique<SetupDialog>(m_controller->drawer(), m_controller.get());
        connect(m_setupDialog.get(), &QDialog::accepted, this, [this] { newScoreFromSetup(); });
        SetupDialog* dialog = m_setupDialog.get();
        dialog->setController(m_controller.get());
        // A size chosen in the set-up shows in the inspector's image-size view.
        dialog->setImageSizeListener([this](ImageView& chosen) {
            if (m_controlPanel != nullptr)
                if (auto* view = m_controlPanel->findChild<ImageView2*>())
                    view->updateView(chosen);
        });
        connect(dialog, &SetupDialog::customizeScore, this, [this] { m_controller->customizeScore(); });
        connect(dialog, &SetupDialog::setCustomSystem, this,
            [this, dialog] { m_controller->setCustomSystem(dialog->setup()); });
        m_controller->setCustomPanelHandlers(
            [dialog](bool show) { dialog->showCustomPanel(show); }, [dialog] { dialog->redrawPreview(); });
    }
    return *m_setupDialog;
}

QuickScorePanel& QVApp::showQuickScorePanel()
{
    if (!m_quickScorePanel) {
        m_quickScorePanel = std::make_unique<QuickScorePanel>(m_controller->drawer(), &m_controller->timeSigViews());
        m_quickScorePanel->setCreateAction([this](QuickScoreController& assistant) {
            // The window came up when the score was made; it shows the staves,
            // keys and texts set afterwards once laid out again.
            if (ScoreView* score = m_controller->createNewScoreUsing(assistant))
                if (ScoreWindow* window = windowOf(score))
                    window->refresh();
        });
    }
    m_quickScorePanel->setAssistant(m_controller->newQuickDocument());
    m_quickScorePanel->show();
    m_quickScorePanel->raise();
    m_quickScorePanel->activateWindow();
    return *m_quickScorePanel;
}

void QVApp::showNewScoreSetup()
{
    SetupDialog& dialog = setupDialog();
    const auto* front = qobject_cast<ScoreWindow*>(dialogParent());
    const Preferences& preferences = m_controller->getPreferences();
    dialog.prepareForNew(front != nullptr ? front->score() : nullptr, preferences.measurementUnit(),
        preferences.defaultPaperSize());
    dialog.show();
    dialog.raise();
}

ScoreWindow* QVApp::newScoreFromSetup()
{
    DocumentController::Document& document = m_documents->newDocument(setupDialog().setup());
    ScoreWindow* window = initializeNewDocument(*document.score);
    // Its objects are entered at the size chosen beside the miniature page.
    if (const ImageView* chosen = setupDialog().imageView()) {
        document.score->setImageSize(static_cast<float>(chosen->pSize()));
        if (m_controller->scoreView() == document.score.get())
            m_controller->entryState().setImageSize(static_cast<float>(chosen->pSize()));
    }
    return window;
}

ScoreWindow* QVApp::openFile(const std::filesystem::path& path)
{
    if (path.extension() == ".qt") {
        SetupDialog& dialog = setupDialog();
        if (m_controller->readTemplatePath(path, dialog.setup())) {
            dialog.showValues();
            dialog.show();
            dialog.raise();
        }
        return nullptr;
    }
    if (path.extension() == ".ql") {
        std::string error;
        if (!m_controller->readLibrary(path, &error)) {
            m_documents->dialogs().showAlert(error);
            return nullptr;
        }
        if (!m_panels->isPanelVisible(ShellPanel::TextLibrary))
            m_controller->showTextLibrary();
        else if (QWidget* panel = m_panels->panel(ShellPanel::TextLibrary))
            panel->raise();
        return nullptr;
    }
    if (path.extension() == ".qi") {
        // An image library opened from outside fills the library panel, which comes forward.
        m_panels->showPanel(ShellPanel::ImageLibrary);
        if (auto* library = qobject_cast<ImageLibraryPanel*>(m_panels->panel(ShellPanel::ImageLibrary))) {
            library->readImageLibrary(path);
            library->raise();
        }
        return nullptr;
    }
    DocumentController::Document* document = m_documents->doOpenFile(path);
    if (document == nullptr)
        return nullptr;
    noteRecent(*document->score);
    return initializeNewDocument(*document->score);
}

bool QVApp::applicationOpenFile(const std::filesystem::path& path)
{
    if (path.extension() == ".qt" || path.extension() == ".ql" || path.extension() == ".qi") {
        openFile(path);
        return true;
    }
    return openFile(path) != nullptr;
}

bool QVApp::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen) {
        applicationOpenFile(static_cast<QFileOpenEvent*>(event)->file().toStdString());
        return true;
    }
    return QApplication::event(event);
}

void QVApp::openDocument()
{
    auto* active = qobject_cast<ScoreWindow*>(dialogParent());
    for (DocumentController::Document* document : m_documents->openDocument(active ? active->score() : nullptr)) {
        noteRecent(*document->score);
        initializeNewDocument(*document->score);
    }
}

bool QVApp::saveDocument(ScoreWindow& window)
{
    // A file never holds the empty text box being typed into.
    window.pageView()->endTextEditing();
    if (window.score() == nullptr)
        return false;
    const bool saved = m_documents->saveThisDocument(*window.score());
    if (saved)
        noteRecent(*window.score());
    window.setTitle();
    return saved;
}

bool QVApp::saveAsDocument(ScoreWindow& window)
{
    // A file never holds the empty text box being typed into.
    window.pageView()->endTextEditing();
    if (window.score() == nullptr)
        return false;
    const bool saved = m_documents->saveAsDocument(*window.score());
    if (saved)
        noteRecent(*window.score());
    window.setTitle();
    return saved;
}

bool QVApp::exportForIPad(ScoreWindow& window)
{
    // A file never holds the empty text box being typed into.
    window.pageView()->endTextEditing();
    if (window.score() == nullptr)
        return false;
    const bool saved = m_documents->exportForIPad(*window.score());
    if (saved)
        noteRecent(*window.score());
    window.setTitle();
    return saved;
}

bool QVApp::windowMayClose(ScoreWindow& window)
{
    // The last score's window, kept empty, refuses its own close.
    return closeScoreWindow(window) && std::ranges::find(m_windows, &window) == m_windows.end();
}

bool QVApp::closeScoreWindow(ScoreWindow& window)
{
    // Before the question about unsaved changes: an empty text box being typed
    // into goes first, and is not saved.
    window.pageView()->endTextEditing();
    ScoreView* score = window.score();
    if (score != nullptr && !m_quitting && !m_closingWithoutAsking && !m_controller->windowShouldClose(*score))
        return false;
    if (score != nullptr) {
        m_controller->doClose(*score);
        score->setCursorObserver({});
    }
    m_controller->forgetScore(score);
    // File > Close of the last score leaves the program running in its empty
    // window, as Linux editors do; Quit, or closing the window itself, ends it.
    const bool keepEmpty = m_closingFromMenu && score != nullptr && !m_quitting && m_windows.size() == 1
        && m_windows.front() == &window;
    if (!keepEmpty)
        window.setCloseHandler({});
    if (window.display() != nullptr)
        window.display()->selectionDisplay().editMenus().setOperations({});
    if (!keepEmpty)
        m_edits.erase(&window);
    window.setScoreDocument(nullptr, nullptr, nullptr);
    if (score != nullptr)
        m_documents->closeDocument(score);
    if (keepEmpty) {
        m_mainWindow = &window;
        window.setTitle();
        updateControllerUndoButtons();
        updateEditItems(window);
        return true;
    }
    std::erase(m_windows, &window);
    if (&window == m_mainWindow)
        m_mainWindow = nullptr;
    // The control panel's buttons no longer act on the closed score.
    updateControllerUndoButtons();
    window.hide();
    window.deleteLater();
    return true;
}

std::vector<ScoreView*> QVApp::scoreWindowScores() const
{
    // The windows in the order they were opened: one fixed order for the
    // background score (the last) and the last score (the first).
    std::vector<ScoreView*> scores;
    for (ScoreWindow* window : m_windows)
        if (window->score() != nullptr)
            scores.push_back(window->score());
    return scores;
}

bool QVApp::quitRequested()
{
    // Recorded before the windows close; written only when the quit goes on.
    const std::vector<RestorationRecord> records = windowRecords();
    std::vector<ScoreView*> scores;
    for (ScoreWindow* window : m_windows) {
        // An empty text box being typed into is neither asked about nor saved.
        window->pageView()->endTextEditing();
        if (window->score() != nullptr)
            scores.push_back(window->score());
    }
    const Controller::TerminateReply reply = m_controller->applicationShouldTerminate(scores);
    // The open ports, the protocols and the follow method open again next time.
    if (m_networkPortPanel)
        m_networkPortPanel->storeNetworkSettings();
    // The open panels and inspector panes are kept even when the quit is cancelled.
    savePreferences();
    if (reply == Controller::TerminateReply::Cancel)
        return false;
    WindowRestoration::write(*m_defaults, records);
    m_quitting = true;
    for (ScoreWindow* window : m_windows) {
        if (window->score() != nullptr)
            m_controller->doFinalClose(*window->score());
    }
    m_controller->cleanUp();
    for (ScoreWindow* window : std::vector<ScoreWindow*>(m_windows))
        closeScoreWindow(*window);
    quit();
    return true;
}

void QVApp::saveWindowState()
{
    WindowRestoration::write(*m_defaults, windowRecords());
}

std::vector<RestorationRecord> QVApp::windowRecords() const
{
    std::vector<RestorationRecord> records;
    for (const ScoreWindow* window : m_windows) {
        const ScoreView* score = window->score();
        // An untitled score has no file to open again.
        if (score == nullptr || !score->hasPath() || window->display() == nullptr)
            continue;
        const QRect frame = window->geometry();
        records.push_back(WindowRestoration::recordOf(*score, *window->display(),
            {static_cast<double>(frame.x()), static_cast<double>(frame.y()), static_cast<double>(frame.width()),
                static_cast<double>(frame.height())}));
    }
    return records;
}

std::vector<ScoreWindow*> QVApp::restoreWindows()
{
    std::vector<ScoreWindow*> restored;
    for (const auto& [score, record] : m_controller->reopenRestoreList()) {
        ScoreWindow* window = initializeNewDocument(*score);
        if (record.frameStr) {
            if (const std::optional<Rect> frame = WindowRestoration::parseFrame(*record.frameStr))
                window->positionWindow(QRect(static_cast<int>(frame->x), static_cast<int>(frame->y),
                    static_cast<int>(frame->width), static_cast<int>(frame->height)));
        }
        window->refresh();
        restored.push_back(window);
    }
    return restored;
}

// ---- Shell ---------------------------------------------------------------------------------

std::optional<std::string> QVApp::interfaceProblem()
{
    if (QGuiApplication::primaryScreen() == nullptr)
        return std::string("TessarelPro cannot start: the display (") + QGuiApplication::platformName().toStdString() +
               ") has no screen to show its windows on.";
    return std::nullopt;
}

// ---- MIDI ----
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

// ---- Network output ----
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

AntescofoView& QVApp::antescofoView()
{
    return qobject_cast<AntescofoWindow*>(m_panels->ensure(ShellPanel::FollowerMonitor))->strip();
}

void QVApp::showAntescofoMonitor()
{
    m_controller->togglePanel(ShellPanel::FollowerMonitor);
}

void QVApp::showAntescofoPanel()
{
    m_followerMessages->showAntescofoPanel();
    if (m_controller->togglePanel(ShellPanel::FollowerMessages)) {
        if (auto* window = qobject_cast<FollowerMessageWindow*>(m_panels->panel(ShellPanel::FollowerMessages)))
            window->showValues();
    }
}

void QVApp::showGFWDEditor()
{
    if (m_actionLibrary != nullptr && m_actionLibrary->isVisible()) {
        m_actionLibrary->close();
        return;
    }
    // The library shows the main score's copy and hands the edits back to
    // the main score on closing.
    if (ScoreView* score = m_controller->scoreView())
        score->syncToGFWDEditor();
    if (m_actionLibrary == nullptr) {
        m_actionLibrary = new GFWDEditorPanel(*m_controller->gfwdController(), [this] {
            // The main score takes the library back and its page's group and
            // loop texts measure themselves again.
            if (ScoreView* score = m_controller->scoreView()) {
                score->updateGFWDsThisPage();
                if (ScoreWindow* window = windowOf(score))
                    window->refresh();
            }
        });
        m_actionLibrary->setAttribute(Qt::WA_DeleteOnClose, false);
        m_actionLibrary->setWindowFlag(Qt::Tool);
    }
    m_actionLibrary->showRows();
    m_actionLibrary->show();
    m_actionLibrary->raise();
}

void QVApp::showBreakPointEditor()
{
    if (m_breakPoints != nullptr && m_breakPoints->isVisible()) {
        m_breakPoints->hide();
        return;
    }
    if (m_breakPoints == nullptr) {
        if (!m_breakPointEditor)
            m_breakPointEditor = std::make_unique<BreakPointEditor>();
        m_breakPoints = new BreakPointPanel(
            *m_breakPointEditor, drawer(),
            [this] {
                ScoreView* score = m_controller->scoreView();
                return score != nullptr ? score->editList() : ScoreView::ImageList {};
            },
            [this] { pasteBPF(); });
        m_breakPoints->setWindowFlag(Qt::Tool);
    }
    m_breakPoints->show();
    m_breakPoints->raise();
}

BreakPointPanel* QVApp::breakPointPanel() const
{
    return m_breakPoints.data();
}

void QVApp::pasteBPF()
{
    ScoreWindow* window = m_controller->scoreView() != nullptr ? windowOf(m_controller->scoreView()) : nullptr;
    if (window == nullptr || !m_breakPointEditor)
        return;
    ScoreView& score = *window->score();
    auto function = m_breakPointEditor->functionForPaste(score.nextID());
    if (!function)
        return;
    // Copied as the whole selection, then pasted exactly at the cursor.
    score.setEditList(ScoreView::ImageList {function});
    if (performEdit(*window, EditCommands::Item::Copy))
        performEdit(*window, EditCommands::Item::ExactPaste);
}

void QVApp::showGFWDNoteEditor()
{
    if (m_actionData != nullptr && m_actionData->isVisible()) {
        m_actionData->hide();
        return;
    }
    if (m_actionData == nullptr) {
        m_actionData = new GFWDNotePanel(*m_controller, m_controller->gfwdNoteController(), [this] {
            if (ScoreView* score = m_controller->scoreView())
                if (ScoreWindow* window = windowOf(score))
                    window->refresh();
        });
    }
    m_actionData->openGFWDNotePanel();
}

void QVApp::showAntescofoTransportPanel()
{
    if (!m_controller->togglePanel(ShellPanel::FollowerTransport))
        return;
    const bool shown = m_panels->isPanelVisible(ShellPanel::FollowerTransport);
    m_antescofoController->setVisible(shown);
    if (!shown)
        return;
    m_antescofoController->updateNetwork();
    if (auto* panel = qobject_cast<AntescofoPanel*>(m_panels->panel(ShellPanel::FollowerTransport)))
        panel->refresh();
}

void QVApp::setUpPageView(ScoreWindow& window)
{
    if (window.pageView() == nullptr)
        return;
    window.pageView()->setGridOn(m_controller->gridOn());
    // A note moved with the mouse sounds each new pitch; the release ends it.
    window.pageView()->setSound({[this](int32_t key) {
                                     if (m_midiPlayer) {
                                         m_midiPlayer->lastNoteOff();
                                         m_midiPlayer->playScreenNote(key);
                                     }
                                 },
        [this] {
            if (m_midiPlayer)
                m_midiPlayer->lastNoteOff();
        }});
}

void QVApp::soundChainsFor(const ScoreView& score)
{
    if (!m_sound || !m_midiPlayer || !StaffRouting::usesInstrumentChains(score))
        return;
    // The chains load their plugins now, with their editor windows.
    m_controller->audioSystem();
    m_sound->attachChains(*m_midiPlayer);
}

// ---- Remote control ----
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
    panel.sound = [this] { return m_controller->dlsController(); };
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

// ---- Sound ----
void QVApp::startSound()
{
    if (m_sound)
        return;
    // Without a sound device the program runs all the same: the graph plays
    // to no device, and the log says why.
    m_soundTimers = std::make_unique<QtTimerService>();
    m_sound = std::make_unique<ProgramSound>(*m_soundTimers, m_soundBackend);
    m_controller->setSoundServices(&m_sound->dlsController(), m_soundTimers.get());
    // A bank that changes under the scores' tracks reaches every open score.
    m_sound->dlsController().setApplicationCalls({[this] { m_controller->reloadAllInstrumentTables(); },
        [this] { m_controller->updateDLSAndAUTracks(); }});
    if (m_midiPlayer)
        m_sound->attach(*m_midiPlayer);
}

bool QVApp::showSoundLibraryPanel()
{
    return m_controller->togglePanel(ShellPanel::SoundLibrary);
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

void QVApp::showControlPanel()
{
    if (m_controlPanel != nullptr)
        m_controlPanel->setVisible(!m_controlPanel->isVisible());
    if (ScoreWindow* window = windowOf(m_controller->scoreView())) {
        window->raise();
        window->activateWindow();
    }
}

void QVApp::removeControlPane(int tag)
{
    m_controller->controlInspectorView().setListed(tag, false);
    if (m_controlPanel != nullptr)
        m_controlPanel->syncFromPanes();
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

void QVApp::registerPanels()
{
    m_panels->registerPanel(ShellPanel::InfoPanel, [] { return static_cast<QWidget*>(new InfoPanel()); });
    registerSelectionPanels();
    m_panels->registerPanel(ShellPanel::CommandList, [this] {
        auto* list = new CommandListPanel();
        connect(list, &CommandListPanel::commandChosen, this,
            [this](int tag, bool hide) { m_controller->passCommand(tag, hide); });
        return static_cast<QWidget*>(list);
    });
    m_panels->registerPanel(ShellPanel::Preferences, [this] {
        const auto fontExists = [](const FontSpec& font) {
            return FontManager::shared().fontNamed(font.name, font.size > 0.0f ? font.size : 12.0).has_value();
        };
        auto* panel = new PreferencesPanel(m_controller->getPreferences(), fontExists, m_defaults.get());
        panel->setDrawer(m_controller->drawer());
        connect(panel, &PreferencesPanel::saveFailed, this,
            [this](const QString& message) { m_documents->dialogs().showAlert(message.toStdString()); });
        connect(panel, &PreferencesPanel::hotButtonPressed, this, [this, panel](int tag) {
            QAbstractButton* button = tag == 129 ? panel->hotButton129() : panel->hotButton132();
            armHotButton(tag, button);
        });
        // The preferences' own commands the hot buttons name, once the panel exists.
        QPointer<PreferencesPanel> prefs(panel);
        CommandRouter& router = m_controller->commandRouter();
        using PrefsAction = void (PreferencesPanel::*)();
        for (const auto& [command, action] : {std::pair<std::string_view, PrefsAction> {"savePreferences:",
                 &PreferencesPanel::savePreferences},
                 {"changePreferences:", &PreferencesPanel::changePreferences},
                 {"changeCrescThickness:", &PreferencesPanel::changeCrescThickness},
                 {"associateToStaff:", &PreferencesPanel::associateToStaff}}) {
            router.setWindowCommand(command, [prefs, action = action](const CommandRouter::Call&) {
                if (prefs)
                    (prefs->*action)();
            });
        }
        // The music font: the drawing service loads it and every window draws in it.
        connect(panel, &PreferencesPanel::musicFontChosen, this, [this](int font) {
            if (!m_controller->notationActions().setDefaultFont(font))
                return;
            for (ScoreWindow* window : m_windows) {
                if (window->display() != nullptr)
                    window->display()->flushCache();
                window->refresh();
            }
        });
        // The automatic matrix acts on the main score at once; without one it changes nothing.
        connect(panel, &PreferencesPanel::autoSettingChanged, this, [this](int tag, bool on) {
            ScoreView* main = m_controller->scoreView();
            if (main == nullptr)
                return;
            if (tag == 0)
                main->setAutoBeam(on);
            else if (tag == 1)
                main->setAutoFormat(on);
            else if (tag == 2) {
                main->setShowButtons(on);
                if (ScoreWindow* window = windowOf(main)) {
                    window->display()->flushCache();
                    window->refresh();
                    // The buttons item is retitled to match.
                    updateControls(*window);
                }
            }
        });
        return static_cast<QWidget*>(panel);
    });
    m_panels->registerPanel(ShellPanel::GmnPanel, [this] {
        return static_cast<QWidget*>(new GmnOptionsPanel(m_controller->getPreferences().gmnOptions()));
    });
    m_panels->registerPanel(ShellPanel::ImageLibrary,
        [this] { return static_cast<QWidget*>(new ImageLibraryPanel(*m_controller)); });
    m_panels->registerPanel(ShellPanel::TextLibrary,
        [this] { return static_cast<QWidget*>(new TextLibraryPanel(*m_controller)); });
    m_panels->registerPanel(ShellPanel::LyricPanel, [this] { return static_cast<QWidget*>(new LyricPanel(*m_controller)); });
    m_panels->registerPanel(
        ShellPanel::CopyTypes, [this] { return static_cast<QWidget*>(new CopyTypesPanel(*m_controller)); });
    m_panels->registerPanel(ShellPanel::MidiSetup, [this] {
        auto* panel = new MidiSetupPanel(*m_controller, m_controller->drawer());
        // A key chosen for the map sounds at once on the map's output.
        connect(panel, &MidiSetupPanel::percussionSounded, this, [this](int key, int, int channel, int device) {
            if (m_midiPlayer)
                m_midiPlayer->playPercussionAtOnDevice(key, 80, channel, device);
        });
        return static_cast<QWidget*>(panel);
    });
    m_panels->registerPanel(ShellPanel::ImageInfo, [this] {
        return static_cast<QWidget*>(new ObjectInfoPanel([this] {
            const ScoreView* main = m_controller->scoreView();
            return main != nullptr ? main->editList() : ObjectInformation::ImageList {};
        }));
    });
    m_panels->registerPanel(ShellPanel::ErrorCheck, [this] {
        return static_cast<QWidget*>(new ErrorCheckPanel([this] { return static_cast<const ScoreView*>(m_controller->scoreView()); },
            [this](const RichText& report) {
                const std::string& folder = m_controller->getPreferences().currentDirectory();
                m_documents->saveErrorLog(report, folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder));
            }));
    });
    // Play, pause and the tempo hand-over wait for the player; the panel shows the tempo.
    m_panels->registerPanel(ShellPanel::Transport, [this] {
        auto* panel = new TransportController([this](float tempo) {
            if (m_transport != nullptr)
                m_transport->commands().changeTempoFromTransport(tempo);
        });
        // The panel's buttons are the transport's set of tag 2.
        panel->setButtonsEnabled(true);
        connect(panel->playButton(), &QPushButton::clicked, this,
            [this](bool on) { m_transport->hitPlay(TransportCommands::TransportPanel, on); });
        connect(panel->playFromButton(), &QPushButton::clicked, this,
            [this](bool on) { m_transport->hitPlayFrom(TransportCommands::TransportPanel, on); });
        connect(panel->pauseButton(), &QPushButton::clicked, this,
            [this] { m_transport->hitPause(TransportCommands::TransportPanel); });
        return static_cast<QWidget*>(panel);
    });
    m_panels->registerPanel(ShellPanel::Overview, [this] {
        auto* panel = new OverviewPanel([this] { return m_controller->scoreView(); },
            [this](ScoreView* score) { return windowOf(score); });
        panel->overView()->setDrawer(&m_controller->drawer());
        return static_cast<QWidget*>(panel);
    });
    m_panels->registerPanel(ShellPanel::Spacing, [this] {
        return static_cast<QWidget*>(new SpacingPanel(*m_controller, [this] {
            if (ScoreWindow* window = windowOf(m_controller->scoreView()))
                window->refresh();
        }));
    });
    m_panels->registerPanel(ShellPanel::ExtendedNotes, [this] {
        return static_cast<QWidget*>(
            new ExtendedNotesPanel(*m_controller, m_controller->extendedNoteController(), [this] {
                if (ScoreWindow* window = windowOf(m_controller->scoreView()))
                    window->refresh();
            }));
    });
    m_panels->registerPanel(ShellPanel::PanicPanel, [this] {
        return static_cast<QWidget*>(new PanicPanel(*m_controller, [this] {
            if (ScoreWindow* window = windowOf(m_controller->scoreView()))
                window->refresh();
        }));
    });
    m_controller->setOverviewUpdater([this](ScoreView* score) {
        if (auto* panel = qobject_cast<OverviewPanel*>(m_panels->panel(ShellPanel::Overview)))
            score != nullptr ? panel->overView()->updateView(score) : panel->overView()->update();
    });
    m_panels->registerPanel(ShellPanel::Extraction, [this] {
        return static_cast<QWidget*>(new ExtractPanel(
            m_controller->extracter().controls(), [this] { m_controller->extracter().doExtract(); }));
    });
    m_panels->registerPanel(ShellPanel::PartCleanup,
        [this] { return static_cast<QWidget*>(new PartCleanupPanel(m_controller->partActions())); });
    // The tuplet calculator hands its tuplets to the main window's entry and
    // nests tuplets over the main score's selection.
    m_panels->registerPanel(ShellPanel::TupletPanel, [this] {
        auto* panel = new TupletController(
            [this](const TupletCalculator::Tuplet& tuplet) {
                ScoreWindow* window = windowOf(m_controller->scoreView());
                if (window == nullptr || window->keyboardEntry() == nullptr)
                    return;
                KeyboardEntry& entry = *window->keyboardEntry();
                TupletCalculator::handOver(tuplet, entry.controls(), entry.chooser());
            },
            [this](int32_t baseCount, int32_t baseInTimeOf, int32_t nestedCount, int32_t nestedInTimeOf) {
                RhythmActions(*m_controller).formNestedTuplet(baseCount, baseInTimeOf, nestedCount, nestedInTimeOf);
                if (ScoreWindow* window = windowOf(m_controller->scoreView()))
                    window->refresh();
            });
        panel->setDrawer(m_controller->drawer());
        return static_cast<QWidget*>(panel);
    });
    // The tuplet editor gathers and builds on the main score's selection.
    m_panels->registerPanel(ShellPanel::TupletEditor, [this] {
        TupletEditorPanel::Hooks hooks;
        hooks.mainScore = [this] { return m_controller->scoreView(); };
        hooks.changed = [this] {
            if (ScoreWindow* window = windowOf(m_controller->scoreView()))
                window->refresh();
        };
        return static_cast<QWidget*>(new TupletEditorPanel(m_controller->drawer(), std::move(hooks)));
    });
    // The numbered and early-notation panels enter at the main window's
    // insertion cursor through its entry chooser.
    const auto mainChooser = [this]() -> Chooser* {
        ScoreWindow* window = windowOf(m_controller->scoreView());
        return window != nullptr && window->keyboardEntry() != nullptr ? &window->keyboardEntry()->chooser() : nullptr;
    };
    const auto refreshMain = [this] {
        if (ScoreWindow* window = windowOf(m_controller->scoreView()))
            window->refresh();
    };
    const auto mainEntry = [this]() -> KeyboardEntry* {
        ScoreWindow* window = windowOf(m_controller->scoreView());
        return window != nullptr ? window->keyboardEntry() : nullptr;
    };
    const auto mainPage = [this]() -> QWidget* {
        ScoreWindow* window = windowOf(m_controller->scoreView());
        return window != nullptr ? window->pageView() : nullptr;
    };
    m_panels->registerPanel(ShellPanel::CypherPanel, [this, mainChooser, refreshMain, mainEntry, mainPage] {
        CypherPanel::Hooks hooks;
        hooks.mainScore = [this] { return m_controller->scoreView(); };
        hooks.chooser = mainChooser;
        hooks.mainEntry = mainEntry;
        hooks.changed = refreshMain;
        hooks.scoreKeys = mainPage;
        auto* panel = new CypherPanel(m_controller->drawer(), std::move(hooks));
        // The controller hands the fields' values, counted from 1.
        m_controller->setCypherView(
            [panel](int32_t measure, float beat) { panel->passCursorPosition(measure - 1, beat - 1.0f); });
        // Made after the cursor last moved, it starts where the cursor stands.
        if (const ScoreView* score = m_controller->scoreView())
            panel->passCursorPosition(score->cMeasure(), score->fields().beatCounter);
        return static_cast<QWidget*>(panel);
    });
    m_panels->registerPanel(ShellPanel::AncientPanel, [this, mainChooser, refreshMain, mainEntry, mainPage] {
        AncientPanel::Hooks hooks;
        hooks.mainScore = [this] { return m_controller->scoreView(); };
        hooks.chooser = mainChooser;
        hooks.mainEntry = mainEntry;
        hooks.changed = refreshMain;
        hooks.scoreKeys = mainPage;
        auto* panel = new AncientPanel(m_controller->drawer(), std::move(hooks));
        // Its measure and beat fields follow the cursor as the numbered panel's do.
        m_controller->setAncientView(
            [panel](int32_t measure, float beat) { panel->passCursorPosition(measure - 1, beat - 1.0f); });
        // Made after the cursor last moved, it starts where the cursor stands.
        if (const ScoreView* score = m_controller->scoreView())
            panel->passCursorPosition(score->cMeasure(), score->fields().beatCounter);
        return static_cast<QWidget*>(panel);
    });
    // The on-screen keyboard sounds its keys and enters them at the main
    // window's insertion cursor, spelling black keys as it is set.
    m_panels->registerPanel(ShellPanel::Keyboard, [this] {
        auto* panel = new ClavierPanel;
        const auto mainEntry = [this]() -> KeyboardEntry* {
            ScoreWindow* window = windowOf(m_controller->scoreView());
            return window != nullptr ? window->keyboardEntry() : nullptr;
        };
        Clavier::Hooks hooks;
        hooks.playScreenNote = [this](int32_t key) {
            if (m_midiPlayer) {
                m_midiPlayer->lastNoteOff();
                m_midiPlayer->playScreenNote(key);
            }
        };
        hooks.lastNoteOff = [this] {
            if (m_midiPlayer)
                m_midiPlayer->lastNoteOff();
        };
        hooks.keyboardNote = [this, panel, mainEntry](int32_t key) {
            KeyboardEntry* entry = mainEntry();
            if (entry == nullptr)
                return;
            entry->deviceEntry().setClavier(&panel->clavier());
            entry->deviceEntry().noteFromClavier(key);
            if (ScoreWindow* window = windowOf(m_controller->scoreView()))
                window->refresh();
        };
        hooks.scoreNextVoice = [mainEntry](int32_t tag) {
            if (KeyboardEntry* entry = mainEntry())
                entry->navigation().scoreNextVoice(tag);
        };
        hooks.scoreNextStaff = [mainEntry](int32_t tag) {
            if (KeyboardEntry* entry = mainEntry())
                entry->navigation().scoreNextStaff(tag);
        };
        hooks.stepBack = [this, mainEntry] {
            if (KeyboardEntry* entry = mainEntry())
                m_controller->entryState().stepBack(entry->navigation());
        };
        hooks.clearTuplets = [this, mainEntry] {
            KeyboardEntry* entry = mainEntry();
            m_controller->entryState().clearTuplets(entry != nullptr ? &entry->controls() : nullptr);
        };
        hooks.doHotButton = [this](int32_t tag) {
            HotButtonClick click;
            click.code = tag;
            m_controller->doHotButton(click);
        };
        panel->setHooks(std::move(hooks));
        m_controller->specialNotationActions().setClavier(&panel->clavier());
        return static_cast<QWidget*>(panel);
    });
    // The tablature entry panels hand their controls' values to the
    // special-notation actions on the main score.
    const auto tablaturePanel = [this](TablaturePanel::Instrument instrument) {
        SpecialNotationActions& actions = m_controller->specialNotationActions();
        const bool dulcimer = instrument == TablaturePanel::Instrument::Dulcimer;
        TablaturePanel::Handlers handlers;
        handlers.fret = [&actions](TablaturePanel::Instrument kind, const TablatureControls::Click& click,
                            const std::array<int32_t, 6>& tunings) {
            kind == TablaturePanel::Instrument::Dulcimer ? actions.dulcimerEvent(click, tunings)
                                                         : actions.guitarEvent(click, tunings);
        };
        handlers.rhythm = [&actions, dulcimer](int32_t tag) {
            dulcimer ? actions.setDulcimerRhythm(tag) : actions.setGuitarRhythm(tag);
        };
        handlers.slur = [&actions, dulcimer](int32_t stem) {
            dulcimer ? actions.tabFormSlur(stem) : actions.guitarFormSlur(stem);
        };
        handlers.tie = [&actions, dulcimer](int32_t stem) {
            dulcimer ? actions.tabFormTie(stem) : actions.guitarFormTie(stem);
        };
        handlers.refocus = [this] { m_controller->activateMainWindow(); };
        auto* panel = new TablaturePanel(instrument, std::move(handlers));
        // The step follows what is typed into the main score.
        panel->showRhythm(actions.rhythmTag(instrument));
        actions.setRhythmView(instrument, [shown = QPointer<TablaturePanel>(panel)](int32_t tag) {
            if (shown)
                shown->showRhythm(tag);
        });
        return static_cast<QWidget*>(panel);
    };
    m_panels->registerPanel(
        ShellPanel::DulcimerPanel, [tablaturePanel] { return tablaturePanel(TablaturePanel::Instrument::Dulcimer); });
    m_panels->registerPanel(
        ShellPanel::GuitarPanel, [tablaturePanel] { return tablaturePanel(TablaturePanel::Instrument::Guitar); });
    // Entering a lute letter is object entry's; the panel keeps its tunings
    // in the preferences and moves the cursor.
    m_panels->registerPanel(ShellPanel::LutePanel, [this] {
        LutePanel::Handlers handlers;
        handlers.enter = [this](const LuteCourseControls::Entry& entry) {
            ScoreView* score = m_controller->scoreView();
            ScoreWindow* window = score != nullptr ? windowOf(score) : nullptr;
            if (window == nullptr || window->keyboardEntry() == nullptr)
                return;
            KeyboardEntry& keys = *window->keyboardEntry();
            auto lute = keys.chooser().enterLute(entry.course, entry.fret, entry.duration, *score);
            if (lute && entry.advances)
                keys.stepEntry().incrementCursorPast(*lute);
            window->refresh();
        };
        handlers.stepOn = [this](float quarters) {
            ScoreWindow* window = windowOf(m_controller->scoreView());
            if (window != nullptr && window->keyboardEntry() != nullptr) {
                window->keyboardEntry()->stepEntry().incrementCursorBy(quarters);
                window->refresh();
            }
        };
        handlers.stepBack = [this] {
            ScoreWindow* window = windowOf(m_controller->scoreView());
            if (window != nullptr && window->keyboardEntry() != nullptr) {
                window->keyboardEntry()->navigation().scoreStepBack();
                window->refresh();
            }
        };
        handlers.refocus = [this] { m_controller->activateMainWindow(); };
        return static_cast<QWidget*>(new LutePanel(m_controller->getPreferences(), std::move(handlers)));
    });
    m_panels->registerPanel(ShellPanel::MeterMap, [this] {
        return static_cast<QWidget*>(new MeterMapPanel(*m_controller, [this] {
            if (ScoreWindow* window = windowOf(m_controller->scoreView()))
                window->refresh();
        }));
    });
    m_panels->registerPanel(ShellPanel::LumoraPanel, [this] {
        return static_cast<QWidget*>(new LumoraPanel(m_controller->notationActions(), [this] {
            if (ScoreWindow* window = windowOf(m_controller->scoreView()))
                window->refresh();
            m_controller->activateMainWindow();
        }));
    });
    // The edit inspector is the shell's own window, made in the start-up stages.
    m_controller->notationActions().setInspectorHooks({
        [this] { return m_editPanel != nullptr && m_editPanel->isVisible(); },
        [this] {
            if (m_editPanel != nullptr) {
                m_editPanel->show();
                m_editPanel->raise();
            }
        },
        [this] {
            if (m_editPanel != nullptr)
                m_editPanel->hide();
        },
    });
    // ---- The sound library (none before the sound has started) ----
    m_panels->registerPanel(ShellPanel::SoundLibrary, [this]() -> QWidget* {
        if (!m_sound)
            return nullptr;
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
    services.midiMessage3 = [this](int32_t status, int32_t data1, int32_t data2, int32_t channel, int32_t port) {
        if (m_midiPlayer != nullptr)
            m_midiPlayer->midiMessage3(status, data1, data2, channel, port);
    };
    services.midiPlayScreenNote = [this](int32_t key, int32_t velocity, int32_t channel, int32_t port) {
        if (m_midiPlayer != nullptr)
            m_midiPlayer->midiPlayScreenNote(key, velocity, channel, port);
    };
    services.midiPlayScreenNoteOff = [this](int32_t key, int32_t channel, int32_t port) {
        if (m_midiPlayer != nullptr)
            m_midiPlayer->midiPlayScreenNoteOff(key, channel, port);
    };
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

CopyTypesPanel* QVApp::copyTypesPanel()
{
    return qobject_cast<CopyTypesPanel*>(m_panels->ensure(ShellPanel::CopyTypes));
}

LutePanel* QVApp::lutePanel()
{
    return qobject_cast<LutePanel*>(m_panels->ensure(ShellPanel::LutePanel));
}

LumoraPanel* QVApp::lumoraPanel()
{
    return qobject_cast<LumoraPanel*>(m_panels->ensure(ShellPanel::LumoraPanel));
}

InfoPanel* QVApp::getInfoPanel()
{
    if (m_infoPanel == nullptr)
        m_infoPanel = qobject_cast<InfoPanel*>(m_panels->ensure(ShellPanel::InfoPanel));
    return m_infoPanel;
}

void QVApp::infoPanel()
{
    getInfoPanel()->toggle();
}

void QVApp::displayPreview()
{
    if (m_previewWindow == nullptr)
        m_previewWindow = new PagePreviewWindow();
    ScoreWindow* shown = windowOf(m_controller->scoreView());
    m_previewWindow->displayPreview(m_controller->scoreView(), &m_controller->drawer(),
        shown != nullptr ? shown->display() : nullptr);
}

void QVApp::toggleMultiPageDisplay()
{
    ScoreWindow* window = windowOf(m_controller->scoreView());
    if (window != nullptr && window->display() != nullptr)
        window->setMultiPage(!window->display()->multiPageDisplay());
}

void QVApp::showImageInfoPanel()
{
    if (m_panels->isPanelVisible(ShellPanel::ImageInfo)) {
        m_panels->hidePanel(ShellPanel::ImageInfo);
        return;
    }
    m_panels->showPanel(ShellPanel::ImageInfo);
    if (auto* panel = qobject_cast<ObjectInfoPanel*>(m_panels->panel(ShellPanel::ImageInfo)))
        panel->getFirstImage();
}

void QVApp::showInfoPanel()
{
    InfoPanel* panel = getInfoPanel();
    panel->show();
    panel->raise();
}

void QVApp::showLoadingText(std::string_view text)
{
    getInfoPanel()->showLoadingText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void QVApp::orderOutInfoPanel()
{
    if (m_infoPanel != nullptr)
        m_infoPanel->hide();
}

void QVApp::runStartupStage(StartupStage stage)
{
    switch (stage) {
    case StartupStage::AudioSupport:
        startSound();
        break;
    case StartupStage::Preferences:
        // The preferences just read set the drawing service.
        loadPreferences();
        break;
    case StartupStage::ControlViews: {
        // The panes are empty until the items owning their actions fill them.
        auto titles = [](const auto& names) {
            std::vector<QString> shown;
            for (std::string_view name : names) {
                QString title = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
                title.chop(static_cast<int>(std::string_view("Subview").size()));
                title[0] = title[0].toUpper();
                shown.push_back(title);
            }
            return shown;
        };
        if (m_controlPanel == nullptr)
            m_controlPanel = new InspectorWindow(QStringLiteral("Control"), titles(Controller::controlPaneNames),
                m_controller->controlInspectorView());
        if (m_editPanel == nullptr)
            m_editPanel = new InspectorWindow(
                QStringLiteral("Edit"), titles(Controller::editPaneNames), m_controller->editInspectorView());
        if (qobject_cast<TimeSigPane*>(m_editPanel->paneContent(0)) == nullptr) {
            // The measure panes act on the main score and redraw its window.
            const auto redraw = [this] {
                if (ScoreWindow* window = windowOf(m_controller->scoreView()))
                    window->refresh();
            };
            const MeasureAsk ask = measureAlertAsk();
            Drawer& drawer = m_controller->drawer();
            auto* timeSigs = new TimeSigPane(*m_controller, drawer, redraw);
            auto* keySigs = new KeySigPane(*m_controller, drawer, redraw);
            auto* barlines = new BarlinePane(*m_controller, redraw);
            auto* numbers = new NumbersPane(*m_controller, ask, redraw);
            auto* staves = new StaffPane(*m_controller, drawer, redraw);
            auto* layout = new LayoutPane(*m_controller, redraw);
            m_editPanel->setPaneContent(0, timeSigs);
            m_editPanel->setPaneContent(1, keySigs);
            m_editPanel->setPaneContent(2, barlines);
            m_editPanel->setPaneContent(3, numbers);
            m_editPanel->setPaneContent(4, staves);
            m_editPanel->setPaneContent(6, layout);
            routePaneCommands(*timeSigs, *keySigs, *barlines, *numbers, *staves, *layout);
        }
        if (m_controlPanel->paneContent(1) == nullptr || m_controlPanel->paneContent(1)->findChild<ImageView2*>() == nullptr) {
            // The image-size pane: the size the main score's objects are
            // entered with, which the controller shows here as it changes.
            auto* pane = new QWidget;
            auto* size = new QSpinBox(pane);
            size->setObjectName(QStringLiteral("pointSizeOutlet"));
            size->setRange(4, 96);
            auto* view = new ImageView2(m_controller->drawer(), *m_controller, pane);
            view->setImageSizeTo(m_controller->entryState().imageView() < 4 ? 24 : m_controller->entryState().imageView());
            view->setPointSizeOutlet(size);
            auto* row = new QHBoxLayout(pane);
            row->addWidget(new QLabel(QStringLiteral("Size:"), pane));
            row->addWidget(size);
            row->addWidget(view);
            row->addStretch(1);
            m_controlPanel->setPaneContent(1, pane);
            m_controller->entryState().setImageSizeView([view = QPointer<ImageView2>(view)](int32_t points) {
                if (view != nullptr)
                    view->setImageSizeTo(points);
            });
        }
        fillSelectionPanes();
        holdHotButtonOutlets();
        m_controlPanel->syncFromPanes();
        m_editPanel->syncFromPanes();
        break;
    }
    case StartupStage::OtherPanels:
        // Every panel is made now, so none is first built while the user waits.
        m_panels->buildAll();
        break;
    default: break;
    }
}

void QVApp::showScoreWindow(ScoreView& score)
{
    initializeNewDocument(score);
}

void QVApp::enterCommand(ScoreView& score, std::string_view text)
{
    ScoreWindow* window = windowOf(&score);
    if (window == nullptr || window->keyboardEntry() == nullptr)
        return;
    window->keyboardEntry()->chooser().setCommand(text);
    window->showCommand();
}

void QVApp::activateMainWindow()
{
    if (ScoreWindow* window = windowOf(m_controller->scoreView())) {
        window->raise();
        window->activateWindow();
    }
}

void QVApp::closeScoreWindow(ScoreView& score)
{
    ScoreWindow* window = windowOf(&score);
    if (window == nullptr)
        return;
    m_closingWithoutAsking = true;
    closeScoreWindow(*window);
    m_closingWithoutAsking = false;
}

void QVApp::pageSizeChanged(ScoreView& score)
{
    ScoreWindow* window = windowOf(&score);
    if (window == nullptr || window->display() == nullptr)
        return;
    if (!window->display()->multiPageDisplay()) {
        const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        const QRect frame = window->geometry();
        const QRect available = screen != nullptr ? screen->availableGeometry().marginsRemoved(ScoreWindow::frameAllowance)
                                                  : frame;
        const Rect page = window->display()->pageRect();
        // The menus, tool bars and scroll bars around the pages come on top.
        const QSize viewport = window->scrollArea()->viewport()->size();
        const float chromeWidth = static_cast<float>(std::max(0, frame.width() - viewport.width()));
        const float chromeHeight = static_cast<float>(std::max(0, frame.height() - viewport.height()));
        const Controller::Frame fitted = Controller::fitWindowToPage({frame.x(), frame.y(), frame.width(), frame.height()},
            {static_cast<float>(page.width) + chromeWidth, static_cast<float>(page.height) + chromeHeight},
            {available.x(), available.y(), available.width(), available.height()});
        window->setGeometry(fitted.x, fitted.y, fitted.width, fitted.height);
    }
    window->updateWindow();
    window->refresh();
}

void QVApp::performClose(ScoreView& score)
{
    if (ScoreWindow* window = windowOf(&score))
        window->close();
}

void QVApp::scoreLeaving(ScoreView& score)
{
    if (auto* velocities = qobject_cast<VelocityPanel*>(m_panels->panel(ShellPanel::VelocityPanel)))
        velocities->scoreLeaving(&score);
    if (ScoreWindow* window = windowOf(&score))
        window->stopAutoSave();
}

void QVApp::redrawScore(ScoreView& score)
{
    if (ScoreWindow* window = windowOf(&score))
        window->refresh();
}

bool QVApp::adjustTransportTempo(float delta)
{
    auto* transport = qobject_cast<TransportController*>(m_panels->panel(ShellPanel::Transport));
    if (transport == nullptr)
        return false;
    transport->adjustTempo(delta);
    return true;
}

void QVApp::transferText(ScoreView& score, const std::vector<uint8_t>& richText, bool below)
{
    // Object entry's hand-over of outside texts makes the measure text; it
    // arrives with the other ways into a score.
    (void)score;
    (void)richText;
    (void)below;
}

void QVApp::textLibraryChanged()
{
    if (auto* panel = qobject_cast<TextLibraryPanel*>(m_panels->panel(ShellPanel::TextLibrary)))
        panel->showLibrary();
}

void QVApp::percussionMapChanged()
{
    if (auto* panel = qobject_cast<MidiSetupPanel*>(m_panels->panel(ShellPanel::MidiSetup)))
        panel->showPercussion();
}

bool QVApp::shiftHeld() const
{
    return (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
}

void QVApp::showErrorIndicator(bool on)
{
    for (ScoreWindow* window : m_windows) {
        if (window->controlsBar() != nullptr)
            window->controlsBar()->setErrorShown(on);
    }
}

void QVApp::toggleGrid(QAction* item)
{
    const std::string_view title = m_controller->toggleGrid();
    for (ScoreWindow* window : m_windows) {
        setUpPageView(*window);
    }
    if (item != nullptr)
        item->setText(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

bool QVApp::commitSession(bool mayAsk)
{
    if (m_quitting)
        return true;
    if (mayAsk)
        return quitRequested();
    // Nobody can be asked: the changed scores are kept as autosave copies,
    // which the next start offers back (the windows are left to the end of
    // the process, so no clean close removes the copies).
    for (ScoreWindow* window : m_windows) {
        if (window->score() != nullptr && window->score()->dirty())
            Autosave::performAutoSaveWith(*window->score());
    }
    WindowRestoration::write(*m_defaults, windowRecords());
    m_controller->calcOpenWindows();
    m_controller->calcControlViews();
    m_controller->getPreferences().saveDefaults(*m_defaults);
    m_controller->cleanUp();
    m_quitting = true;
    quit();
    return true;
}

void QVApp::timedSplash()
{
    orderOutInfoPanel();
}

void QVApp::windowBecameMain(QWidget* window)
{
    if (window == nullptr || (window->windowFlags() & Qt::WindowType_Mask) == Qt::Tool)
        return;
    auto* scoreWindow = qobject_cast<ScoreWindow*>(window);
    const std::optional<Controller::ControlsState> state =
        m_controller->windowDidBecomeMain(scoreWindow != nullptr ? scoreWindow->score() : nullptr);
    if (scoreWindow != nullptr && state)
        updateControls(*scoreWindow);
    percussionMapChanged();
    m_controller->doOverview();
}

void QVApp::updateControls(ScoreWindow& window)
{
    const std::optional<Controller::ControlsState> state = m_controller->updateControls(window.score());
    if (!state)
        return;
    window.setAllControls();
    // The toolbar's hot buttons show the armed code when it is one of theirs.
    if (WindowToolbar* toolbar = window.toolbar(); toolbar != nullptr && m_controller->hotButton() <= 3)
        toolbar->setHotButton(state->hotButton);
    const auto found = m_edits.find(&window);
    if (found != m_edits.end()) {
        if (found->second.undo != nullptr)
            found->second.undo->setEnabled(state->canUndo);
        if (found->second.redo != nullptr)
            found->second.redo->setEnabled(state->canRedo);
    }
    if (auto* edits = m_controlPanel != nullptr ? qobject_cast<EditPane*>(m_controlPanel->paneContent(8)) : nullptr)
        edits->setUndoEnabled(state->canUndo, state->canRedo);
    if (auto* spatial = qobject_cast<SpatialScorePanel*>(spatialPanel()))
        spatial->refresh();
}

bool QVApp::showHelp()
{
    const std::filesystem::path help = Controller::helpDocument(dataDirectory());
    std::error_code error;
    if (!std::filesystem::is_regular_file(help, error)) {
        m_documents->dialogs().showAlert("The help document " + help.string() + " is missing.");
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(help.string())))) {
        m_documents->dialogs().showAlert("No program could show the help document " + help.string() + ".");
        return false;
    }
    return true;
}

std::vector<std::filesystem::path> QVApp::recentDocuments() const
{
    return RecentDocuments(*m_defaults).paths();
}

void QVApp::clearRecentDocuments()
{
    RecentDocuments(*m_defaults).clear();
}

void QVApp::noteRecent(const ScoreView& score)
{
    if (!score.hasPath())
        return;
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(score.scoreName(), error);
    if (!error)
        RecentDocuments(*m_defaults).add(path);
}

void QVApp::buildRecentMenu(QMenu& menu)
{
    menu.clear();
    const std::vector<std::filesystem::path> paths = recentDocuments();
    for (const std::filesystem::path& path : paths) {
        QAction* item = menu.addAction(QString::fromStdString(path.filename().string()));
        item->setToolTip(QString::fromStdString(path.string()));
        item->setData(QString::fromStdString(path.string()));
        connect(item, &QAction::triggered, this, [this, path] {
            // A file gone since is reported by the open and leaves the list.
            if (openFile(path) == nullptr)
                RecentDocuments(*m_defaults).remove(path);
        });
    }
    if (!paths.empty())
        menu.addSeparator();
    QAction* clear = menu.addAction(QStringLiteral("Clear Menu"));
    clear->setEnabled(!paths.empty());
    connect(clear, &QAction::triggered, this, [this] { clearRecentDocuments(); });
}

void QVApp::preFilterModifiers(Qt::KeyboardModifiers modifiers)
{
    ScoreView* score = m_controller->scoreView();
    if (score == nullptr)
        return;
    const uint32_t flags = QtModifiers::flagsOf(modifiers);
    // Without Command and Option the score's own tool shows again.
    if ((flags & 0x180000) == 0)
        score->setCursorFromMode();
    else
        score->setCursorInMode(Controller::cursorModeFor(flags, score->whatFlag()));
}

bool QVApp::notify(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Wheel: {
        // While the transport is on screen the wheel changes its tempo instead of scrolling.
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const float notches = static_cast<float>(wheel->angleDelta().y()) / 120.0f;
        if (notches != 0.0f && m_controller->shouldTransportScroll(notches))
            return true;
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyPress && isHotKey(*key)) {
            fireHotKey();
            return true;
        }
        // Only a modifier key pressed or released by itself changes the cursor;
        // the event goes on as usual.
        if (QtKeyMapping::isModifierKey(key->key()))
            preFilterModifiers(key->modifiers());
        break;
    }
    case QEvent::WindowActivate:
        if (receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow())
            windowBecameMain(static_cast<QWidget*>(receiver));
        break;
    case QEvent::ApplicationStateChange:
        // The controller decides which score stays main while another program is in front.
        if (applicationState() == Qt::ApplicationActive)
            m_controller->applicationDidBecomeActive();
        else
            m_controller->applicationDidResignActive();
        break;
    default: break;
    }
    return QApplication::notify(receiver, event);
}

// ---- Menus ---------------------------------------------------------------------------------

void QVApp::buildMenus(ScoreWindow& window)
{
    QMenuBar* bar = window.menuBar();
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
    connect(recent, &QMenu::aboutToShow, this, [this, recent] { buildRecentMenu(*recent); });
    buildRecentMenu(*recent);
    QMenu* import = file->addMenu(QStringLiteral("Import"));
    using Importer = DocumentController::Document* (DocumentController::*)(const ScoreView*);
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
    connect(musicXml, &QAction::triggered, this, [this, target] {
        if (target->score() != nullptr)
            m_documents->buildXML(*target->score());
    });
    QAction* errorCheck = file->addAction(QStringLiteral("Error Check..."));
    connect(errorCheck, &QAction::triggered, this, [this] { m_controller->showErrorPanel(); });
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
    connect(quit, &QAction::triggered, this, [this] { quitRequested(); }, Qt::QueuedConnection);
    // Only a window with a score can save it.
    connect(file, &QMenu::aboutToShow, target, [target, save, saveAs, forTablet, musicXml, revert] {
        for (QAction* action : {save, saveAs, forTablet, musicXml})
            action->setEnabled(target->score() != nullptr);
        revert->setEnabled(target->score() != nullptr && target->score()->hasPath());
    });

    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    QAction* undo = edit->addAction(QStringLiteral("Undo"));
    // Every key the platform knows for them: Ctrl+Z, and Ctrl+Y as well as
    // Ctrl+Shift+Z for redo.
    undo->setShortcuts(QKeySequence::Undo);
    connect(undo, &QAction::triggered, this, [this, target] { undoOrRedo(*target, true); });
    QAction* redo = edit->addAction(QStringLiteral("Redo"));
    redo->setShortcuts(QKeySequence::Redo);
    connect(redo, &QAction::triggered, this, [this, target] { undoOrRedo(*target, false); });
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

    buildMeasuresMenu(*bar->addMenu(QStringLiteral("Measures")), window, *m_controller);
    QMenu* notesMenu = bar->addMenu(QStringLiteral("Notes"));
    buildNotesMenu(*notesMenu, window, *m_controller, [this, target] { updateEditItems(*target); });
    // The tagged notation items, validated by the controller as the menu opens.
    notesMenu->addSeparator();
    buildTaggedNotationMenus(*notesMenu, window, *m_controller, [this, target] { updateEditItems(*target); });
    validateTaggedItemsOnShow(*notesMenu, window, *m_controller, {});
    // Every window shows the program's one error indicator; putting it out
    // in one puts it out in all.
    if (ScoreWindowControlsBar* controls = window.controlsBar()) {
        controls->setErrorShown(m_controller->entryState().errorButton());
        connect(controls, &ScoreWindowControlsBar::errorCleared, this, [this] {
            m_controller->entryState().clearError();
            showErrorIndicator(false);
        });
    }
    buildRhythmMenu(*bar->addMenu(QStringLiteral("Rhythm")), window, *m_controller);
    connectTransport(window, *bar->addMenu(QStringLiteral("Play")));

    QMenu* windowMenu = bar->addMenu(QStringLiteral("Window"));
    QAction* minimize = windowMenu->addAction(QStringLiteral("Minimize"));
    connect(minimize, &QAction::triggered, &window, &QWidget::showMinimized);
    windowMenu->addSeparator();
    QAction* multiPage = windowMenu->addAction(QStringLiteral("Multi-Page Display"));
    multiPage->setCheckable(true);
    connect(multiPage, &QAction::triggered, target, [target](bool on) { target->setMultiPage(on); });
    // The buttons, ruler and page-display items are retitled to the state they switch to.
    setMenuTag(*multiPage, MenuCommandTable::multiPageTag);
    QAction* hideButtons = windowMenu->addAction(QStringLiteral("Hide All Buttons"));
    setMenuTag(*hideButtons, MenuCommandTable::hideButtonsTag);
    connect(hideButtons, &QAction::triggered, target, [this, target] {
        if (target->score() == nullptr)
            return;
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
    connect(ruler, &QAction::toggled, &window, [this, &window](bool shown) {
        if (window.following() != nullptr)
            window.following()->setRulersShown(shown, m_controller->getPreferences().measurementUnit());
    });
    validateTaggedItemsOnShow(*windowMenu, window, *m_controller, {hideButtons, ruler, multiPage});
    QAction* zoomIn = windowMenu->addAction(QStringLiteral("Zoom In"));
    zoomIn->setShortcut(QKeySequence::ZoomIn);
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
    const std::string_view gridTitle = m_controller->gridOn() ? Controller::gridOffTitle : Controller::gridOnTitle;
    QAction* grid = windowMenu->addAction(QString::fromUtf8(gridTitle.data(), static_cast<qsizetype>(gridTitle.size())));
    grid->setObjectName(QStringLiteral("gridMenu"));
    connect(grid, &QAction::triggered, this, [this, grid] { toggleGrid(grid); });
    connect(windowMenu, &QMenu::aboutToShow, grid, [this, grid] {
        const std::string_view title = m_controller->gridOn() ? Controller::gridOffTitle : Controller::gridOnTitle;
        grid->setText(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    });
    QAction* refresh = windowMenu->addAction(QStringLiteral("Refresh"));
    connect(refresh, &QAction::triggered, this, [this] { m_controller->refreshPage(); });
    QAction* toolBar = windowMenu->addAction(QStringLiteral("Show Toolbar"));
    connect(toolBar, &QAction::triggered, this, [this] { m_controller->showToolBar(); });
    windowMenu->addSeparator();
    // The on-screen keyboard: note entry for a computer without a numeric keypad.
    QAction* keyboard = windowMenu->addAction(QStringLiteral("Keyboard"));
    connect(keyboard, &QAction::triggered, this, [this] { m_controller->togglePanel(ShellPanel::Keyboard); });
    QAction* library = windowMenu->addAction(QStringLiteral("Text Library"));
    connect(library, &QAction::triggered, this, [this] { m_controller->showTextLibrary(); });
    QAction* midiSetup = windowMenu->addAction(QStringLiteral("MIDI Setup"));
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
    QAction* spacing = windowMenu->addAction(QStringLiteral("Staff Spacing"));
    connect(spacing, &QAction::triggered, this, [this] { m_controller->showSpacingPanel(); });
    QAction* meterMap = windowMenu->addAction(QStringLiteral("Meter Map"));
    connect(meterMap, &QAction::triggered, this, [this] { m_controller->showMeterMap(); });
    // showTempoPanel: and showPerfMapPanel: open the main score's drawers.
    QAction* tempoMap = windowMenu->addAction(QStringLiteral("Tempo Map"));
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
    connectSelectionControls(window, *windowMenu);
    QAction* inspectors = windowMenu->addAction(QStringLiteral("Inspectors"));
    connect(inspectors, &QAction::triggered, this, [this] {
        for (InspectorWindow* panel : {m_controlPanel, m_editPanel}) {
            if (panel != nullptr) {
                panel->show();
                panel->raise();
            }
        }
    });

    windowMenu->addSeparator();
    QMenu* text = windowMenu->addMenu(QStringLiteral("Text"));
    connect(text->addAction(QStringLiteral("Enter Library Text")), &QAction::triggered, this,
        [this] { m_controller->enterText(); });
    text->addSeparator();
    connect(text->addAction(QStringLiteral("Global Text")), &QAction::triggered, this,
        [this] { m_controller->makeTextGlobal(); });
    connect(text->addAction(QStringLiteral("Frame Text")), &QAction::triggered, this,
        [this] { m_controller->addTextFrame(); });
    connect(text->addAction(QStringLiteral("Oval Around Text")), &QAction::triggered, this,
        [this] { m_controller->addTextOval(); });
    text->addSeparator();
    // Each moves the last text a line distance (two with Shift held); page
    // coordinates grow downward, so a negative step moves up.
    struct Shift {
        const char* title;
        int steps;
        bool vertical;
    };
    for (const Shift& shift : {Shift {"Move Text Left", -1, false}, Shift {"Move Text Right", 1, false},
             Shift {"Move Text Up", -1, true}, Shift {"Move Text Down", 1, true}}) {
        connect(text->addAction(QString::fromLatin1(shift.title)), &QAction::triggered, this, [this, shift] {
            if (shift.vertical)
                m_controller->shiftTextV(shift.steps, shiftHeld());
            else
                m_controller->shiftTextH(shift.steps, shiftHeld());
        });
    }
    text->addSeparator();
    connect(text->addAction(QStringLiteral("Reset Note Positions")), &QAction::triggered, this,
        [this] { m_controller->resetPositions(); });

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    QAction* helpItem = help->addAction(QStringLiteral("TessarelPro Help"));
    helpItem->setShortcut(QKeySequence::HelpContents);
    connect(helpItem, &QAction::triggered, this, [this] { showHelp(); });
    QAction* about = help->addAction(QStringLiteral("About TessarelPro"));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, [this] { infoPanel(); });
    connect(windowMenu, &QMenu::aboutToShow, target, [target, multiPage, zoomIn, zoomOut, actualSize, next, previous] {
        const bool shown = target->display() != nullptr;
        multiPage->setChecked(shown && target->display()->multiPageDisplay());
        for (QAction* action : {multiPage, zoomIn, zoomOut, actualSize, next, previous})
            action->setEnabled(shown);
    });
}

// ---- Edit commands -------------------------------------------------------------------------

Pasteboard& QVApp::pasteboard()
{
    return *m_pasteboard;
}

EditCommands* QVApp::editCommandsOf(ScoreWindow& window)
{
    WindowEdits& edits = m_edits[&window];
    if (window.score() == nullptr || window.display() == nullptr || window.keyboardEntry() == nullptr) {
        edits.commands.reset();
        edits.score = nullptr;
        return nullptr;
    }
    // A window given another score gets commands of its own for it.
    if (edits.commands == nullptr || edits.score != window.score()) {
        edits.score = window.score();
        edits.commands = std::make_unique<EditCommands>(
            *window.score(), *window.display(), window.keyboardEntry()->chooser(), *m_pasteboard);
        EditorClipboard::FormMakers makers = ClipboardPictures::formMakers(*window.score(), *window.display(), m_controller->drawer());
        ScoreWindow* timed = &window;
        m_textForms->addMakersTo(makers, *window.score(), edits.commands->clipboard(), [timed] {
            // The window's tempo field, as the performance is played.
            KeyboardEntry* entry = timed->keyboardEntry();
            return entry != nullptr ? entry->controls().scoreTempoOutlet() : 60.0f;
        });
        edits.commands->setFormMakers(std::move(makers));
        // Plain text on the clipboard is read as OM text when it begins with
        // "<", else as GMN.
        GmnImportOptions options;
        options.guidoDataType = m_controller->getPreferences().gmnOptions().guidoDataType();
        edits.commands->paste().setPlainTextReader(OMConverter::readerBefore(GmnPasteReader::reader(options)));
        // Delete typed in a select mode is the menu's Delete, unless the keys
        // were given one already.
        // The pop-up edit menus run their buttons here too.
        ScoreWindow* shown = &window;
        window.display()->selectionDisplay().editMenus().setOperations({
            [this, shown](int32_t tag) {
                EditCommands* current = editCommandsOf(*shown);
                return current != nullptr && current->menuOperationApplies(tag);
            },
            [this, shown](int32_t tag) { performMenuEdit(*shown, tag); },
        });
        KeyHandler::Services& services = window.keyboardEntry()->keyHandler().services();
        if (!services.doDelete) {
            ScoreWindow* target = &window;
            services.doDelete = [this, target] { performEdit(*target, EditCommands::Item::Delete); };
        }
        if (!services.selectNextImage) {
            ScoreWindow* target = &window;
            services.selectNextImage = [this, target] {
                if (target->score() == nullptr)
                    return;
                m_controller->selectionWalk().selectNextImage(*target->score());
                target->refresh();
                updateEditItems(*target);
            };
        }
        if (!services.arrowMove) {
            ScoreWindow* target = &window;
            services.arrowMove = [this, target](int32_t code) {
                EditCommands* current = editCommandsOf(*target);
                if (current == nullptr)
                    return;
                syncEditInputs(*target, *current);
                current->arrowMove(code);
                target->refresh();
                updateEditItems(*target);
            };
        }
    }
    // The common functions' slur and tie are the pop-up menus' own; the
    // window's toolbar is made anew with each score it shows.
    if (WindowToolbar* toolbar = window.toolbar()) {
        ScoreWindow* shown = &window;
        toolbar->setForwarding({
            [](std::string_view action) {
                return action == "slurNotes:" || action == "tieNotes:" || action == "showAudioUnitPanel:"
                    || action == "toolbarPlay:" || action == "toolbarPlayFrom:";
            },
            [this, shown](std::string_view action, int32_t) {
                // The audio item opens the first chain's instrument editor.
                if (action == "showAudioUnitPanel:")
                    m_controller->editSynthClicked();
                else if (action == "toolbarPlay:")
                    m_transport->toolbarPlay();
                else if (action == "toolbarPlayFrom:")
                    m_transport->toolbarPlayFrom();
                else
                    performMenuEdit(*shown, action == "slurNotes:" ? 4 : 9);
            },
        });
    }
    return edits.commands.get();
}

bool QVApp::performEdit(ScoreWindow& window, EditCommands::Item item)
{
    EditCommands* commands = editCommandsOf(window);
    if (commands == nullptr || !commands->validate(item))
        return false;
    // The activity code is the item's while it runs and 0 afterwards.
    const EditorPaste::Outcome outcome = m_controller->notationActions().runClipboard(*commands, item);
    window.refresh();
    updateEditItems(window);
    // Pasted sound-file boxes whose files are gone are asked for once the
    // paste is done, as after opening a score.
    if (outcome.soundFilesToLocate > 0)
        window.askForMissingSoundFiles();
    return outcome.error.empty();
}

void QVApp::performMenuEdit(ScoreWindow& window, int32_t tag)
{
    // Delete, cut, copy and paste are the Edit menu's own commands.
    constexpr std::array<EditCommands::Item, 4> menuItems {
        EditCommands::Item::Delete, EditCommands::Item::Cut, EditCommands::Item::Copy, EditCommands::Item::Paste};
    if (tag >= 0 && tag < static_cast<int32_t>(menuItems.size())) {
        performEdit(window, menuItems[static_cast<std::size_t>(tag)]);
        return;
    }
    EditCommands* commands = editCommandsOf(window);
    if (commands == nullptr)
        return;
    syncEditInputs(window, *commands);
    commands->performMenuOperation(tag);
    window.refresh();
    updateEditItems(window);
}

void QVApp::syncEditInputs(ScoreWindow& window, EditCommands& commands)
{
    commands.setShiftHeld((QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
    const PageView* view = window.pageView();
    commands.setGridOn(view != nullptr && view->gridOn());
    commands.setCopyTypes(m_controller->notationActions().copyTypes());
}

void QVApp::undoOrRedo(ScoreWindow& window, bool undo)
{
    ScoreView* score = window.score();
    if (score == nullptr)
        return;
    Undoer& undoer = score->undoer();
    // The typing into a text ends first. An empty box that leaves with its
    // record is the step an undo takes: the user sees the box go.
    const UndoRecord* newest = undoer.newestRecord();
    window.pageView()->endTextEditing();
    if (undo && undoer.newestRecord() != newest) {
        window.refresh();
        updateEditItems(window);
        return;
    }
    if (undo ? !undoer.canUndo() : !undoer.canRedo())
        return;
    if (undo)
        undoer.undoLast();
    else
        undoer.redoLast();
    window.refresh();
    updateEditItems(window);
}

void QVApp::updateEditItems(ScoreWindow& window)
{
    const auto found = m_edits.find(&window);
    if (found == m_edits.end())
        return;
    EditCommands* commands = editCommandsOf(window);
    const ScoreView* score = window.score();
    if (found->second.undo != nullptr)
        found->second.undo->setEnabled(score != nullptr && score->undoer().canUndo());
    if (found->second.redo != nullptr)
        found->second.redo->setEnabled(score != nullptr && score->undoer().canRedo());
    for (std::size_t index = 0; index < editItemCount; ++index) {
        if (QAction* action = found->second.actions[index])
            action->setEnabled(
                commands != nullptr && commands->validate(static_cast<EditCommands::Item>(static_cast<int32_t>(index))));
    }
    window.updateControlBars();
    updateControllerUndoButtons();
}

void QVApp::buildEditMenu(QMenu& edit, ScoreWindow& window)
{
    struct Entry {
        EditCommands::Item item;
        const char* title;
        QKeySequence keys;
    };
    // Delete keeps no key of its own: Delete and Backspace on the pages reach
    // the score's key rules, which run it in the select modes.
    const Entry entries[] = {
        {EditCommands::Item::Cut, "Cut", QKeySequence::Cut},
        {EditCommands::Item::Copy, "Copy", QKeySequence::Copy},
        {EditCommands::Item::CopyAll, "Copy All", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)},
        {EditCommands::Item::Paste, "Paste", QKeySequence::Paste},
        {EditCommands::Item::ExactPaste, "Exact Paste", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
        {EditCommands::Item::Insert, "Insert", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)},
        {EditCommands::Item::PasteOver, "Paste Over", QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_V)},
        {EditCommands::Item::Delete, "Delete", QKeySequence()},
    };
    ScoreWindow* target = &window;
    WindowEdits& edits = m_edits[&window];
    for (const Entry& entry : entries) {
        QAction* action = edit.addAction(QString::fromLatin1(entry.title));
        action->setShortcut(entry.keys);
        action->setEnabled(false);
        const EditCommands::Item item = entry.item;
        connect(action, &QAction::triggered, this, [this, target, item] { performEdit(*target, item); });
        edits.actions[static_cast<std::size_t>(entry.item)] = action;
        if (entry.item == EditCommands::Item::CopyAll || entry.item == EditCommands::Item::PasteOver)
            edit.addSeparator();
    }
    connect(&edit, &QMenu::aboutToShow, this, [this, target] { updateEditItems(*target); });
    window.pageView()->installEventFilter(this);
}

bool QVApp::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease) {
        for (ScoreWindow* window : m_windows) {
            if (window->pageView() == watched) {
                QPointer<ScoreWindow> guarded(window);
                QTimer::singleShot(0, this, [this, guarded] {
                    if (guarded)
                        updateEditItems(*guarded);
                });
                break;
            }
        }
    }
    return QApplication::eventFilter(watched, event);
}

// ---- Command routing --------------------------------------------------------------------

bool QVApp::isHotKey(const QKeyEvent& key)
{
    // Command or Control held (Ctrl or Meta here); input methods often take
    // Ctrl+Space and Meta+Space first, so Ctrl+Alt+Space also counts.
    return key.key() == Qt::Key_Space && (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
}

void QVApp::fireHotKey()
{
    if (!m_controller->hotAction())
        return;
    if (ScoreWindow* window = windowOf(m_controller->scoreView())) {
        window->refresh();
        updateEditItems(*window);
    }
}

void QVApp::armHotButton(int32_t code, QAbstractButton* button)
{
    HotButtonClick click;
    click.code = code;
    if (button != nullptr) {
        click.clicked = hotButtonLightOf(*button);
        click.remembered = click.clicked;
    }
    m_controller->doHotButton(click);
}

void QVApp::routePaneCommands(TimeSigPane& timeSigs, KeySigPane& keySigs, BarlinePane& barlines,
    NumbersPane& numbers, StaffPane& staves, LayoutPane& layout)
{
    CommandRouter& router = m_controller->commandRouter();
    // The commands the hot buttons and tags name run the pane's own action,
    // with the pane's fields; a pane that is gone swallows them again.
    const auto route = [routing = &router](std::string_view command, QWidget& pane, auto action) {
        QPointer<QWidget> guarded(&pane);
        routing->setWindowCommand(command, [guarded, action](const CommandRouter::Call& call) {
            if (guarded)
                action(call);
        });
    };
    using Call = CommandRouter::Call;
    route("doTimeSignature:", timeSigs, [pane = &timeSigs](const Call&) { pane->doTimeSignature(); });
    route("changeKeySig:", keySigs, [pane = &keySigs](const Call&) { pane->changeKeySig(); });
    // A kind button remembers itself, so the hot key's doBarline: adds the
    // kind chosen last (the first kind before any).
    connect(barlines.kindButtons(), &QButtonGroup::idClicked, this,
        [this](int kind) { m_controller->commandRouter().panelChoices().barline = kind; });
    route("doBarline:", barlines,
        [pane = &barlines, choices = &router.panelChoices()](const Call&) { pane->doBarline(choices->barline); });
    route("setBarlineWith:", barlines, [pane = &barlines](const Call& call) { pane->doBarline(call.value); });
    route("setThisBarline:", barlines, [this, pane = &barlines](const Call& call) {
        SignatureActions(*m_controller).setThisBarline(call.value, pane->where());
    });
    route("blJoinAbove:", barlines,
        [this, pane = &barlines](const Call&) { SignatureActions(*m_controller).blJoinAbove(pane->where()); });
    route("blBreakAbove:", barlines,
        [this, pane = &barlines](const Call&) { SignatureActions(*m_controller).blBreakAbove(pane->where()); });
    route("doMeasureNumbers:", numbers, [pane = &numbers](const Call&) { pane->doMeasureNumbers(); });
    route("setMeasureNumberTo:", numbers, [pane = &numbers](const Call&) { pane->setMeasureNumberTo(); });
    route("doPageNumbers:", numbers, [pane = &numbers](const Call&) { pane->doPageNumbers(); });
    route("deleteLastPage:", numbers, [pane = &numbers](const Call&) { pane->deleteLastPage(); });
    route("sISChangeStaff:", staves, [pane = &staves](const Call&) { pane->sISChangeStaff(); });
    route("changeStaffType:", staves, [pane = &staves](const Call&) { pane->changeStaffType(); });
    route("changeLabels:", staves, [pane = &staves](const Call&) { pane->changeLabels(); });
    route("addStaff:", staves, [pane = &staves](const Call&) { pane->addStaff(); });
    route("insertStaff:", staves, [pane = &staves](const Call&) { pane->insertStaff(); });
    route("sISShowStaff:", staves, [pane = &staves](const Call&) { pane->sISShowStaff(); });
    route("sISHideStaff:", staves, [pane = &staves](const Call&) { pane->sISHideStaff(); });
    route("setJustification:", staves, [pane = &staves](const Call&) { pane->setJustification(); });
    route("insertClef:", staves, [pane = &staves](const Call&) { pane->insertClef(); });
    route("changeClef:", staves, [pane = &staves](const Call&) { pane->changeClef(); });
    route("removeClef:", staves, [pane = &staves](const Call&) { pane->removeClef(); });
    route("setBeatGrouping:", timeSigs, [pane = &timeSigs](const Call&) {
        if (pane->beatGroupView() != nullptr)
            pane->beatGroupView()->setBeatGrouping();
    });
    route("wrapSysForward:", layout,
        [this, pane = &layout](const Call&) { LayoutActions(*m_controller).wrapSysForward(pane->centreStavesOutlet()->isChecked()); });
    route("wrapSysBackward:", layout,
        [this, pane = &layout](const Call&) { LayoutActions(*m_controller).wrapSysBackward(pane->centreStavesOutlet()->isChecked()); });
    route("doMeasuresInSystem:", layout, [pane = &layout](const Call&) { pane->doMeasuresInSystem(); });
    route("doSystemsOnPage:", layout, [pane = &layout](const Call&) { pane->doSystemsOnPage(); });
}

namespace {

// The beam shape editor's view of the program: the selection's groups, the
// main score and its window.
class QVAppBeamHost final : public BeamViewHost {
public:
    QVAppBeamHost(Controller& controller, std::function<ScoreWindow*()> mainWindow)
        : m_controller(controller)
        , m_mainWindow(std::move(mainWindow))
    {
    }
    LMBeam* nextBeam(const LMBeam* after) override { return m_controller.entryState().nextBeam(after); }
    ScoreView* scoreView() override { return m_controller.scoreView(); }
    void activateMainWindow() override { m_controller.activateMainWindow(); }
    void removeEditRect() override
    {
        if (ScoreWindow* window = m_mainWindow(); window != nullptr && window->display() != nullptr)
            window->display()->selectionDisplay().removeEditRect();
    }

private:
    Controller& m_controller;
    std::function<ScoreWindow*()> m_mainWindow;
};

}  // namespace

BeamView& QVApp::beamView()
{
    if (!m_beamView) {
        m_beamHost = std::make_unique<QVAppBeamHost>(
            *m_controller, [this] { return windowOf(m_controller->scoreView()); });
        m_beamView = std::make_unique<BeamView>();
        m_beamView->setController(m_beamHost.get());
    }
    return *m_beamView;
}

MeasureAsk QVApp::measureAlertAsk()
{
    return measureAlertOn(dialogParent());
}

InspectorPanel* QVApp::getInspectorPanel()
{
    if (m_inspectorPanel != nullptr)
        return m_inspectorPanel;
    InspectorPanel::Services services;
    services.nextBeam = [this](const LMBeam* after) { return m_controller->entryState().nextBeam(after); };
    services.nextImage = [this](const LMImage* after) { return m_controller->entryState().nextImage(after); };
    services.beamView = &beamView();
    services.activateMainWindow = [this] { m_controller->activateMainWindow(); };
    // The panes showing the main score act on it and redraw its window.
    const auto redraw = [this] {
        if (ScoreWindow* window = windowOf(m_controller->scoreView()))
            window->refresh();
    };
    Drawer& drawer = m_controller->drawer();
    auto* beatGroups = new BeatGroupView(*m_controller, drawer, redraw);
    auto* deletePages = new DeletePagesPane(*m_controller, measureAlertAsk(), redraw);
    auto* timeSigs = new TimeSigPane(*m_controller, drawer, redraw);
    // The pane for the displayed (additive) meter opens on its own tab.
    auto* shownTimeSigs = new TimeSigPane(*m_controller, drawer, redraw);
    shownTimeSigs->tabs()->setCurrentIndex(1);
    services.setBeatGroupView = [beatGroups] { beatGroups->setBeatGroupView(); };
    services.setDeletePage = [deletePages] { deletePages->setDeletePage(); };
    services.resetTSView = [timeSigs] { timeSigs->resetTSView(); };
    services.resetMTSView = [shownTimeSigs] { shownTimeSigs->resetTSView(); };
    m_inspectorPanel = new InspectorPanel(std::move(services));
    m_inspectorPanel->setPane(InspectorPanel::beamsPane, new BeamShapePane(beamView(), m_controller->drawer()));
    m_inspectorPanel->setPane(InspectorPanel::beatGroupingPane, beatGroups);
    m_inspectorPanel->setPane(InspectorPanel::deletePane, deletePages);
    m_inspectorPanel->setPane(InspectorPanel::timeSigPane, timeSigs);
    m_inspectorPanel->setPane(InspectorPanel::mTimeSigPane, shownTimeSigs);
    // The panes of the selection's notes and marks act on the main score's
    // selection as the control inspector's do; the measure panes on its measures.
    m_inspectorPanel->setPane(InspectorPanel::accidentalsPane, new AccidentalPane(*m_controller, selectionPaneHost()));
    m_inspectorPanel->setPane(InspectorPanel::articulationsPane, new ArticulationPane(*m_controller, selectionPaneHost()));
    m_inspectorPanel->setPane(InspectorPanel::graphicsPane, new GraphicsPane(*m_controller, selectionPaneHost()));
    m_inspectorPanel->setPane(InspectorPanel::playbackPane, new PlaybackPane(*m_controller, selectionPaneHost()));
    m_inspectorPanel->setPane(InspectorPanel::barlinesPane, new BarlinePane(*m_controller, redraw));
    m_inspectorPanel->setPane(InspectorPanel::keySigPane, new KeySigPane(*m_controller, drawer, redraw));
    return m_inspectorPanel;
}

void QVApp::installCommandRouting()
{
    // The commands that read the main window's own inputs: its scale, its
    // clipboard commands and range marks, its entry and its toolbar.
    CommandRouter& router = m_controller->commandRouter();
    const auto mainWindow = [this]() { return windowOf(m_controller->scoreView()); };
    // The beam hot buttons act on the beam shape editor.
    router.setWindowCommand("clearBeam:", [this](const CommandRouter::Call&) { beamView().clearBeam(); });
    router.setWindowCommand("displayBeam:", [this](const CommandRouter::Call&) { beamView().displayBeam(); });
    router.setWindowCommand("changeBeam:", [this](const CommandRouter::Call&) { beamView().changeBeam(); });
    router.setWindowCommand("loadNextBeam:", [this](const CommandRouter::Call&) { beamView().loadNextBeam(); });
    // Revert, Cancel and Done of the set-up dialog, once it was made.
    router.setWindowCommand("revert:", [this](const CommandRouter::Call&) {
        if (SetupDialog* dialog = setupControl())
            dialog->revertValues();
    });
    router.setWindowCommand("cancel:", [this](const CommandRouter::Call&) {
        if (SetupDialog* dialog = setupControl())
            dialog->reject();
    });
    router.setWindowCommand("done:", [this](const CommandRouter::Call&) {
        if (SetupDialog* dialog = setupControl())
            dialog->accept();
    });
    router.setWindowCommand("doZoom:", [mainWindow](const CommandRouter::Call& call) {
        ScoreWindow* window = mainWindow();
        if (window == nullptr || window->display() == nullptr)
            return;
        // Past either end of the scale list the scale stays.
        window->setScale(qvAppNextScale(window->display()->pageScale(), call.itemTag == 3021 ? 1 : -1));
    });
    const auto withEdits = [this, mainWindow](auto action) {
        return [this, mainWindow, action](const CommandRouter::Call& call) {
            ScoreWindow* window = mainWindow();
            EditCommands* commands = window != nullptr ? editCommandsOf(*window) : nullptr;
            if (commands == nullptr)
                return;
            syncEditInputs(*window, *commands);
            action(*window, *commands, call);
            window->refresh();
            updateEditItems(*window);
        };
    };
    using Call = CommandRouter::Call;
    router.setWindowCommand("spatialPasteData:", withEdits([this](ScoreWindow& window, EditCommands& commands, const Call&) {
        commands.paste().spatialPaste(*window.score(), m_controller->spatialTimeView().settings());
    }));
    // The spatial-score panel acts on the main score; it follows the main
    // score whenever it comes forward.
    m_panels->registerPanel(ShellPanel::SpatialScore, [this] {
        SpatialScorePanel::Hooks hooks;
        hooks.mainScore = [this] { return m_controller->scoreView(); };
        hooks.paste = [this] {
            if (ScoreWindow* window = windowOf(m_controller->scoreView())) {
                m_controller->commandRouter().run("spatialPasteData:", {});
                window->refresh();
                updateEditItems(*window);
            }
        };
        hooks.changed = [this] {
            if (ScoreWindow* window = windowOf(m_controller->scoreView())) {
                window->refresh();
                window->setTitle();
            }
        };
        return static_cast<QWidget*>(new SpatialScorePanel(std::move(hooks)));
    });
    router.setWindowCommand("clearEditRect", withEdits([](ScoreWindow& window, EditCommands&, const Call&) {
        window.display()->selectionDisplay().removeEditRect();
    }));
    router.setWindowCommand("editBuildLine", withEdits([](ScoreWindow&, EditCommands& commands, const Call& call) {
        commands.buildLine(call.itemTag);
    }));
    router.setWindowCommand("createPedal:", withEdits([](ScoreWindow&, EditCommands& commands, const Call& call) {
        commands.buildLine(call.itemTag);
    }));
    router.setWindowCommand("editBuildTrill",
        withEdits([](ScoreWindow&, EditCommands& commands, const Call&) { commands.buildTrill(); }));
    router.setWindowCommand("editBuildOctava",
        withEdits([](ScoreWindow&, EditCommands& commands, const Call&) { commands.buildOctava(); }));
    router.setWindowCommand("editBuildOctavaBasso",
        withEdits([](ScoreWindow&, EditCommands& commands, const Call&) { commands.buildOctavaBasso(); }));
    router.setWindowCommand("buildCresc:", withEdits([this](ScoreWindow& window, EditCommands& commands, const Call&) {
        m_controller->notationActions().buildCresc(
            window.keyboardEntry()->chooser(), commands.lineRange(), shiftHeld());
    }));
    router.setWindowCommand("buildDecresc:", withEdits([this](ScoreWindow& window, EditCommands& commands, const Call&) {
        m_controller->notationActions().buildDecresc(
            window.keyboardEntry()->chooser(), commands.lineRange(), shiftHeld());
    }));
    router.setWindowCommand("autoRest", withEdits([](ScoreWindow& window, EditCommands&, const Call&) {
        window.keyboardEntry()->stepEntry().autoRest();
    }));
    router.setWindowCommand("luteInsertFlag:", withEdits([this](ScoreWindow& window, EditCommands&, const Call&) {
        m_controller->notationActions().luteInsertFlag(window.keyboardEntry()->chooser());
    }));
    // The tuplet the window's controls have chosen, for the selection's
    // outer or inner tuplets; the controls' tuplet buttons cleared or the
    // triplet chosen.
    router.setWindowCommand("resetTuplet:", withEdits([this](ScoreWindow& window, EditCommands&, const Call&) {
        const ScoreWindowControls& controls = window.keyboardEntry()->controls();
        BeamActions(*m_controller).resetTuplet(controls.getTuplet(), controls.inTimeOf());
    }));
    router.setWindowCommand("resetNestedTuplet:", withEdits([this](ScoreWindow& window, EditCommands&, const Call&) {
        const ScoreWindowControls& controls = window.keyboardEntry()->controls();
        BeamActions(*m_controller).resetNestedTuplet(controls.getTuplet(), controls.inTimeOf());
    }));
    router.setWindowCommand("clearTuplets:", withEdits([this](ScoreWindow& window, EditCommands&, const Call&) {
        m_controller->entryState().clearTuplets(&window.keyboardEntry()->controls());
        if (window.controlsBar() != nullptr)
            window.controlsBar()->setAllControls();
    }));
    router.setWindowCommand("stepBack:", withEdits([](ScoreWindow& window, EditCommands&, const Call&) {
        if (window.toolbar() != nullptr)
            window.toolbar()->stepBack();
    }));
    // The header texts that the selection's rectangles meet become page
    // texts again.
    router.setWindowCommand("removeHeader:", withEdits([this](ScoreWindow& window, EditCommands&, const Call&) {
        const SelectionDisplay& shown = window.display()->selectionDisplay();
        std::vector<Rect> rects;
        for (int32_t slot = 0; slot < shown.numRects(); ++slot)
            rects.push_back(shown.rectAt(slot));
        m_controller->notationActions().removeHeader(rects);
    }));
    // The user's panic: every sounding note off, on every output.
    router.setWindowCommand("midiReset:", [this](const Call&) {
        if (m_midiPlayer != nullptr)
            m_midiPlayer->sendNotesOff();
        activateMainWindow();
    });

    m_controller->setToolbarHotButtonHandler([this](int32_t code) {
        if (ScoreWindow* window = windowOf(m_controller->scoreView()); window != nullptr && window->toolbar() != nullptr) {
            window->toolbar()->setHotButton(code);
            if (window->controlsBar() != nullptr)
                window->controlsBar()->showHotButtons(window->toolbar()->hotButtons());
        }
    });
    m_controller->setDisplayStatesReader([this](const ScoreView& score) {
        Controller::DisplayStates states;
        if (ScoreWindow* window = windowOf(&score)) {
            states.multiPage = window->display() != nullptr && window->display()->multiPageDisplay();
            const auto* ruler = window->findChild<QAction*>(QStringLiteral("rulerMenu"));
            states.verticalRuler = ruler != nullptr && ruler->isChecked();
        }
        return states;
    });
}

// ---- The selection's panes -------------------------------------------------------------

QPushButton* QVApp::controllerUndoOutlet() const
{
    const auto* pane = m_controlPanel != nullptr ? qobject_cast<EditPane*>(m_controlPanel->paneContent(8)) : nullptr;
    return pane != nullptr ? pane->controllerUndoOutlet() : nullptr;
}

QPushButton* QVApp::controllerRedoOutlet() const
{
    const auto* pane = m_controlPanel != nullptr ? qobject_cast<EditPane*>(m_controlPanel->paneContent(8)) : nullptr;
    return pane != nullptr ? pane->controllerRedoOutlet() : nullptr;
}

void QVApp::updateControllerUndoButtons()
{
    auto* pane = m_controlPanel != nullptr ? qobject_cast<EditPane*>(m_controlPanel->paneContent(8)) : nullptr;
    if (pane == nullptr)
        return;
    const ScoreView* main = m_controller->scoreView();
    pane->setUndoEnabled(main != nullptr && main->undoer().canUndo(), main != nullptr && main->undoer().canRedo());
}

void QVApp::holdHotButtonOutlets()
{
    // Only the controller's own panels: the preferences and the keyboard
    // hold their hot buttons themselves.
    HotButtonOutlets& outlets = m_controller->hotButtons().outlets();
    for (InspectorWindow* panel : {m_controlPanel, m_editPanel}) {
        if (panel == nullptr)
            continue;
        for (QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
            const std::string name = button->objectName().toStdString();
            if (HotButtonOutlets::codeOfOutlet(name))
                outlets.connect(name, hotButtonLightOf(*button));
        }
    }
}

InspectorPaneHost QVApp::selectionPaneHost()
{
    InspectorPaneHost host;
    host.chooser = [this]() -> Chooser* {
        ScoreWindow* window = windowOf(m_controller->scoreView());
        return window != nullptr && window->keyboardEntry() != nullptr ? &window->keyboardEntry()->chooser() : nullptr;
    };
    host.armHotButton = [this](int32_t code, QAbstractButton* button) { armHotButton(code, button); };
    host.controls = [this]() -> ScoreWindowControls* {
        ScoreWindow* window = windowOf(m_controller->scoreView());
        return window != nullptr && window->keyboardEntry() != nullptr ? &window->keyboardEntry()->controls() : nullptr;
    };
    host.editCommands = [this]() -> EditCommands* {
        ScoreWindow* window = windowOf(m_controller->scoreView());
        EditCommands* commands = window != nullptr ? editCommandsOf(*window) : nullptr;
        if (commands != nullptr)
            syncEditInputs(*window, *commands);
        return commands;
    };
    host.done = [this] {
        if (ScoreWindow* window = windowOf(m_controller->scoreView())) {
            window->refresh();
            updateEditItems(*window);
        }
    };
    return host;
}

void QVApp::fillSelectionPanes()
{
    if (m_controlPanel == nullptr || m_editPanel == nullptr || qobject_cast<NotesPane*>(m_controlPanel->paneContent(2)))
        return;
    CommandRouter& router = m_controller->commandRouter();
    auto* notes = new NotesPane(*m_controller, selectionPaneHost());
    auto* accidentals = new AccidentalPane(*m_controller, selectionPaneHost());
    auto* graphics = new GraphicsPane(*m_controller, selectionPaneHost());
    auto* marks = new ArticulationPane(*m_controller, selectionPaneHost());
    auto* actions = new ActionPane(*m_controller, selectionPaneHost());
    m_controlPanel->setPaneContent(0, new PlaybackPane(*m_controller, selectionPaneHost()));
    m_controlPanel->setPaneContent(2, notes);
    m_controlPanel->setPaneContent(3, accidentals);
    m_controlPanel->setPaneContent(4, graphics);
    m_controlPanel->setPaneContent(5, marks);
    m_editPanel->setPaneContent(7, actions);
    EditPane::Actions edits;
    edits.undo = [this] {
        if (ScoreWindow* window = windowOf(m_controller->scoreView()))
            undoOrRedo(*window, true);
    };
    edits.redo = [this] {
        if (ScoreWindow* window = windowOf(m_controller->scoreView()))
            undoOrRedo(*window, false);
    };
    const InspectorPaneHost host = selectionPaneHost();
    edits.slur = [this, done = host.done] {
        if (m_controller->commandRouter().run("slurNotes:", {}) == CommandRouter::Outcome::ran && done)
            done();
    };
    m_controlPanel->setPaneContent(8, new EditPane(std::move(edits), host));
    updateControllerUndoButtons();
    notes->routeCommands(router);
    accidentals->routeCommands(router);
    graphics->routeCommands(router);
    marks->routeCommands(router);
    actions->routeCommands(router);
}

namespace {

// A registered panel, made when it was not yet.
template <typename Panel>
Panel* qvAppPanelOf(PanelRegistry& panels, ShellPanel which)
{
    return qobject_cast<Panel*>(panels.ensure(which));
}

// The four commands of a mark panel (fermatas, symbols) under the prefix its
// hot buttons and tags name them by. Fired by the hot key, the add command has
// no clicked kind: the kind chosen last.
template <typename Panel>
void qvAppRouteMarkPanel(CommandRouter& router, PanelRegistry* panels, ShellPanel which, const std::string& prefix,
    const int32_t* chosen)
{
    using Call = CommandRouter::Call;
    const auto panel = [panels, which] { return qvAppPanelOf<Panel>(*panels, which); };
    router.setWindowCommand(prefix + "AddImage:", [panel, chosen](const Call&) {
        if (Panel* made = panel())
            made->addWith(*chosen);
    });
    router.setWindowCommand(prefix + "AddWith:", [panel](const Call& call) {
        if (Panel* made = panel())
            made->addWith(call.value);
    });
    router.setWindowCommand(prefix + "RemoveImage:", [panel](const Call&) {
        if (Panel* made = panel())
            made->removeImage();
    });
    router.setWindowCommand(prefix + "ChangePos:", [panel](const Call&) {
        if (Panel* made = panel())
            made->changePosition();
    });
}

}  // namespace

void QVApp::registerSelectionPanels()
{
    // Each handler acts on the main score and its window's entry; without
    // one nothing happens.
    const auto mainScore = [this]() -> std::pair<ScoreView*, ScoreWindow*> {
        ScoreView* score = m_controller->scoreView();
        ScoreWindow* window = windowOf(score);
        if (score == nullptr || window == nullptr || window->keyboardEntry() == nullptr)
            return {nullptr, nullptr};
        return {score, window};
    };
    const auto finished = [this] {
        if (ScoreWindow* window = windowOf(m_controller->scoreView())) {
            window->refresh();
            updateEditItems(*window);
        }
    };
    const auto refocus = [this] { activateMainWindow(); };
    const auto signHandlers = [this, mainScore, finished, refocus](SignPanel::Family family) {
        SignPanel::Handlers handlers;
        handlers.add = [this, mainScore, finished, family](const SignPanel::Request& request) {
            // The type chosen last is what the hot key adds for the panel.
            auto& choices = m_controller->commandRouter().panelChoices();
            (family == SignPanel::Family::Fermata ? choices.fermata : choices.symbol) = request.kind;
            auto [score, window] = mainScore();
            if (score == nullptr)
                return;
            // The sign keeps its own copy of the text view.
            LMText view;
            Editor::FermataText text;
            if (request.text && !request.text->empty()) {
                view.setString(*request.text);
                const QFontMetricsF metrics(QFont(QString(), 12));
                const QString shown = QString::fromStdString(*request.text);
                text.stringSize = {metrics.horizontalAdvance(shown), metrics.height()};
                view.setFrame({0.0, 0.0, text.stringSize.width, text.stringSize.height});
                text.view = &view;
            }
            m_controller->notationActions().editor().editAddFermata(request.kind, request.relativePos,
                request.stepsFrom, request.horOffset, text, request.accidental, *score,
                window->keyboardEntry()->chooser());
            finished();
        };
        handlers.remove = [this, mainScore, finished] {
            if (ScoreView* score = mainScore().first) {
                m_controller->notationActions().editor().editRemoveFermata(*score);
                finished();
            }
        };
        handlers.changePosition = [this, mainScore, finished](int32_t position, int32_t steps, int32_t offset) {
            if (ScoreView* score = mainScore().first) {
                m_controller->notationActions().editor().editChangeFermata(position, steps, offset, *score);
                finished();
            }
        };
        handlers.refocus = refocus;
        return handlers;
    };
    m_panels->registerPanel(ShellPanel::FermataPanel,
        [signHandlers] { return static_cast<QWidget*>(new FermataPanel(signHandlers(SignPanel::Family::Fermata))); });
    m_panels->registerPanel(ShellPanel::SymbolPanel,
        [signHandlers] { return static_cast<QWidget*>(new SymbolPanel(signHandlers(SignPanel::Family::Symbol))); });
    m_panels->registerPanel(ShellPanel::GlissandoPanel, [this, mainScore, finished, refocus] {
        GlissandoPanel::Handlers handlers;
        Editor& editor = m_controller->notationActions().editor();
        const auto onScore = [mainScore, finished](auto action) {
            return [mainScore, finished, action](auto... values) {
                if (ScoreView* score = mainScore().first) {
                    action(*score, values...);
                    finished();
                }
            };
        };
        handlers.glissNotes = onScore(
            [&editor](ScoreView& s, int32_t type, int32_t line) { editor.editorGlissNotes(type, line, s); });
        handlers.changeGliss = onScore([&editor](ScoreView& s, int32_t type) { editor.editorChangeGliss(type, s); });
        handlers.removeGliss = onScore([&editor](ScoreView& s) { editor.editorRemoveGliss(s); });
        handlers.shiftStart = onScore([&editor](ScoreView& s, int32_t units) { editor.shiftGlissStart(units, s); });
        handlers.shiftEnd = onScore([&editor](ScoreView& s, int32_t units) { editor.shiftGlissEnd(units, s); });
        handlers.refocus = refocus;
        return static_cast<QWidget*>(new GlissandoPanel(std::move(handlers)));
    });
    m_panels->registerPanel(ShellPanel::FilterPanel, [this, mainScore, finished, refocus] {
        return static_cast<QWidget*>(new SelectionFilterPanel(
            [this, mainScore, finished](const Editor::FilterRows& rows, const Editor::FilterPitches& pitches) {
                if (ScoreView* score = mainScore().first) {
                    m_controller->notationActions().editor().editFilterImages(rows, pitches, *score);
                    finished();
                }
            },
            refocus));
    });

    // The panels' commands as the hot buttons and tags name them: the panel
    // is made when needed, so a command works before it was first shown.
    CommandRouter& router = m_controller->commandRouter();
    using Call = CommandRouter::Call;
    PanelRegistry* panels = m_panels;
    CommandRouter::PanelChoices* choices = &router.panelChoices();
    qvAppRouteMarkPanel<FermataPanel>(router, panels, ShellPanel::FermataPanel, "ferm", &choices->fermata);
    qvAppRouteMarkPanel<SymbolPanel>(router, panels, ShellPanel::SymbolPanel, "symbol", &choices->symbol);
    const auto gliss = [panels] { return qvAppPanelOf<GlissandoPanel>(*panels, ShellPanel::GlissandoPanel); };
    router.setWindowCommand("doGlissWith:", [gliss](const Call& call) {
        if (GlissandoPanel* panel = gliss())
            panel->doGlissWith(call.value);
    });
    router.setWindowCommand("changeGlissType:", [gliss](const Call&) {
        if (GlissandoPanel* panel = gliss())
            panel->changeGlissType();
    });
    router.setWindowCommand("removeGliss:", [gliss](const Call&) {
        if (GlissandoPanel* panel = gliss())
            panel->removeGliss();
    });
    router.setWindowCommand("filterImages:", [panels](const Call&) {
        if (auto* panel = qvAppPanelOf<SelectionFilterPanel>(*panels, ShellPanel::FilterPanel))
            panel->filterImages();
    });
    // The repair panel's two rebuilds.
    router.setWindowCommand("rebuildSpine:", [panels](const Call&) {
        if (auto* panel = qvAppPanelOf<PanicPanel>(*panels, ShellPanel::PanicPanel))
            panel->rebuildSpine();
    });
    router.setWindowCommand("rebuildSpineOnSystem:", [panels](const Call&) {
        if (auto* panel = qvAppPanelOf<PanicPanel>(*panels, ShellPanel::PanicPanel))
            panel->rebuildSpineOnSystem();
    });
}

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
    if (ScoreWindowControlsBar* bar = window.controlsBar())
        connect(bar, &ScoreWindowControlsBar::passHotButton, this,
            [this](int code, QAbstractButton* button) { armHotButton(code, button); });
    for (const auto& [title, which] : {std::pair {"Fermatas", ShellPanel::FermataPanel},
             std::pair {"Symbols", ShellPanel::SymbolPanel}, std::pair {"Glissandi", ShellPanel::GlissandoPanel},
             std::pair {"Selection Filter", ShellPanel::FilterPanel}}) {
        QAction* item = windowMenu.addAction(QString::fromUtf8(title));
        connect(item, &QAction::triggered, this, [this, panel = which] { m_controller->togglePanel(panel); });
    }
    QAction* spatial = windowMenu.addAction(QStringLiteral("Spatial Score"));
    spatial->setObjectName(QStringLiteral("showSpatialPanel"));
    connect(spatial, &QAction::triggered, this, [this] { m_controller->showSpatialPanel(); });
}

QWidget* QVApp::spatialPanel() const
{
    return m_panels != nullptr ? m_panels->panel(ShellPanel::SpatialScore) : nullptr;
}

// ---- Transport ----

void QVApp::startTransport()
{
    m_transportTimers = std::make_unique<QtTimerService>();
    m_transport = std::make_unique<AppTransport>(*m_controller, *m_midiPlayer, *m_transportTimers, *m_midiPoster);
    AppTransport::Windows windows;
    windows.displayOf = [this](ScoreView* score) -> ScoreTransportDisplay* {
        ScoreWindow* window = windowOf(score);
        return window != nullptr ? window->transport() : nullptr;
    };
    windows.bringMainWindowFront = [this] { activateMainWindow(); };
    windows.prepareSound = [this](ScoreView& score) { soundChainsFor(score); };
    windows.recordPath = [this] { return askRecordPath(); };
    windows.recordingFailed = [this](const std::string& reason) {
        m_documents->dialogs().showAlert("The recording could not start: " + reason + ".");
    };
    windows.setPlayMenuTitle = [this](const std::string& title) {
        for (QAction* item : m_playMenuItems)
            item->setText(QString::fromStdString(title));
    };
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
    m_transport->setWindows(std::move(windows));

    // The qlist panel's choices reach Save To through the controller and the
    // copy's qlist form through its converter.
    m_textForms->converter().qlistSettings() = m_controller->qlistPanel().settings();
    m_panels->registerPanel(ShellPanel::FollowerMonitor, [this] {
        auto* window = new AntescofoWindow(m_controller->drawer(), *m_remoteTimers, [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        });
        // The monitor's buttons talk to the follower on the main score's first
        // channel, connected first when it is not.
        window->panel().sendImmediateMessage = [this](const std::string& text) {
            if (ScoreView* score = m_controller->scoreView(); score != nullptr && m_midiPlayer)
                m_midiPlayer->sendImmediateMessage(text, score);
        };
        return static_cast<QWidget*>(window);
    });
    // The follower player panel sends on the main score's first channel too.
    m_antescofoHost = std::make_unique<AppAntescofoHost>(*m_controller, *m_documents, [this](const std::string& text) {
        if (ScoreView* score = m_controller->scoreView(); score != nullptr && m_midiPlayer)
            m_midiPlayer->sendImmediateMessage(text, score);
    });
    m_antescofoTimers = std::make_unique<QtTimerService>();
    m_antescofoController = std::make_unique<AntescofoController>(*m_antescofoHost, *m_antescofoTimers);
    m_panels->registerPanel(ShellPanel::FollowerTransport,
        [this] { return static_cast<QWidget*>(new AntescofoPanel(*m_antescofoController, m_controller.get())); });
    m_panels->registerPanel(ShellPanel::FollowerMessages, [this] {
        return static_cast<QWidget*>(new FollowerMessageWindow(
            *m_followerMessages, [this] { return m_controller->scoreView(); },
            [this](ScoreView& score) {
                if (ScoreWindow* window = windowOf(&score))
                    window->refresh();
            }));
    });
    m_panels->registerPanel(ShellPanel::NetworkPorts,
        [this] { return static_cast<QWidget*>(new NetworkPortWindow(*m_networkPortPanel)); });
    m_panels->registerPanel(ShellPanel::PedalControlPanel, [this] {
        PedalControlPanel::Handlers handlers;
        handlers.mainScore = [this] { return m_controller->scoreView(); };
        handlers.changed = [this](ScoreView& score) {
            if (ScoreWindow* window = windowOf(&score)) {
                if (window->display() != nullptr)
                    window->display()->selectionDisplay().removeEditRect();
                window->refresh();
                updateEditItems(*window);
            }
        };
        handlers.store = [this] { return m_defaults.get(); };
        handlers.saveFailed = [this](const std::string& failure) { m_documents->dialogs().showAlert(failure); };
        return static_cast<QWidget*>(new PedalControlPanel(m_controller->getPreferences(), std::move(handlers)));
    });
    m_panels->registerPanel(ShellPanel::QListPanel, [this] {
        auto* panel = new QListPanel(m_controller->qlistPanel());
        connect(panel, &QListPanel::choicesChanged, this,
            [this] { m_textForms->converter().qlistSettings() = m_controller->qlistPanel().settings(); });
        return static_cast<QWidget*>(panel);
    });
    m_panels->registerPanel(ShellPanel::VelocityPanel, [this] {
        VelocityPanel::Handlers handlers;
        handlers.selection = [this] {
            ScoreView* score = m_controller->scoreView();
            return score != nullptr ? score->editList() : VelocityEditor::ImageList {};
        };
        handlers.play = [this](const VelocityEditor::ImageList& notes) {
            ScoreView* score = m_controller->scoreView();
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
        m_transport->setVelocityEditorStop([panel = QPointer<VelocityPanel>(panel)] {
            if (panel)
                panel->stopPlaying();
        });
        return static_cast<QWidget*>(panel);
    });
}

std::optional<TransportHost::RecordTarget> QVApp::askRecordPath()
{
    // The type's pop-up is the panel's filter list; its tag is the recorder's
    // type (0 M4A, 1 CAF, 2 AIFF, 3 WAV).
    const std::vector<FileDialogs::SaveType> types {{0, "MPEG-4 Audio (*.m4a)", "m4a"},
        {1, "Core Audio Format (*.caf)", "caf"}, {2, "AIFF (*.aif *.aiff *.AIF *.AIFF)", "aiff"},
        {3, "WAV (*.wav *.WAV)", "wav"}};
    int32_t tag = m_recordingType;
    const std::optional<std::filesystem::path> path = m_documents->dialogs().askSaveToPath(
        "Record Score As Audio File", types, tag, "Untitled", m_controller->getPreferences().currentDirectory());
    if (!path)
        return std::nullopt;
    // A name that ends in a type's extension is a file of that type, whatever
    // the pop-up was left on.
    AudioFileType named = AudioFileType::wav;
    if (AudioFileWriter::typeForPath(*path, named)) {
        switch (named) {
        case AudioFileType::m4a: tag = 0; break;
        case AudioFileType::caf: tag = 1; break;
        case AudioFileType::aiff: tag = 2; break;
        case AudioFileType::wav: tag = 3; break;
        }
    }
    m_recordingType = std::clamp<int32_t>(tag, 0, 3);
    return TransportHost::RecordTarget {path->string(), m_recordingType};
}

void QVApp::connectTransport(ScoreWindow& window, QMenu& playMenu)
{
    QAction* play = playMenu.addAction(QString::fromStdString(m_transport->commands().playMenuTitle()));
    play->setObjectName(QStringLiteral("playMenu"));
    m_playMenuItems.push_back(play);
    connect(play, &QAction::destroyed, this, [this, play] { std::erase(m_playMenuItems, play); });
    connect(play, &QAction::triggered, this, [this] {
        m_transport->commands().playScore();
        m_transport->showButtons();
    });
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
    if (buttons == nullptr)
        return;
    buttons->setTransportEnabled(true);
    connect(buttons, &ScoreWindowTransport::hitPlay, this, [this](int tag, bool on) { m_transport->hitPlay(tag, on); });
    connect(buttons, &ScoreWindowTransport::hitPlayFrom, this,
        [this](int tag, bool on) { m_transport->hitPlayFrom(tag, on); });
    connect(buttons, &ScoreWindowTransport::hitPause, this, [this](int tag, bool) { m_transport->hitPause(tag); });
    buttons->showTransportButtons(m_transport->commands().toolBar(), m_transport->commands().playbackView());
}

TempoView& QVApp::tempoView()
{
    if (m_tempoView == nullptr) {
        auto* window = new QScrollArea;
        window->setObjectName(QStringLiteral("TempoWindow"));
        window->setWindowTitle(QStringLiteral("Tempo"));
        window->setWindowFlag(Qt::Tool);
        m_tempoView = new TempoView(m_controller->drawer());
        window->setWidget(m_tempoView);
        window->resize(640, static_cast<int>(TempoCurve::height) + 24);
        m_tempoWindow.reset(window);
    }
    return *m_tempoView;
}

CypherPanel* QVApp::cypherPanel() const
{
    return m_panels != nullptr ? qobject_cast<CypherPanel*>(m_panels->panel(ShellPanel::CypherPanel)) : nullptr;
}

AncientPanel* QVApp::ancientChinesePanel() const
{
    return m_panels != nullptr ? qobject_cast<AncientPanel*>(m_panels->panel(ShellPanel::AncientPanel)) : nullptr;
}

}  // namespace tessarel
