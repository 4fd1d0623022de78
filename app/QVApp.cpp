// The application object: its construction, the preferences, the start and the event loop.
#include "app/QVApp.h"
#include "app/AppShellAdapters.h"
#include "app/AppStructureHosts.h"

#include "app/AppAntescofoHost.h"
#include "app/AppTransport.h"
#include "app/ControllerNetScores.h"
#include "app/DocumentController.h"
#include "app/EntryStateActions.h"
#include "interaction/window/FileDialogs.h"
#include "app/ProgramSound.h"
#include "devices/MIDIController.h"
#include "document/score/ScoreView.h"
#include "document/playback/Player.h"
#include "drawing/Drawer.h"
#include "drawing/MusicFontCheck.h"
#include "editing/BreakPointEditor.h"
#include "editing/GFWDNoteController.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "interaction/panels/AntescofoController.h"
#include "interaction/panels/BeamView.h"
#include "interaction/panels/FollowerMessageEditor.h"
#include "interaction/panels/MidiPortMap.h"
#include "interaction/panels/NetworkPortPanel.h"
#include "interaction/remote/RemoteCommandService.h"
#include "model/core/ModelClasses.h"
#include "network/NetConnector.h"
#include "network/NetFollowerSettings.h"
#include "platform/DataPaths.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/qt/QtDefaultsStore.h"
#include "platform/qt/QtMainThreadPoster.h"
#include "platform/qt/QtNetListeners.h"
#include "platform/qt/QtPasteboard.h"
#include "platform/qt/QtPictureReader.h"
#include "platform/qt/QtTimerService.h"
#include "playback/ConductorClock.h"
#include "playback/MidiRecorderPanel.h"
#include "playback/NetSendQueue.h"
#include "playback/RBConductor.h"
#include "views/InspectorPanel.h"
#include "views/InspectorWindow.h"
#include "views/PanelPlacer.h"
#include "views/PanelRegistry.h"
#include "views/PrintCommands.h"
#include "views/QtFileDialogs.h"
#include "views/QtKeyMapping.h"
#include "views/QtModifiers.h"
#include "views/QtMusicFontAlert.h"
#include "views/ScoreWindow.h"
#include "views/SetupDialog.h"
#include "views/ToolCursors.h"
#include "views/panels/EntryPanelRouter.h"
#include "views/panels/GFWDEditorPanel.h"
#include "views/panels/GFWDNotePanel.h"
#include "views/panels/PagePreviewWindow.h"
#include "views/panels/QuickScorePanel.h"
#include "views/panels/TupletEditorPanel.h"

#include <QClipboard>
#include <QDateTime>
#include <QFileOpenEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QSessionManager>
#include <QTimer>
#include <QWheelEvent>

namespace tessarel {

QVApp::QVApp(int& argc, char** argv)
    : QApplication(argc, argv)
    , m_controller(std::make_unique<Controller>())
    , m_structureHosts(std::make_unique<AppStructureHosts>(*m_controller))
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
    m_shellAdapters = std::make_unique<AppShellAdapters>(*m_controller, *m_documents);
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
    m_printCommands = std::make_unique<PrintCommands>(m_shellAdapters->print,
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
    finishStartAfterFirstPaint(*m_windows.front());
    // The system bank is read once the window has shown, off the main thread.
    QTimer::singleShot(250, this, [this] {
        if (m_sound)
            m_sound->prefetchBanks();
    });
    return true;
}

bool QVApp::readyToEndWithoutTearDown()
{
    if (clipboard()->ownsClipboard() || clipboard()->ownsSelection())
        return false;
    m_defaults->sync();
    return true;
}

bool QVApp::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen) {
        applicationOpenFile(static_cast<QFileOpenEvent*>(event)->file().toStdString());
        return true;
    }
    return QApplication::event(event);
}

std::optional<std::string> QVApp::interfaceProblem()
{
    if (QGuiApplication::primaryScreen() == nullptr)
        return std::string("TessarelPro cannot start: the display (") + QGuiApplication::platformName().toStdString() +
               ") has no screen to show its windows on.";
    return std::nullopt;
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

}  // namespace tessarel
