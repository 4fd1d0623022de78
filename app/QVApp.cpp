#include "app/QVApp.h"

#include <QGuiApplication>
#include <QAction>
#include <QClipboard>
#include <QTimer>
#include <QFileOpenEvent>
#include <QMenuBar>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>

#include "app/DocumentController.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/display/SelectionDisplay.h"
#include "interaction/window/WindowToolbar.h"
#include "interaction/keys/KeyboardEntry.h"
#include "document/ScoreView.h"
#include "editing/undo/Undoer.h"
#include "interaction/window/WindowRestoration.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFontCheck.h"
#include "model/core/ModelClasses.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/qt/QtDefaultsStore.h"
#include "platform/qt/QtPasteboard.h"
#include "views/ClipboardPictures.h"
#include "views/PageView.h"
#include "interaction/tools/PageTools.h"
#include "views/QtFileDialogs.h"
#include "views/QtMusicFontAlert.h"
#include "views/ScoreWindow.h"
#include "views/SetupDialog.h"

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
{
    setApplicationName(QStringLiteral("TessarelPro"));
    setOrganizationName(QStringLiteral("Tessarel"));
    // Score files name their classes; every archived model class must be known
    // before the first file is read.
    registerModelClasses(ClassRegistry::shared());
    m_ownDialogs = std::make_unique<QtFileDialogs>([this] { return dialogParent(); });
    m_documents = std::make_unique<DocumentController>(*m_controller, *m_ownDialogs);
    // The windows draw pages with the music font the PDF and picture exports use.
    m_fonts = std::make_unique<FontFinder>(FontManager::shared());
    m_drawer = std::make_unique<Drawer>(*m_fonts);
    m_defaults = std::make_unique<QtDefaultsStore>();
    loadPreferences();
    m_pasteboard = std::make_unique<QtPasteboard>(clipboard());
    // Another program's copy changes what the paste items can do.
    connect(clipboard(), &QClipboard::dataChanged, this, [this] {
        for (ScoreWindow* window : m_windows)
            updateEditItems(*window);
    });
}

QVApp::~QVApp()
{
    m_edits.clear();
    for (ScoreWindow* window : m_windows) {
        window->setCloseHandler({});
        window->setScoreDocument(nullptr, nullptr, nullptr);
        delete window;
    }
    m_windows.clear();
    // Windows closed earlier wait for the event loop to delete them.
    sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
    loadPreferences();
}

void QVApp::loadPreferences()
{
    Preferences& preferences = m_controller->getPreferences();
    preferences.loadFrom(*m_defaults);
    DrawingPreferences drawing = DrawingPreferences::from(preferences);
    // The windows draw in the music font the PDF and picture exports use.
    drawing.defaultFont = MusicFontIndex::Bravura;
    m_drawer->setPreferences(drawing);
    m_drawer->newLoadFontGlyphs(MusicFontIndex::Bravura);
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
        m_mainWindow->setCloseHandler([this](ScoreWindow& window) { return closeScoreWindow(window); });
        buildMenus(*m_mainWindow);
        m_windows.push_back(m_mainWindow);
    }
    m_mainWindow->show();
    return m_mainWindow;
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
            window->setCloseHandler([this](ScoreWindow& closing) { return closeScoreWindow(closing); });
            buildMenus(*window);
            m_windows.push_back(window);
        }
        window->setScoreDocument(&score, display, m_drawer.get());
        updateEditItems(*window);
    }
    window->refresh();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

bool QVApp::checkMusicFonts()
{
    if (m_checkedMusicFonts)
        return true;
    m_checkedMusicFonts = true;
    QtMusicFontAlert ownAlert;
    MusicFontAlert& alert = m_musicFontAlert != nullptr ? *m_musicFontAlert : ownAlert;
    const MusicFontCheck::Result found = MusicFontCheck::checkFonts(m_fonts->fontManager(), alert);
    m_controller->getPreferences().setChoosableMusicFonts(found.fontOutlet);
    return !found.quit;
}

bool QVApp::start(const QStringList& files)
{
    if (!checkMusicFonts())
        return false;
    restoreWindows();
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
    return true;
}

// ---- File commands -------------------------------------------------------------------------

ScoreWindow* QVApp::newScore()
{
    DocumentController::Document& document = m_documents->newDocument();
    return initializeNewDocument(*document.score);
}

SetupDialog& QVApp::setupDialog()
{
    if (!m_setupDialog) {
        m_setupDialog = std::make_unique<SetupDialog>(*m_drawer);
        connect(m_setupDialog.get(), &QDialog::accepted, this, [this] { newScoreFromSetup(); });
    }
    return *m_setupDialog;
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
    return initializeNewDocument(*document.score);
}

ScoreWindow* QVApp::openFile(const std::filesystem::path& path)
{
    DocumentController::Document* document = m_documents->doOpenFile(path);
    if (document == nullptr)
        return nullptr;
    return initializeNewDocument(*document->score);
}

bool QVApp::applicationOpenFile(const std::filesystem::path& path)
{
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
    for (DocumentController::Document* document : m_documents->openDocument(active ? active->score() : nullptr))
        initializeNewDocument(*document->score);
}

bool QVApp::saveDocument(ScoreWindow& window)
{
    if (window.score() == nullptr)
        return false;
    const bool saved = m_documents->saveThisDocument(*window.score());
    window.setTitle();
    return saved;
}

bool QVApp::saveAsDocument(ScoreWindow& window)
{
    if (window.score() == nullptr)
        return false;
    const bool saved = m_documents->saveAsDocument(*window.score());
    window.setTitle();
    return saved;
}

bool QVApp::exportForIPad(ScoreWindow& window)
{
    if (window.score() == nullptr)
        return false;
    const bool saved = m_documents->exportForIPad(*window.score());
    window.setTitle();
    return saved;
}

bool QVApp::closeScoreWindow(ScoreWindow& window)
{
    ScoreView* score = window.score();
    if (score != nullptr && !m_quitting && !m_documents->shouldCloseDocument(*score))
        return false;
    window.setCloseHandler({});
    if (window.display() != nullptr)
        window.display()->selectionDisplay().editMenus().setOperations({});
    m_edits.erase(&window);
    window.setScoreDocument(nullptr, nullptr, nullptr);
    if (score != nullptr)
        m_documents->closeDocument(score);
    std::erase(m_windows, &window);
    if (&window == m_mainWindow)
        m_mainWindow = nullptr;
    window.hide();
    window.deleteLater();
    return true;
}

bool QVApp::quitRequested()
{
    if (!m_documents->shouldQuit())
        return false;
    saveWindowState();
    savePreferences();
    m_quitting = true;
    for (ScoreWindow* window : std::vector<ScoreWindow*>(m_windows))
        closeScoreWindow(*window);
    quit();
    return true;
}

void QVApp::saveWindowState()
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
    WindowRestoration::write(*m_defaults, records);
}

std::vector<ScoreWindow*> QVApp::restoreWindows()
{
    std::vector<ScoreWindow*> restored;
    for (const auto& [document, record] : m_documents->restoreWindows(*m_defaults)) {
        ScoreWindow* window = initializeNewDocument(*document->score);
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

// ---- Menus ---------------------------------------------------------------------------------

void QVApp::buildMenus(ScoreWindow& window)
{
    QMenuBar* bar = window.menuBar();
    ScoreWindow* target = &window;


    QMenu* file = bar->addMenu(QStringLiteral("File"));
    QAction* newScore = file->addAction(QStringLiteral("New"));
    newScore->setShortcut(QKeySequence::New);
    connect(newScore, &QAction::triggered, this, [this] { showNewScoreSetup(); });
    QAction* open = file->addAction(QStringLiteral("Open..."));
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, [this] { openDocument(); });
    QAction* close = file->addAction(QStringLiteral("Close"));
    close->setShortcut(QKeySequence::Close);
    connect(close, &QAction::triggered, target, &QWidget::close);
    QAction* save = file->addAction(QStringLiteral("Save"));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, [this, target] { saveDocument(*target); });
    QAction* saveAs = file->addAction(QStringLiteral("Save As..."));
    saveAs->setShortcut(QKeySequence::SaveAs);
    connect(saveAs, &QAction::triggered, this, [this, target] { saveAsDocument(*target); });
    QAction* forTablet = file->addAction(QStringLiteral("Save For IPad..."));
    connect(forTablet, &QAction::triggered, this, [this, target] { exportForIPad(*target); });
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("Quit TessarelPro"));
    // Qt's standard Quit key is empty outside the desktops that define one
    // (a bare X server has none): Ctrl+Q everywhere.
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, [this] { quitRequested(); }, Qt::QueuedConnection);
    // Only a window with a score can save it.
    connect(file, &QMenu::aboutToShow, target, [target, save, saveAs, forTablet] {
        for (QAction* action : {save, saveAs, forTablet})
            action->setEnabled(target->score() != nullptr);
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

    QMenu* windowMenu = bar->addMenu(QStringLiteral("Window"));
    QAction* minimize = windowMenu->addAction(QStringLiteral("Minimize"));
    connect(minimize, &QAction::triggered, &window, &QWidget::showMinimized);
    windowMenu->addSeparator();
    QAction* multiPage = windowMenu->addAction(QStringLiteral("Multi-Page Display"));
    multiPage->setCheckable(true);
    connect(multiPage, &QAction::triggered, target, [target](bool on) { target->setMultiPage(on); });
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
        EditorClipboard::FormMakers makers = ClipboardPictures::formMakers(*window.score(), *window.display(), *m_drawer);
        ScoreWindow* timed = &window;
        m_textForms->addMakersTo(makers, *window.score(), edits.commands->clipboard(), [timed] {
            // The window's tempo field, as the performance is played.
            KeyboardEntry* entry = timed->keyboardEntry();
            return entry != nullptr ? entry->controls().scoreTempoOutlet() : 60.0f;
        });
        edits.commands->setFormMakers(std::move(makers));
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
            [](std::string_view action) { return action == "slurNotes:" || action == "tieNotes:"; },
            [this, shown](std::string_view action, int32_t) { performMenuEdit(*shown, action == "slurNotes:" ? 4 : 9); },
        });
    }
    return edits.commands.get();
}

bool QVApp::performEdit(ScoreWindow& window, EditCommands::Item item)
{
    EditCommands* commands = editCommandsOf(window);
    if (commands == nullptr || !commands->validate(item))
        return false;
    int activity = Controller::CutCopyDelete;
    if (item == EditCommands::Item::ExactPaste)
        activity = Controller::ExactPaste;
    else if (item == EditCommands::Item::Paste || item == EditCommands::Item::Insert
        || item == EditCommands::Item::PasteOver)
        activity = Controller::InsertPaste;
    const int before = m_controller->activity();
    m_controller->setActivity(activity);
    const EditorPaste::Outcome outcome = commands->perform(item);
    m_controller->setActivity(before);
    window.refresh();
    updateEditItems(window);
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
    commands.setGridOn(view != nullptr && view->pageTools() != nullptr && view->pageTools()->gridOn());
}

void QVApp::undoOrRedo(ScoreWindow& window, bool undo)
{
    ScoreView* score = window.score();
    if (score == nullptr)
        return;
    Undoer& undoer = score->undoer();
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

}  // namespace tessarel
